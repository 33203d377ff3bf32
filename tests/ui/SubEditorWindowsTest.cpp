// The preset editor's smaller popups as windows, offscreen against the virtual module and opened
// by the editor's switches: each is its sub-editor, the layer cords scroll to their last cord and
// follow the focus, and hiding the links lets their preset selection go.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>

#include "catalogue/SimmData.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/ControlTexts.h"
#include "controls/dialogs/DialogAccelerators.h"
#include "controls/kinds/PopupSwitchCtrl.h"
#include "controls/kinds/SelectCtrl.h"
#include "controls/kinds/TrackerCtrl.h"
#include "resources/GlobalResources.h"
#include "services/GlobalConfigurations.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"
#include "ui/PanelWindowFixture.h"
#include "ui/mainpanel/MainPanel.h"
#include "ui/mainpanel/PanelPopups.h"
#include "ui/preseteditor/PresetEditorWindow.h"
#include "ui/subeditors/SubEditorWindow.h"
#include "ui/tuningeditor/TuningEditorWindow.h"
#include "windows/links/LinksPopup.h"
#include "windows/mainpanel/MainPanelPresenter.h"
#include "windows/patchcords/PatchCordTable.h"
#include "windows/splits/SplitsPopup.h"

namespace tonarch {
namespace {

class SubEditorWindowsTest : public PanelWindowTest {
protected:
    // Every test starts with the preset editor's window open; a fatal failure here makes gtest
    // skip the test body.
    void SetUp() override {
        EmulatorProteusTest::SetUp();
        environment.Set("TONARCH_DATA_DIR", (data.Path() / "data").string());
        resources = std::make_unique<GlobalResources>(GetConfigurations(), GetSettingsStore());
        resources->Init();
        SetControlResources(resources.get());
        ConnectArpModuleWithoutCache();
        // A fatal assertion inside the connect helper only ends that helper, so it is checked here
        // before the panel mounts.
        ASSERT_FALSE(HasFatalFailure());
        MountPanel();
        StartPanel();
        editorWindow = OpenFromPanel<PresetEditorWindow>(panel_item::kEditPreset, EditPopup::kName);
        ASSERT_NE(editorWindow, nullptr);
        QApplication::processEvents();
    }
    void TearDown() override {
        UnmountPanel();
        SetControlResources(nullptr);
        resources.reset();
        EmulatorProteusTest::TearDown();
    }

    EditPopup& Editor() const { return editorWindow->Editor(); }
    QWidget* OwnedWindow(const char* name) const {
        // Null when the preset editor owns no popup of that name or when that popup is not a
        // QtPanelPopup.
        auto* made = dynamic_cast<QtPanelPopup*>(Editor().OwnedPopup(name));
        return made != nullptr ? made->Window() : nullptr;
    }
    // Opened with its switch in the editor.
    SubEditorWindow& OpenSubEditor(int switchItem, const char* name) {
        // Requires the named popup to exist and to have a SubEditorWindow as its window; the cast
        // result is returned as a reference.
        Editor().Made(switchItem).popupSwitch->Click();
        Settle();
        QApplication::processEvents();
        return *dynamic_cast<SubEditorWindow*>(OwnedWindow(name));
    }
    // Whether widget stands inside the part of the scrolling area on screen.
    static bool InView(QScrollArea& scroller, QWidget& widget) {
        // The widget's rect, mapped into viewport coordinates, must lie wholly inside the
        // viewport, so a widget cut off at an edge counts as out of view.
        const QRect inViewport(widget.mapTo(scroller.viewport(), QPoint(0, 0)), widget.size());
        return scroller.viewport()->rect().contains(inViewport);
    }

