#pragma once

#include <memory>

#include "ui/dialogs/DialogWindows.h"
#include "ui/mastereditor/MasterLayout.h"
#include "windows/mainpanel/MainPanelPresenter.h"
#include "windows/mastereditor/MasterArpsPopup.h"

namespace tonarch {

class Proteus;

// The window of the beat editor, a popup of the arps and beats window (not top-level): its
// edits go through that window to the master editor's history. The one place it is made.
std::unique_ptr<PanelPopup> MakeBeatEditorWindow(MasterArpsPopup& owner, Proteus& proteus,
                                                 QWidget* parent);

// The arps and beats window: the master arpeggiator's settings beside the beats' settings, and
// the switch of the beat editor, whose window it holds.
class MasterArpsWindow : public PopupWindow {
public:
    MasterArpsWindow(MasterPopup& master, Proteus& proteus, QWidget* parent);
    ~MasterArpsWindow() override;

    MasterArpsPopup& Editor() const { return static_cast<MasterArpsPopup&>(Popup()); }
    QWidget* WidgetOf(int item) const;

private:
    MasterWidgets widgets_;
};

}  // namespace tonarch
