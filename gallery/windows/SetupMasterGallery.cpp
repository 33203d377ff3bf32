/*
 * Pictures the setup editor and the master editor, each opened through its panel switch and found
 * by popup name, returning early when there is no window. The setup editor moves to its next item,
 * is pictured, then runs ChooseSetup while a zero-delay timer pictures and cancels the modal
 * Select Setup dialog. The master editor commits one change to control 1038 and pictures the
 * velocity menu and the arps window. Both editors then undo, empty their history and close.
 */
#include "gallery/windows/SetupMasterGallery.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include "controls/kinds/ButtonCtrls.h"
#include "controls/kinds/PopupSwitchCtrl.h"
#include "controls/kinds/TrackerCtrl.h"
#include "ui/mainpanel/MainWindow.h"
#include "ui/mainpanel/PanelPopups.h"
#include "ui/mastereditor/MasterArpsWindow.h"
#include "ui/mastereditor/MasterEditorWindow.h"
#include "ui/setupeditor/SetupEditorWindow.h"
#include "ui/setupeditor/SetupSelectDialog.h"
#include "ui/widgets/ControlWidgets.h"
#include "ui/widgets/MenuPopup.h"
#include "windows/mainpanel/PanelControls.h"

namespace tonarch {

namespace {

void PictureSetupEditor(MainWindow& window, const PictureWindow& picture) {
    MainPanelPresenter& panel = window.Presenter();
    PopupSwitchCtrl& setupSwitch = panel.PopupSwitch(panel_item::kSetup);
    setupSwitch.Click();
    auto* made = dynamic_cast<QtPanelPopup*>(panel.FindPanelPopup(SetupInfoPopup::kName));
    auto* shown = made != nullptr ? dynamic_cast<SetupEditorWindow*>(made->Window()) : nullptr;
    if (shown == nullptr) {
        return;
    }
    SetupInfoPopup& editor = shown->Editor();
    // Moves to the next item before the picture, so the picture shows that page.
    editor.Button(SetupInfoPopup::kNextItem).Click();
    shown->adjustSize();
    picture("SetupEditor", *shown);

    // "Select Setup" over it, as Store asks; modal, so pictured once its own loop runs.
    QTimer::singleShot(0, shown, [&picture] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialog->adjustSize();
            picture("SelectSetup", *dialog);
            dialog->reject();
        }
    });
    ChooseSetup(shown, editor, true);

    // Undo takes back whatever changed, then the history is emptied and the undo state refreshed,
    // so the editor shows nothing to undo.
    editor.Button(SetupInfoPopup::kUndoItem).Click();
    editor.History().EmptyHistory();
    editor.UpdateUndoState();
    setupSwitch.Click();
}

// The master editor with one tuning change to undo, then its arps and beats window opened by
// its switch. Everything is taken back afterwards.
void PictureMasterEditors(MainWindow& window, const PictureWindow& picture) {
    MainPanelPresenter& panel = window.Presenter();
    PopupSwitchCtrl& masterSwitch = panel.PopupSwitch(panel_item::kMaster);
    masterSwitch.Click();
    auto* made = dynamic_cast<QtPanelPopup*>(panel.FindPanelPopup(MasterPopup::kName));
    auto* shown = made != nullptr ? dynamic_cast<MasterEditorWindow*>(made->Window()) : nullptr;
    if (shown == nullptr) {
        return;
    }
    MasterPopup& editor = shown->Editor();
    // When control 1038 is not a tracker, no value is committed.
    auto* tune = dynamic_cast<TrackerCtrl*>(editor.Controls().Control(1038));
    if (tune != nullptr) {
        // For example, a value of 10 is committed as 15; the Undo below takes it back.
        tune->Commit(tune->Value() + 5);
    }
    picture("MasterEditor", *shown);
    // The velocity curves' menu, each curve's shape beside its name.
    if (auto* velocity = dynamic_cast<MenuWidget*>(shown->WidgetOf(1088))) {
        MenuPopup popup(static_cast<MenuCtrl&>(velocity->Model()).Items(), velocity);
        popup.Popup(velocity->mapToGlobal(QPoint(0, 0)));
        picture("VelocityMenu", popup);
        popup.close();
    }

    // The arps switch is clicked once to open its window and again to close it. The picture is
    // taken only when the popup and its window both exist.
    editor.Controls().Made(master_item::kArpsSwitch).button->Click();
    auto* arps = dynamic_cast<QtPanelPopup*>(editor.ArpsPopup());
    if (arps != nullptr && arps->Window() != nullptr) {
        arps->Window()->adjustSize();
        picture("MasterArps", *arps->Window());
    }
    editor.Controls().Made(master_item::kArpsSwitch).button->Click();
    // Undo reverses the committed change, and then the history is emptied.
    editor.History().Undo();
    editor.History().EmptyHistory();
    editor.UpdateUndoState();
    masterSwitch.Click();
}

}  // namespace

void PictureSetupAndMasterEditors(MainWindow& window, const PictureWindow& picture) {
    PictureSetupEditor(window, picture);
    PictureMasterEditors(window, picture);
}

}  // namespace tonarch
