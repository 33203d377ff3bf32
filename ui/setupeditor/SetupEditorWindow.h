#pragma once

#include <map>

#include "ui/dialogs/DialogWindows.h"
#include "ui/filedialogs/QtFileChooser.h"
#include "windows/setupeditor/SetupInfoPopup.h"

namespace tonarch {

class Proteus;

// The setup editor's window: the setup's name with the Files and Module buttons beside it, the
// eight channels of a page as a mixer (channel, preset, volume, pan, mix, arp, enabled, program
// change), the page and history buttons under it; Ctrl+Z and Ctrl+Y on the editor's history.
class SetupEditorWindow : public PopupWindow {
public:
    SetupEditorWindow(ControlListener& panel, Proteus& proteus, QWidget* parent);

    SetupInfoPopup& Editor() const { return static_cast<SetupInfoPopup&>(Popup()); }
    // The widget over the control of item; none for an item the editor does not have.
    QWidget* WidgetOf(int item) const;

    bool OnCommand(int command) override;

private:
    void PlaceWidgets();
    void LayOut();

    std::map<int, QWidget*> widgets_;
    QtFileChooser files_;
};

}  // namespace tonarch
