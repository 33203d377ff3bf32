// The tuning editor's window offscreen against the virtual module, opened by the preset editor's
// "Edit Tuning": when it may open, the single-note changes a replicated column sends, the last
// page's columns, the question before the preset's tuning changes, and Scala imports.
#include <gtest/gtest.h>

#include <QApplication>
#include <fstream>

#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/ControlTexts.h"
#include "controls/kinds/ButtonCtrls.h"
#include "controls/kinds/PopupSwitchCtrl.h"
#include "controls/kinds/TrackerCtrl.h"
#include "controls/kinds/ValueCtrls.h"
#include "resources/GlobalResources.h"
#include "services/GlobalConfigurations.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"
#include "ui/PanelWindowFixture.h"
#include "ui/mainpanel/MainPanel.h"
#include "ui/mainpanel/PanelPopups.h"
#include "ui/preseteditor/PresetEditorWindow.h"
#include "ui/tuningeditor/TuningEditorWindow.h"
#include "windows/filedialogs/FileChooser.h"
#include "windows/mainpanel/MainPanelPresenter.h"
#include "windows/mainpanel/PanelControls.h"

namespace tonarch {
namespace {

// Tunings below 12 are not user tunings. The module stores user tuning 12 in its slot 0, 13 in
// slot 1, and so on, as Stored shows.
constexpr std::int32_t kFirstUserTuning = 12;
constexpr int kTuningMenu = 1048;

// Answers every file dialog with the next path of its list.
class ScriptedTuningFiles : public FileChooser {
public:
    // Hands out the queued paths in order, one per dialog, removing each one; an empty queue
    // answers with no file. The request itself is ignored.
    std::optional<ChosenFile> Choose(const FileRequest&) override {
        if (paths.empty()) {
            return std::nullopt;
        }
        ChosenFile chosen{paths.front()};
        paths.erase(paths.begin());
        return chosen;
    }
    std::vector<std::filesystem::path> paths;
};

class TuningEditorWindowTest : public PanelWindowTest {
protected:
    void TearDown() override {
        UnmountPanel();
        SetControlResources(nullptr);
        resources.reset();
        EmulatorProteusTest::TearDown();
    }

