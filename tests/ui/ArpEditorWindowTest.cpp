// The arp editor's window offscreen against the virtual module, opened by the main panel's
// switch: the step list's texts, "+" on the last step taken back by Ctrl+Z, Clear with Undo and
// Redo, a copy from a ROM pattern, the staff beside the list, and the export through the file
// dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <algorithm>
#include <fstream>
#include <iterator>

#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/graphs/StaffCtrl.h"
#include "controls/kinds/ButtonCtrls.h"
#include "controls/kinds/ListCtrl.h"
#include "controls/kinds/MenuCtrl.h"
#include "controls/kinds/PopupSwitchCtrl.h"
#include "controls/kinds/ValueCtrls.h"
#include "emulator/model/GeneratedContent.h"
#include "support/ScratchFolder.h"
#include "ui/PanelWindowFixture.h"
#include "ui/arpeditor/ArpEditorWindow.h"
#include "ui/mainpanel/MainPanel.h"
#include "ui/mainpanel/PanelPopups.h"
#include "ui/staff/StaffWidget.h"
#include "ui/widgets/ControlWidgets.h"
#include "ui/widgets/ListViewWidget.h"
#include "windows/filedialogs/FileChooser.h"
#include "windows/mainpanel/MainPanelPresenter.h"
#include "windows/mainpanel/PanelControls.h"

namespace tonarch {
namespace {

using Pattern = emulator::ArpPattern;
using Bytes = std::vector<std::uint8_t>;

constexpr int kArp = 3;
constexpr int kRomWithArps = 3;

// Answers every file dialog with one path.
class ScriptedFiles : public FileChooser {
public:
    std::optional<ChosenFile> Choose(const FileRequest& request) override {
        requests.push_back(request);
        return ChosenFile{path};
    }
    std::filesystem::path path;
    std::vector<FileRequest> requests;
};

// Distinct steps, so that every moved step shows where it went.
Pattern Distinct(int loopPoint) {
    Pattern pattern;
    pattern.name = "Window Test ";
    pattern.loopPoint = loopPoint;
    for (int i = 0; i < 32; ++i) {
        pattern.steps[static_cast<std::size_t>(i)] = {i - 16, 10 + i, 1 + i % 19, i % 4};
    }
    return pattern;
}

class ArpEditorWindowTest : public PanelWindowTest {
protected:
    void SetUp() override {
        EmulatorProteusTest::SetUp();
        ConnectArpModuleWithoutCache();
        ASSERT_FALSE(HasFatalFailure());
        MountPanel();
        StartPanel();
    }
    void TearDown() override {
        UnmountPanel();
        EmulatorProteusTest::TearDown();
    }

    // The pattern stored as user arp kArp, opened as the user opens the editor and picks it.
    void OpenWith(const Pattern& pattern) {
        port->WithModule(0, [&](emulator::VirtualModule& module) {
            return module.Model().StoreArp(kArp, pattern);
        });
        view->PopupSwitch(panel_item::kEditArp).Click();
        Settle();
        auto* made = dynamic_cast<QtPanelPopup*>(view->FindPanelPopup(ArpEditPopup::kName));
        ASSERT_NE(made, nullptr);
        arpWindow = dynamic_cast<ArpEditorWindow*>(made->Window());
        ASSERT_NE(arpWindow, nullptr);
        ASSERT_TRUE(arpWindow->isVisible());
        Parameter select = proteus->FindParameter(ARP_PATTERN_SELECT);
        select.ChangeValue(kArp);
        ASSERT_TRUE(Editor().ParameterEdit(select));
        Settle();
    }
    ArpEditPopup& Editor() const { return arpWindow->Editor(); }
    ListCtrl& List() const { return Editor().StepList(); }
    void Press(std::int32_t button) {
        static_cast<ButtonCtrl&>(arpWindow->ButtonOf(button)->Model()).Click();
        Settle();
    }
    void Key(int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
        QApplication::sendEvent(arpWindow->StepList(), &press);
        Settle();
    }
    Pattern Stored() {
        Settle();
        return *port->WithModule(
            0, [](emulator::VirtualModule& module) { return module.Model().ArpAt(0, kArp); });
    }
    std::int32_t ModuleValue(std::int32_t number) {
        std::int32_t value = -1;
        EXPECT_TRUE(proteus->LowLevelParameterRequest(number, value));
        return value;
    }