    ScratchFolder data;
    ScopedEnvironment environment;
    std::unique_ptr<GlobalResources> resources;
    PresetEditorWindow* editorWindow = nullptr;
};

TEST_F(SubEditorWindowsTest, EachSwitchOpensItsSubEditorAndTheTuningItsEditor) {
    struct Case {
        int item;
        const char* name;
        const char* title;
    };
    for (const Case& c : {Case{edit_item::kLinks, "PresetLinks", "Preset Links"},
                          Case{edit_item::kPresetArp, "PresetArp", "Preset Arpeggiator Settings"},
                          Case{edit_item::kSplits, "Splits", "Layer Splits"},
                          Case{edit_item::kPresetCords, "PresetPatchCords", "Preset Patch Cords"},
                          Case{edit_item::kLayerCords, "LayerPatchCords", "Layer Patch Cords"}}) {
        SubEditorWindow& shown = OpenSubEditor(c.item, c.name);
        EXPECT_TRUE(shown.isVisible()) << c.name;
        // The caption, then what the popup edits.
        EXPECT_EQ(shown.windowTitle().toStdString(), shown.Editor().Title());
        EXPECT_EQ(shown.Editor().Title().rfind(std::string(c.title) + ": ", 0), 0u)
            << shown.Editor().Title();
        // Every row item of every group that the sub-editor declares must have a widget in the
        // window.
        for (const EditControlGroup& group : shown.Editor().Groups()) {
            for (const EditControlRow& row : group.rows) {
                EXPECT_NE(shown.WidgetOf(row.item), nullptr) << c.name << " " << row.item;
            }
        }
        // A second click on the same switch hides the window again before the next case opens.
        Editor().Made(c.item).popupSwitch->Click();
        Settle();
        EXPECT_FALSE(shown.isVisible()) << c.name;
    }
    // The tuning popup is owned by the same editor, but its window must be a TuningEditorWindow.
    EXPECT_NE(dynamic_cast<TuningEditorWindow*>(OwnedWindow("Tuning")), nullptr);
}

TEST_F(SubEditorWindowsTest, TheLayerCordsScrollToTheLastCordAndFollowTheFocus) {
    SubEditorWindow& cords = OpenSubEditor(edit_item::kLayerCords, "LayerPatchCords");
    QScrollArea* scroller = cords.Scroller();
    ASSERT_NE(scroller, nullptr);
    // At 300 pixels the cords cannot all fit, which gives the vertical scroll bar a range above
    // zero.
    cords.resize(cords.width(), 300);
    QApplication::processEvents();
    QScrollBar& bar = *scroller->verticalScrollBar();
    ASSERT_GT(bar.maximum(), 0) << "the range follows the window's height";
    const PatchCordControls last = LayerPatchCord(23);
    // Before any scrolling, the source widget of cord 23 lies below the visible part.
    EXPECT_FALSE(InView(*scroller, *cords.WidgetOf(last.sourceItem)));

    // Scrolled to the bottom, all three widgets of the last cord show, and the first cord's source
    // has left the top.
    bar.setValue(bar.maximum());
    QApplication::processEvents();
    for (const int item : {last.sourceItem, last.destinationItem, last.amountItem}) {
        EXPECT_TRUE(InView(*scroller, *cords.WidgetOf(item))) << item;
    }
    EXPECT_FALSE(InView(*scroller, *cords.WidgetOf(LayerPatchCord(0).sourceItem)));

    // A taller window scrolls less; the focus on the first cord brings it back into view.
    const int range = bar.maximum();
    // At 500 pixels more of the cords fit, so the maximum drops below the range measured at 300.
    cords.resize(cords.width(), 500);
    QApplication::processEvents();
    EXPECT_LT(bar.maximum(), range);
    // The window is activated first so that QApplication::focusWidget reports the focus set on its
    // child.
    cords.activateWindow();
    QWidget& first = *cords.WidgetOf(LayerPatchCord(0).sourceItem);
    // Focus arrives as if by Tab; the window is expected to scroll the focused widget back into
    // view.
    first.setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), &first);
    EXPECT_TRUE(InView(*scroller, first));
}

TEST_F(SubEditorWindowsTest, HidingTheLinksLetsTheirPresetSelectionGo) {
    SubEditorWindow& links = OpenSubEditor(edit_item::kLinks, LinksPopup::kName);
    // The first preset selector of the links. Toggling it opens the main panel's preset selection
    // popup with this selector as its requester.
    SelectCtrl& selector = *links.Editor().Made(LinksPopup::kPresetItems[0]).selector;
    selector.Toggle();
    Settle();
    ASSERT_TRUE(selector.IsOpen());
    auto* selection = dynamic_cast<QtPanelPopup*>(view->FindPanelPopup("PresetSelection"));
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection->Logic().Requester(), &selector);

    // Hiding the links window must close the selector and clear the requester, so that the
    // selection popup no longer points at it.
    Editor().Made(edit_item::kLinks).popupSwitch->Click();
    Settle();
    EXPECT_FALSE(selector.IsOpen());
    EXPECT_EQ(selection->Logic().Requester(), nullptr);
}

TEST_F(SubEditorWindowsTest, CtrlZInAPopupTakesBackItsChangeInThePresetEditor) {
    SubEditorWindow& splits = OpenSubEditor(edit_item::kSplits, SplitsPopup::kName);
    TrackerCtrl& low = *splits.Editor().Made(1101).tracker;
    // The old value is read from the module's parameter table. The commit picks 30 when the table
    // already holds 20 and 20 otherwise, so it always changes the value.
    const std::int32_t before = proteus->FindParameter(LAYER_VEL_LOW).value;
    ASSERT_TRUE(low.Commit(before == 20 ? 30 : 20));
    Settle();
    // The edit is recorded in the preset editor's history.
    ASSERT_TRUE(Editor().History().CanUndo());

    // Undo sent to the popup window acts on that history. The module and the tracker both go back,
    // and with the single entry undone nothing is left to undo and one step can be redone.
    EXPECT_TRUE(splits.OnCommand(kUndoCommand));
    Settle();
    EXPECT_EQ(proteus->FindParameter(LAYER_VEL_LOW).value, before);
    EXPECT_EQ(low.Value(), before);
    EXPECT_FALSE(Editor().History().CanUndo());
    EXPECT_TRUE(Editor().History().CanRedo());
}

}  // namespace
}  // namespace tonarch