    // The preset editor opened as the user opens it, on a module that answers tuning dumps or
    // leaves them unanswered.
    void Start(bool tuningDumps) {
        environment.Set("TONARCH_DATA_DIR", (data.Path() / "data").string());
        resources = std::make_unique<GlobalResources>(GetConfigurations(), GetSettingsStore());
        resources->Init();
        SetControlResources(resources.get());
        AddModule(emulator::ArpModuleProfile());
        // Set on the module before Connect, so it already leaves tuning dumps unanswered while the
        // connection runs; the true the lambda returns goes unused.
        port->WithModule(0, [tuningDumps](emulator::VirtualModule& module) {
            module.Behaviours().silentTuningDumps = !tuningDumps;
            return true;
        });
        Connect();
        ASSERT_TRUE(proteus->IsInitialised());
        proteus->AllParameters() = ParameterTable();
        MountPanel();
        StartPanel();
        view->PopupSwitch(panel_item::kEditPreset).Click();
        Settle();
        auto* made = dynamic_cast<QtPanelPopup*>(view->FindPanelPopup(EditPopup::kName));
        ASSERT_NE(made, nullptr);
        presetWindow = dynamic_cast<PresetEditorWindow*>(made->Window());
        ASSERT_NE(presetWindow, nullptr);
    }
    EditPopup& Preset() const { return presetWindow->Editor(); }
    // The preset's tuning, chosen in the preset editor's menu.
    bool ChooseTuning(std::int32_t tuning) {
        // The tuning is committed through the preset editor's menu control, and Settle lets the
        // resulting traffic and any question box run before the result is returned.
        const bool done = Preset().Control(kTuningMenu)->Commit(tuning);
        Settle();
        return done;
    }
    bool EditTuningEnabled() { return Preset().Control(edit_item::kEditTuning)->IsEnabledSelf(); }
    // "Edit Tuning" pressed over a user tuning.
    void OpenTuning(std::int32_t tuning = kFirstUserTuning) {
        // Edit Tuning only enables over a user tuning, so the tuning is chosen first; the scripted
        // chooser is then attached to the opened editor for Scala imports.
        ASSERT_TRUE(ChooseTuning(tuning));
        ASSERT_TRUE(EditTuningEnabled());
        Preset().Made(edit_item::kEditTuning).popupSwitch->Click();
        Settle();
        auto* made = dynamic_cast<QtPanelPopup*>(Preset().OwnedPopup(TuningEditPopup::kName));
        ASSERT_NE(made, nullptr);
        tuningWindow = dynamic_cast<TuningEditorWindow*>(made->Window());
        ASSERT_NE(tuningWindow, nullptr);
        ASSERT_TRUE(tuningWindow->isVisible());
        Tuning().SetFileChooser(&files);
    }
    TuningEditPopup& Tuning() const { return tuningWindow->Editor(); }
    void Press(std::int32_t number) {
        Tuning().Button(number).Click();
        Settle();
    }
    emulator::TuningTable Stored(std::int32_t tuning = kFirstUserTuning) {
        // Settles first so that changes still on their way reach the module before its table is
        // read.
        Settle();
        return port->WithModule(0, [tuning](emulator::VirtualModule& module) {
            return module.Model().TuningAt(tuning - kFirstUserTuning);
        });
    }
    // The single-note tuning changes the module received, in order.
    std::vector<SysExBytes> NoteChanges() {
        std::vector<SysExBytes> changes;
        for (const auto& bytes : port->Traffic().Received()) {
            // Keeps messages with the header the replicated-column test expects (F0 7F, the
            // device, 08, 02); the size check skips short messages before any index is read.
            if (bytes.size() > 4 && bytes[1] == 0x7F && bytes[3] == 0x08 && bytes[4] == 0x02) {
                changes.push_back(bytes);
            }
        }
        return changes;
    }
    std::filesystem::path WriteScala(const std::string& name, const std::string& text) {
        const auto path = data.Path() / name;
        std::ofstream(path) << text;
        return path;
    }