    ArpEditorWindow* arpWindow = nullptr;
};

TEST_F(ArpEditorWindowTest, TheStepListShowsEachStepAsTheModuleNamesIt) {
    Pattern pattern = Distinct(5);
    pattern.steps[0] = {3, 90, 10, 1};
    pattern.steps[1] = {-51, 64, 7, 0};
    pattern.steps[2] = {-50, 64, 4, 2};
    pattern.steps[3] = {-49, 64, 13, 0};
    pattern.steps[4] = {-52, 64, 10, 3};
    OpenWith(pattern);
    const std::vector<std::vector<std::string>> rows = {
        {"0", "Eb 0", "90", "Quarter", "1"},  // three semitones up
        {"1", "Skip", "64", "8th", "0"},      // a skip keeps its velocity
        {"2", "Rest", "---", "16th", "2"},   {"3", "Tie", "---", "Half", "0"},
        {"4", "End", "---", "---", "---"},
    };
    ASSERT_EQ(List().RowCount(), 32u);
    for (std::size_t row = 0; row < rows.size(); ++row) {
        for (std::size_t column = 0; column < rows[row].size(); ++column) {
            EXPECT_EQ(List().Cell(row, column), rows[row][column]) << row << ":" << column;
        }
    }
    const std::vector<ListColumn> columns = {
        {"Step", 61}, {"Key Offset", 101}, {"Velocity", 101}, {"Duration", 106}, {"Repeat", 90}};
    EXPECT_EQ(List().Columns(), columns);
    EXPECT_EQ(List().SelectedRows(), (std::vector<int>{0}));
    EXPECT_EQ(Editor().Name().Text(), "Window Test");
    // The selected step's key offset offers the step codes and the semitones through "Other...".
    std::vector<std::string> offered;
    for (const MenuCtrlItem& item : Editor().KeyOffset().Items()) {
        offered.push_back(item.text);
    }
    EXPECT_EQ(offered, (std::vector<std::string>{"End", "Skip", "Rest", "Tie", "Other..."}));
    EXPECT_EQ(Editor().KeyOffset().ShownText(), "Eb 0");
    // The staff's step: the selected row, none beyond the loop point.
    EXPECT_EQ(Editor().StaffSelectedStep(), 0);
    std::vector<int> staffSteps;
    Editor().SetStaffHook([&](const ArpPattern& shown, int step) {
        EXPECT_EQ(shown.loopPoint, 5);
        staffSteps.push_back(step);
    });
    List().Click(3, {});
    List().Click(9, {});
    Settle();
    EXPECT_EQ(ModuleValue(ARP_PATTERN_STEP_SELECT), 9);
    EXPECT_EQ(Editor().StaffSelectedStep(), -1);
    ASSERT_FALSE(staffSteps.empty());
    EXPECT_NE(std::find(staffSteps.begin(), staffSteps.end(), 3), staffSteps.end());
    EXPECT_EQ(staffSteps.back(), -1);
}

TEST_F(ArpEditorWindowTest, InsertOnTheLastStepIsTakenBackByCtrlZWithItsRow) {
    const Pattern original = Distinct(10);
    OpenWith(original);
    List().Click(31, {});
    Settle();
    ASSERT_EQ(ModuleValue(ARP_PATTERN_STEP_SELECT), 31);

    Press(INSERT_BUTTON);
    Pattern inserted = Stored();
    EXPECT_EQ(inserted.steps[31], (emulator::ArpStep{-50, 0, 1, 0}));
    EXPECT_EQ(inserted.loopPoint, 11);
    EXPECT_EQ(List().Cell(31, 1), "Rest");
    EXPECT_TRUE(arpWindow->ButtonOf(UNDO_PARAMETER_BUTTON)->Model().IsEnabledSelf());

    // The list's row follows the module's step, set without an edit going back.
    List().SelectRow(3);
    Key(Qt::Key_Z);
    EXPECT_EQ(Stored(), original);
    EXPECT_EQ(ModuleValue(ARP_PATTERN_STEP_SELECT), 31);
    EXPECT_EQ(List().SelectedRows(), (std::vector<int>{31}));
    EXPECT_EQ(List().Cell(31, 1), "Eb 1");
    EXPECT_TRUE(arpWindow->ButtonOf(REDO_PARAMETER_BUTTON)->Model().IsEnabledSelf());
    // The window draws again once the operation is over.
    EXPECT_TRUE(arpWindow->Host().updatesEnabled());
}

// The staff beside the list draws what the module holds after each change and frames the row
// the user picked, once for each time the step plays.
TEST_F(ArpEditorWindowTest, TheStaffFollowsAStepEditAndFramesTheSelectedRow) {
    OpenWith(Distinct(10));
    const StaffCtrl& staff = arpWindow->Staff()->Staff();
    EXPECT_EQ(staff.Pattern().steps[4].keyOffset, -12);
    EXPECT_EQ(staff.Pattern().loopPoint, 10);
    List().Click(4, {});
    Settle();
    EXPECT_EQ(staff.SelectedStep(), 4);
    // Step 4 repeats 0 times: one frame, over the glyph that draws it.
    ASSERT_EQ(staff.Display().frames.size(), 1u);
    const auto drawn = std::find_if(staff.Display().glyphs.begin(), staff.Display().glyphs.end(),
                                    [](const StaffGlyph& glyph) { return glyph.step == 4; });
    ASSERT_NE(drawn, staff.Display().glyphs.end());
    EXPECT_DOUBLE_EQ(staff.Display().frames.front(), drawn->x);

    // "+" puts a rest at the selected step: the staff shows it as soon as the operation ends.
    Press(INSERT_BUTTON);
    EXPECT_EQ(staff.Pattern().steps[4].keyOffset, -50);
    EXPECT_EQ(staff.Pattern().loopPoint, 11);
    EXPECT_EQ(staff.Pattern(), Editor().StaffPattern());
    Key(Qt::Key_Z);
    EXPECT_EQ(staff.Pattern().steps[4].keyOffset, -12);
    // A row at or beyond the loop point frames nothing.
    List().Click(12, {});
    Settle();
    EXPECT_EQ(staff.SelectedStep(), -1);
    EXPECT_TRUE(staff.Display().frames.empty());
}

TEST_F(ArpEditorWindowTest, ClearThenUndoThenRedo) {
    const Pattern original = Distinct(10);
    OpenWith(original);
    List().Click(4, {});
    Press(CLEAR_ARP_BUTTON);
    Pattern cleared = Stored();
    for (const auto& step : cleared.steps) {
        EXPECT_EQ(step, (emulator::ArpStep{-52, 0, 0, 0}));
    }
    EXPECT_EQ(cleared.loopPoint, 0);
    EXPECT_EQ(List().Cell(20, 1), "End");

    Press(UNDO_PARAMETER_BUTTON);
    EXPECT_EQ(Stored(), original);
    EXPECT_EQ(List().SelectedRows(), (std::vector<int>{4}));
    EXPECT_EQ(List().Cell(20, 1), "E 0");
    Press(REDO_PARAMETER_BUTTON);
    EXPECT_EQ(Stored(), cleared);
    EXPECT_EQ(List().Cell(20, 1), "End");
    EXPECT_TRUE(arpWindow->Host().updatesEnabled());
}

TEST_F(ArpEditorWindowTest, CopyFromARomPatternShowsItAndEmptiesTheHistory) {
    OpenWith(Distinct(10));
    Press(INSERT_BUTTON);
    ASSERT_TRUE(Editor().Editor().History().CanUndo());
    const Pattern rom = emulator::GeneratedArpPattern(kRomWithArps, 0);
    std::vector<ArpSource> offered;
    Editor().SetChooseCopySource([&](const ArpSource& current) {
        offered.push_back(current);
        return ArpSource{kRomWithArps, 0};
    });
    Press(COPY_ARP_BUTTON);
    EXPECT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered.front().number, kArp);
    EXPECT_EQ(Stored().steps, rom.steps);
    EXPECT_FALSE(Editor().Editor().History().CanUndo());
    EXPECT_FALSE(arpWindow->ButtonOf(UNDO_PARAMETER_BUTTON)->Model().IsEnabledSelf());
    std::string name = rom.name;
    while (!name.empty() && name.back() == ' ') {
        name.pop_back();
    }
    EXPECT_EQ(Editor().Name().Text(), name);
    EXPECT_EQ(List().Cell(0, 1), Editor().Editor().RowTexts(0)[1]);
    EXPECT_EQ(Editor().Editor().Step(0).keyOffset, rom.steps[0].keyOffset);
}

TEST_F(ArpEditorWindowTest, ExportWritesTheStepsAsAMidiFile) {
    Pattern pattern = Distinct(2);
    pattern.steps[0] = {0, 0, 10, 2};
    pattern.steps[1] = {-49, 0, 7, 0};
    pattern.steps[2] = {-52, 0, 1, 0};
    OpenWith(pattern);
    ScratchFolder folder;
    ScriptedFiles files;
    files.path = folder.Path() / "pattern.mid";
    Editor().SetFileChooser(&files);
    Press(EXPORT_MIDI_FILE_BUTTON);
    ASSERT_EQ(files.requests.size(), 1u);
    EXPECT_TRUE(files.requests.front().save);
    EXPECT_EQ(files.requests.front().defaultExtension, "mid");

    std::ifstream in(files.path, std::ios::binary);
    const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GT(bytes.size(), 14u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{'M', 'T', 'h', 'd'}));
    // Three notes of C3 at velocity 100: at 0 and 96 a quarter long, at 192 tied to 144 ticks.
    EXPECT_EQ(Bytes(bytes.begin() + 14, bytes.end()),
              (Bytes{'M',  'T',  'r',  'k',  0,    0,    0,    0x1D, 0x00, 0x90, 0x3C, 0x64, 0x60,
                     0x80, 0x3C, 0x00, 0x00, 0x90, 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x00, 0x00, 0x90,
                     0x3C, 0x64, 0x81, 0x10, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00}));
    // The export changes nothing on the module.
    EXPECT_FALSE(Editor().Editor().History().CanUndo());
}

}  // namespace
}  // namespace tonarch
