#pragma once

#include <map>

#include "ui/dialogs/DialogWindows.h"
#include "windows/controllers/ControllerPopup.h"

namespace tonarch {

class Proteus;

// The controllers and triggers window: the controller sliders and footswitches at the left, the
// beat trigger pads at the right, each widget named by its item; Ctrl+Z and Ctrl+Y on the
// editor's own history.
class ControllerWindow : public PopupWindow {
public:
    ControllerWindow(ControlListener& panel, Proteus& proteus, QWidget* parent);

    ControllerPopup& Editor() const { return static_cast<ControllerPopup&>(Popup()); }
    // The widget over the control of item; none for an item the editor does not have.
    QWidget* WidgetOf(int item) const;

    bool OnCommand(int command) override;

private:
    void PlaceWidgets();
    void LayOut();
    // Hidden controls follow the editor.
    void ShowLayout();

    std::map<int, QWidget*> widgets_;
};

}  // namespace tonarch
