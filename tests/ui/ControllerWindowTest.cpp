// The controller editor's window offscreen against the virtual module, opened by the main
// panel's "Con&trollers" switch: every widget named by its item, a slider dragged on a
// controller number another slider shares, whose echo through the panel moves nothing else,
// Sounds Off and a preset change switching the triggers off; the beat editor's window made by
// its factory, its list choosing a trigger; a controller renamed in Options > Edit Mappings
// relabelling the open window at once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/ControlTexts.h"
#include "controls/kinds/ButtonCtrls.h"
#include "controls/kinds/PopupSwitchCtrl.h"
#include "controls/kinds/TrackerCtrl.h"
#include "platform/UserMessages.h"
#include "resources/GlobalResources.h"
#include "services/GlobalConfigurations.h"
#include "ui/PanelWindowFixture.h"
#include "ui/beateditor/BeatEditorWindow.h"
#include "ui/controllers/ControllerWindow.h"
#include "ui/mainpanel/MainPanel.h"
#include "ui/mainpanel/PanelPopups.h"
#include "ui/widgets/ControlWidgets.h"
#include "windows/mainpanel/MainPanelPresenter.h"
#include "windows/mappings/TreeDialogs.h"
#include "windows/options/OptionsPresenter.h"

namespace tonarch {
namespace {

class ControllerWindowTest : public PanelWindowTest {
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

