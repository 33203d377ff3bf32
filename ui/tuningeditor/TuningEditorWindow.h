#pragma once

#include <map>

#include "ui/dialogs/DialogWindows.h"
#include "ui/filedialogs/QtFileChooser.h"
#include "windows/tuningeditor/TuningEditPopup.h"

class QLabel;

namespace tonarch {

class ButtonWidget;
class ControlWidget;
class Proteus;
class TrackerWidget;

// The tuning editor's window: the replicate switch and the pages at the top, twelve narrow
// columns under heads drawn as the keys of an octave (each a base, a coarse and a fine slider
// with the fraction in cents beneath), the history's buttons and the files at the bottom. A
// popup of the preset editor, shown and hidden by its "Edit Tuning" switch.
class TuningEditorWindow : public PopupWindow {
public:
    TuningEditorWindow(ControlListener& presetEditor, Proteus& proteus, QWidget* parent);

    TuningEditPopup& Editor() const { return static_cast<TuningEditPopup&>(Popup()); }
    ButtonWidget* ButtonOf(std::int32_t number) const { return buttons_.at(number); }
    TrackerWidget* BaseOf(int column) const { return bases_.at(column); }
    QLabel* PageLabel() const { return page_; }

    bool OnCommand(int command) override;

private:
    void PlaceWidgets();
    void ShowPage();

    QtFileChooser files_;
    QLabel* page_ = nullptr;
    std::map<std::int32_t, ButtonWidget*> buttons_;
    std::map<int, TrackerWidget*> bases_;
};

}  // namespace tonarch
