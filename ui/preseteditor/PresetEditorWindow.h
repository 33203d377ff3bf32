#pragma once

#include <map>

#include "ui/dialogs/DialogWindows.h"
#include "windows/preseteditor/EditPopup.h"

namespace tonarch {

class Proteus;

// The preset editor's window: a widget over each control the editor made, named by its item,
// grouped as a musician reads a voice (PresetEditorLayout); its owned popups' windows; Ctrl+Z
// and Ctrl+Y on the editor's own history.
class PresetEditorWindow : public PopupWindow {
public:
    PresetEditorWindow(ControlListener& panel, Proteus& proteus, QWidget* parent);
    ~PresetEditorWindow() override;

    EditPopup& Editor() const { return static_cast<EditPopup&>(Popup()); }
    // The widget over the control of item; none for an item the editor does not have.
    QWidget* WidgetOf(int item) const;

    bool OnCommand(int command) override;
    // As small as its controls allow: the whole editor fits a small laptop's screen.
    QSize sizeHint() const override { return minimumSizeHint(); }

private:
    void PlaceWidgets();
    // Hidden controls follow the editor.
    void ShowLayout();

    std::map<int, QWidget*> widgets_;
};

}  // namespace tonarch
