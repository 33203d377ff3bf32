#pragma once

#include "ui/dialogs/DialogWindows.h"
#include "ui/mastereditor/MasterLayout.h"
#include "windows/mastereditor/MasterPopup.h"

namespace tonarch {

class Proteus;

// The master editor's window: MIDI, tempo, output and editing above the controller numbers, the
// two master effects below, the switch of the arps and beats window and the history buttons at
// the bottom; Ctrl+Z and Ctrl+Y on the editor's history. It holds the arps and beats window.
class MasterEditorWindow : public PopupWindow {
public:
    MasterEditorWindow(ControlListener& panel, Proteus& proteus, QWidget* parent);
    ~MasterEditorWindow() override;

    MasterPopup& Editor() const { return static_cast<MasterPopup&>(Popup()); }
    QWidget* WidgetOf(int item) const;
    bool OnCommand(int command) override;

private:
    void LayOut();

    MasterWidgets widgets_;
};

}  // namespace tonarch