    static void Mouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    }
};

// Opens the controller editor from the main panel's switch, then checks that its window holds one
// widget per item, that a dragged slider changes only its own record, that the drag is recorded in
// history, and that a second click hides the window.
TEST_F(ControllerWindowTest, TheSwitchOpensItAndADraggedSlidersEchoMovesNothingElse) {
    // The caption keeps its ampersand, which marks the keyboard mnemonic letter.
    PopupSwitchCtrl& controllersSwitch = view->PopupSwitch(panel_item::kControllers);
    EXPECT_EQ(controllersSwitch.Caption(), "Con&trollers");
    controllersSwitch.Click();
    // The popup is made and shown only once the panel has handled the click, so it is looked up
    // after settling.
    Settle();
    // FindPanelPopup gives the general popup; the cast to QtPanelPopup is what exposes the Qt
    // window behind it.
    auto* made = dynamic_cast<QtPanelPopup*>(view->FindPanelPopup(ControllerPopup::kName));
    ASSERT_NE(made, nullptr);
    auto* controllers = dynamic_cast<ControllerWindow*>(made->Window());
    ASSERT_NE(controllers, nullptr);
    EXPECT_TRUE(controllers->isVisible());
    ControllerPopup& editor = controllers->Editor();
    // Every control the editor lays out must have a widget whose objectName is its item number in
    // decimal, so the window can be searched by item.
    for (const auto& [row, control] : editor.ControlsInOrder()) {
        QWidget* widget = controllers->WidgetOf(row->item);
        ASSERT_NE(widget, nullptr) << row->item;
        EXPECT_EQ(widget->objectName(), QString::number(row->item));
    }

    // B sends the number A listens to: the panel hands the echo back to the editor.
    proteus->FindParameter(MASTER_MIDI_A_CONTROL).value = 21;
    // These values are written straight into the module object's records, so the editor sees A and
    // B sharing controller 21 without any MIDI being sent.
    proteus->FindParameter(MASTER_MIDI_B_CONTROL).value = 21;
    // A snapshot of the editor's own records, kept in the order OwnRecords returns them, so the
    // loop after the drag can compare them index by index.
    std::vector<std::int32_t> before;
    for (const Parameter* record : editor.OwnRecords()) {
        before.push_back(record->value);
    }
    // Slider item 1 is controller B, whose record number is kFirstController + 1.
    auto& slider =
        dynamic_cast<TrackerWidget&>(*controllers->WidgetOf(controller_item::SliderItem(1)));
    const TrackerCtrl::Layout& layout = slider.Tracker().GetLayout();
    // The press lands in the middle of the thumb rectangle, using integer division, so the tracker
    // starts a drag rather than a page step.
    const QPoint grab((layout.thumb.left + layout.thumb.right) / 2,
                      (layout.thumb.top + layout.thumb.bottom) / 2);
    Mouse(slider, QEvent::MouseButtonPress, grab, Qt::LeftButton);
    // Ten moves of 4 pixels each carry the thumb 40 pixels to the right. The release comes at the
    // last point, so it adds no movement of its own.
    for (int dx = 4; dx <= 40; dx += 4) {
        Mouse(slider, QEvent::MouseMove, grab + QPoint(dx, 0), Qt::LeftButton);
    }
    Mouse(slider, QEvent::MouseButtonRelease, grab + QPoint(40, 0), Qt::NoButton);
    Settle();
    // The value is read after settling, so any echo through the panel has already come back.
    const std::int32_t dragged = slider.Tracker().Value();
    EXPECT_GT(dragged, 0);
    // Only B's record may hold the dragged value. Every other record, A included even though it
    // shares controller 21, must still equal its snapshot.
    for (std::size_t i = 0; i < before.size(); ++i) {
        const Parameter& record = *editor.OwnRecords()[i];
        EXPECT_EQ(record.value,
                  record.number == ControllerPopup::kFirstController + 1 ? dragged : before[i])
            << record.name;
    }
    // The drag is one step of the editor's history.
    EXPECT_EQ(editor.History().UndoDescription(), "CONTROLLER_B_CTRL");
    // A second click on the same switch hides the window rather than making a new one.
    controllersSwitch.Click();
    EXPECT_FALSE(controllers->isVisible());
}

// Checks that Sounds Off turns an active trigger off. Then checks that a preset change turns
// triggers off, reloads slider A from the module and empties the editor's history.
TEST_F(ControllerWindowTest, SoundsOffAndAPresetChangeSwitchTheTriggersOffAndReloadTheSliders) {
    view->PopupSwitch(panel_item::kControllers).Click();
    Settle();
    auto* made = dynamic_cast<QtPanelPopup*>(view->FindPanelPopup(ControllerPopup::kName));
    ASSERT_NE(made, nullptr);
    ControllerPopup& editor = dynamic_cast<ControllerWindow&>(*made->Window()).Editor();
    // The toggle of trigger item 2, clicked once to turn it on.
    SwitchCtrl& part = *editor.Made(controller_item::TriggerItem(2)).toggle;
    part.Click();
    // This is an ASSERT because the Sounds Off check below means nothing if the click failed to
    // turn the trigger on.
    ASSERT_TRUE(editor.AnyTriggerOn());
    view->SoundsOff();
    EXPECT_FALSE(editor.AnyTriggerOn());

    // The trigger is turned on again and a slider value is committed. This gives the preset change
    // both an active trigger and a history entry to clear.
    part.Click();
    editor.Made(controller_item::SliderItem(0)).tracker->Commit(99);
    ASSERT_TRUE(editor.History().CanUndo());
    // A copy of the module's preset record, raised by one with its ROM id unchanged, and then sent
    // through the panel as if it were a user edit.
    Parameter preset = proteus->FindParameter(MULTIMODE_PRESET);
    preset.ChangeValue(preset.value + 1, preset.romId);
    ASSERT_TRUE(view->ParameterEdit(preset));
    Settle();
    EXPECT_FALSE(editor.AnyTriggerOn());
    // This reads what the new preset holds for controller A in the module's edit buffer. The
    // slider's expected value clamps a negative reading to 0.
    const int presetsA = port->WithModule(0, [](emulator::VirtualModule& module) {
        return module.Model().EditBuffer().Get(PRESET_CTRL_A, 0);
    });
    EXPECT_EQ(editor.OwnRecordOf(ControllerPopup::kFirstController).value,
              presetsA < 0 ? 0 : presetsA);
    // The commit made before the preset change is no longer undoable, so the preset change cleared
    // the history.
    EXPECT_FALSE(editor.History().CanUndo());
}

TEST_F(ControllerWindowTest, TheBeatEditorsListChoosesTheTriggerItsSettingsShow) {
    // The factory builds the beat editor's popup hidden, with the fixture's window as its parent.
    std::unique_ptr<PanelPopup> made = MakeBeatEditorPopup(*view, *proteus, &window);
    auto* beats = dynamic_cast<BeatEditorWindow*>(dynamic_cast<QtPanelPopup&>(*made).Window());
    ASSERT_NE(beats, nullptr);
    EXPECT_FALSE(beats->isVisible());
    // A listener that always agrees to close, so the editor has a listener to open with.
    struct Holder : PopupListener {
        bool OnPopupClosing() override { return true; }
    } holder;
    // Opening the popup with a listener and its caption is what shows it. The IsShown check
    // follows settling.
    beats->Editor().Open(&holder, BeatEditPopup::kCaption);
    Settle();
    EXPECT_TRUE(made->IsShown());
    ListViewWidget& list = beats->List();
    // The list has 24 trigger rows. It is checked with ASSERT because row 20 is used below.
    ASSERT_EQ(list.List().RowCount(), 24u);
    EXPECT_EQ(list.List().Columns()[1].header, "Trigger Key");
    EXPECT_EQ(list.List().Columns()[5].width, 90);
    // A click on the Start/Stop row chooses it; its part settings are empty.
    list.ScrollTo(20);
    // Ten pixels in from the left, at the vertical middle of row 20 in the scrolled view. The y
    // value is the header height, plus the rows shown above row 20, plus half a row. For instance,
    // with a 20-pixel header, top row 10 and 16-pixel rows, y is 20 + 160 + 8 = 188.
    const QPoint onRow(
        10, list.HeaderHeight() + (20 - list.TopRow()) * list.RowHeight() + list.RowHeight() / 2);
    // This confirms the computed point really lies on row 20 before clicking it, so a geometry
    // slip fails here rather than as a wrong selection.
    ASSERT_EQ(list.RowAt(onRow), 20);
    Mouse(list, QEvent::MouseButtonPress, onRow, Qt::LeftButton);
    Mouse(list, QEvent::MouseButtonRelease, onRow, Qt::NoButton);
    EXPECT_EQ(beats->Editor().SelectedTrigger(), 20);
    EXPECT_EQ(beats->Editor().Cell(20, 0), "Start/Stop");
    // Column 3 holds the part settings, and it is empty for Start/Stop.
    EXPECT_EQ(beats->Editor().Cell(20, 3), "");
    EXPECT_EQ(beats->Editor().Control(beat_item::kPart).Caption(), "Part: Start/Stop");
    beats->Editor().Open(nullptr, {});
}

// The musician in the mappings tree: opens "Controllers", selects A, types a name, OK.
class RenamingTreeView : public TreeDialogView {
public:
    // Acts out the mappings dialog. It walks from the top level to "Controllers", then to its
    // child "A", matching labels exactly. If either is missing it returns false, as a cancel.
    // Otherwise it selects A, types "Filter" and returns true, as OK. The dialog texts are
    // ignored.
    bool Run(DocumentTree& tree, const TreeDialogTexts&) override {
        TreeItem* item = nullptr;
        for (const char* label : {"Controllers", "A"}) {
            // On the first pass item is nullptr, so ChildrenOf gives the top-level entries.
            const auto& children = tree.Tree().ChildrenOf(item);
            const auto found =
                std::find_if(children.begin(), children.end(),
                             [&](const auto& each) { return each->Label() == label; });
            if (found == children.end()) {
                return false;
            }
            item = found->get();
        }
        tree.Tree().Select(item);
        tree.TypeValue("Filter");
        return true;
    }
};

// Opens the controller window and runs Options > Edit Mappings with the scripted tree, which
// renames controller A to "Filter". It then checks that the open slider's caption and the stored
// controller names both change without reopening the window.
TEST_F(ControllerWindowTest, AControllerRenamedInTheMappingsRelabelsTheOpenWindowAtOnce) {
    view->PopupSwitch(panel_item::kControllers).Click();
    Settle();
    auto* made = dynamic_cast<QtPanelPopup*>(view->FindPanelPopup(ControllerPopup::kName));
    ASSERT_NE(made, nullptr);
    auto* controllers = dynamic_cast<ControllerWindow*>(made->Window());
    ASSERT_NE(controllers, nullptr);
    auto& sliderA =
        dynamic_cast<ControlWidget&>(*controllers->WidgetOf(controller_item::SliderItem(0)));
    // Before the rename, slider A shows the default caption with its mnemonic.
    EXPECT_EQ(sliderA.Model().Caption(), "Ctrl &A");

    // The first start's mappings: no entry for this configuration yet.
    GlobalResources resources(GetConfigurations(), GetSettingsStore());
    // The resources are initialised and then given mappings with no entries, so the rename has to
    // create this configuration's entry.
    resources.Init();
    ASSERT_TRUE(resources.SetMappingsXML("<?xml version='1.0' ?><Mappings></Mappings>"));
    // Controls take their names from these resources. The pointer is set back to nullptr at the
    // end because resources is a local of this test.
    SetControlResources(&resources);
    messages.Answer(kButtonNo);  // no cache rebuild after the new mappings
    RenamingTreeView tree;
    // The context lambda is called when the dialog runs, so it sees the module object as it is at
    // that time.
    MappingsDlg mappings(tree, [this] { return MappingContextOf(proteus.get()); });
    OptionsPresenter options(
        view.get(), OptionsValues{},
        {.module = proteus.get(), .resources = &resources, .mappings = &mappings});
    // Setting the Edit Mappings record to 1 and passing it to the presenter is what runs the
    // mappings dialog. Settling lets the new name reach the open window.
    Parameter& edit = options.Record(OptionsPresenter::kEditMappings);
    edit.ChangeValue(1);
    options.ParameterEdit(edit);
    Settle();
    EXPECT_EQ(sliderA.Model().Caption(), "Filter");
    std::map<std::string, std::string> names;
    // The names are stored under the current configuration's name and keyed by controller letter.
    ASSERT_TRUE(resources.GetControllerNames(GetConfigurations().ConfigurationName(), names));
    EXPECT_EQ(names["A"], "Filter");
    SetControlResources(nullptr);
}

}  // namespace
}  // namespace tonarch