    ScratchFolder data;
    ScopedEnvironment environment;
    std::unique_ptr<GlobalResources> resources;
    PresetEditorWindow* presetWindow = nullptr;
    TuningEditorWindow* tuningWindow = nullptr;
    ScriptedTuningFiles files;
};

TEST_F(TuningEditorWindowTest, EditTuningOpensOnlyOverAUserTuningOfAModuleWithTuningDumps) {
    Start(true);
    // Tuning 11 is one below the first user tuning, so Edit Tuning stays disabled; at 12 it
    // enables.
    ASSERT_TRUE(proteus->HasCapability(Proteus::kCapabilityTuningDumps));
    ASSERT_TRUE(ChooseTuning(kFirstUserTuning - 1));
    EXPECT_FALSE(EditTuningEnabled());
    ASSERT_TRUE(ChooseTuning(kFirstUserTuning));
    EXPECT_TRUE(EditTuningEnabled());
}

TEST_F(TuningEditorWindowTest, AModuleThatLeavesTuningDumpsUnansweredOffersNoTuningEditor) {
    Start(false);
    EXPECT_FALSE(proteus->HasCapability(Proteus::kCapabilityTuningDumps));
    // Even over user tuning 15, the editor stays unavailable when the module never answers tuning
    // dumps.
    ASSERT_TRUE(ChooseTuning(kFirstUserTuning + 3));
    EXPECT_FALSE(EditTuningEnabled());
}

TEST_F(TuningEditorWindowTest, AReplicatedBaseSendsOneChangeForEveryOctave) {
    Start(true);
    OpenTuning();
    ASSERT_TRUE(Tuning().Editor().Replicate());
    const std::size_t before = NoteChanges().size();
    ASSERT_TRUE(Tuning().Base(3).Commit(2));
    Settle();
    const auto changes = NoteChanges();
    // Changing one replicated column sends all of its octaves in a single message, not one message
    // per key.
    ASSERT_EQ(changes.size(), before + 1);
    // Keys 2, 14 ... 122, each at its own semitone, the fraction as it was (none).
    SysExBytes expected = {0xF0, 0x7F, kDevice, 0x08, 0x02, 0x00, 11};
    for (int octave = 0; octave < 11; ++octave) {
        const auto key = static_cast<std::uint8_t>(2 + 12 * octave);
        expected.insert(expected.end(), {key, key, 0x00, 0x00});
    }
    expected.push_back(0xF7);
    EXPECT_EQ(expected.size(), 52u);
    EXPECT_EQ(changes.back(), expected);
    // Column 3 holds key 2, so its base semitone 2 reads as D.
    EXPECT_EQ(Tuning().Base(3).ValueText(2), "D");
    // The cents beside it and the column's head as the window shows them.
    EXPECT_EQ(Tuning().Head(3).Caption(), "D");
    EXPECT_TRUE(Tuning().Button(APPLY_PARAMETER_BUTTON).IsEnabledSelf());

    // While a slider is dragged its column's cents follow it; the module hears the value only
    // when it is let go.
    const std::string still = Tuning().Cents(4).Caption();
    const std::size_t sent = NoteChanges().size();
    // OnTrackingValue acts as a drag of column 4's coarse slider to 64: the cents caption changes,
    // but no note change goes out.
    Tuning().OnTrackingValue(*Tuning().Editor().Record(TuningEditor::CoarseParameter(4)), 64);
    const std::string dragged = Tuning().Cents(4).Caption();
    EXPECT_NE(dragged, still);
    EXPECT_EQ(NoteChanges().size(), sent);
    ASSERT_TRUE(Tuning().Coarse(4).Commit(64));
    // The committed value ends on the same cents that the drag showed.
    EXPECT_EQ(Tuning().Editor().CentsText(4), dragged);
}

TEST_F(TuningEditorWindowTest, OnTheLastPageOnlyKeys120To127HaveColumns) {
    Start(true);
    OpenTuning();
    // Turning replicate off makes each column a single key, which the stored check at the end
    // relies on.
    Tuning().Replicate().Click();
    Settle();
    ASSERT_FALSE(Tuning().Editor().Replicate());
    EXPECT_TRUE(Tuning().ScalaWithMapping().IsEnabledSelf());
    while (Tuning().Editor().Page() < TuningEditor::kLastPage) {
        Press(NEXT_PARAMETER_BUTTON);
    }
    // Page 11 begins at key 120, shown as C8 in column 1. Keys 120 to 127 fill columns 1 to 8, and
    // the remaining columns are disabled.
    EXPECT_EQ(tuningWindow->PageLabel()->text(), "Page 11 of 11");
    for (int column = 1; column <= TuningEditor::kColumns; ++column) {
        EXPECT_EQ(Tuning().Base(column).IsEnabledSelf(), column <= 8) << column;
        EXPECT_EQ(Tuning().Fine(column).IsEnabledSelf(), column <= 8) << column;
    }
    EXPECT_EQ(Tuning().Head(1).Caption(), "C8");
    EXPECT_FALSE(Tuning().Button(NEXT_PARAMETER_BUTTON).IsEnabledSelf());
    EXPECT_TRUE(Tuning().Button(PREV_PARAMETER_BUTTON).IsEnabledSelf());
    // With replicate off, base 100 lands on key 120 alone; key 108, an octave lower, keeps
    // semitone 108.
    ASSERT_TRUE(Tuning().Base(1).Commit(100));
    const auto stored = Stored();
    EXPECT_EQ(stored.semitone[120], 100);
    EXPECT_EQ(stored.semitone[108], 108);
}

TEST_F(TuningEditorWindowTest, ATuningChangeInThePresetEditorAsksAboutUnsavedTuningChanges) {
    struct Case {
        const char* name;
        int answer;
        bool kept;
    };
    for (const Case& c : {Case{"No puts the tuning back", kButtonNo, false},
                          Case{"Yes stores it", kButtonYes, true}}) {
        SCOPED_TRACE(c.name);
        // Start runs only for the first case; the second case reuses the panel and module that the
        // first one left.
        if (view == nullptr) {
            Start(true);
        }
        OpenTuning();
        const emulator::TuningTable original = Stored();
        // Column 1 is key 0 and column 5 is key 4, which replicate carries to key 40 = 4 + 12 × 3;
        // both keys are checked below.
        for (const int column : {1, 5, 9}) {
            ASSERT_TRUE(Tuning().Coarse(column).Commit(64));
        }
        ASSERT_NE(Stored(), original);
        const std::size_t boxes = messages.Shown().size();
        // The answer is queued before the question is asked: choosing another tuning while edits
        // are unsaved shows exactly one box.
        messages.Answer(c.answer);
        ASSERT_TRUE(ChooseTuning(kFirstUserTuning + 1));
        ASSERT_EQ(messages.Shown().size(), boxes + 1);
        EXPECT_EQ(messages.Shown().back().text, TuningEditor::kSaveQuestion);
        const emulator::TuningTable after = Stored(kFirstUserTuning);
        // Yes stores coarse 64 with fine 0 as fraction 64 × 128 = 8192, while No leaves the
        // module's table as it was. Either way the editor ends with no changes and on tuning 13.
        EXPECT_EQ(after.fraction[0], c.kept ? 64 * 128 : original.fraction[0]);
        EXPECT_EQ(after.fraction[4 + 12 * 3], c.kept ? 64 * 128 : original.fraction[40]);
        EXPECT_FALSE(Tuning().Editor().History().HasChanges());
        EXPECT_EQ(Tuning().Editor().SelectedTuning(), kFirstUserTuning + 1);
        // Back to the first user tuning for the next case, as it now is on the module.
        ASSERT_TRUE(ChooseTuning(kFirstUserTuning));
        Preset().Made(edit_item::kEditTuning).popupSwitch->Click();
        Settle();
    }
}

TEST_F(TuningEditorWindowTest, AScalaScaleTunesTheKeysAndABrokenOneSendsNothing) {
    Start(true);
    OpenTuning();
    // A description line, the count 12, then the pitches: 150 cents first, then 200 to 1200 in
    // steps of 100.
    std::string scale = "! quarter tone first\nFirst pitch 150 cents\n12\n150.0\n";
    for (int step = 2; step <= 12; ++step) {
        scale += std::to_string(step * 100) + ".0\n";
    }
    files.paths = {WriteScala("first.scl", scale)};
    Press(IMPORT_SCALA_SCALE);
    auto stored = Stored();
    // Key 61 is expected at semitone 61 plus fifty cents, which is 150 cents above key 60. The top
    // undo entry afterwards carries the tuning-changes label.
    EXPECT_EQ(stored.semitone[61], 61);
    EXPECT_EQ(stored.fraction[61], 64 * 128);  // coarse 64, fine 0: fifty cents
    EXPECT_EQ(Tuning().Editor().History().UndoDescription(), TuningEditor::kTuningChangesLabel);

    const std::size_t sent = NoteChanges().size();
    const std::size_t boxes = messages.Shown().size();
    messages.Answer(kButtonOk);
    // This file declares 12 pitches but lists only one, so reading it fails. The result is one
    // error box, no note change sent and the stored table unchanged.
    files.paths = {WriteScala("broken.scl", "Eleven pitches said twelve\n12\n100.0\n")};
    Press(IMPORT_SCALA_SCALE);
    ASSERT_EQ(messages.Shown().size(), boxes + 1);
    EXPECT_EQ(messages.Shown().back().text, "Could not read Scala scale file");
    EXPECT_EQ(NoteChanges().size(), sent);
    EXPECT_EQ(Stored(), stored);
}

}  // namespace
}  // namespace tonarch
