#pragma once

#include <memory>

#include "ui/dialogs/DialogWindows.h"
#include "ui/widgets/ListViewWidget.h"
#include "windows/beateditor/BeatEditPopup.h"

namespace tonarch {

class PanelPopup;
class Proteus;

// The beat editor's window ("Edit Beats"): the selected trigger's name and its five settings
// above the list of the 24 triggers; a click on a row chooses that trigger.
class BeatEditorWindow : public PopupWindow {
public:
    BeatEditorWindow(ControlListener& owner, Proteus& proteus, QWidget* parent);

    BeatEditPopup& Editor() const { return static_cast<BeatEditPopup&>(Popup()); }
    ListViewWidget& List() const { return *list_; }

private:
    ListViewWidget* list_ = nullptr;
};

// The beat editor as its owner, the master arps popup, makes it: hidden until the owner's
// "&Beat Editor" switch opens it, its edits going through owner into the owner's history.
std::unique_ptr<PanelPopup> MakeBeatEditorPopup(ControlListener& owner, Proteus& proteus,
                                                QWidget* parent);

}  // namespace tonarch
