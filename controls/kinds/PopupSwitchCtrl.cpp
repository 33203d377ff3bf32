/*
 * Ties a switch's on state to holding its owner's named popup. A click first toggles and commits,
 * then opens the popup or releases it according to the state the record left the switch in. The
 * popup's close asks for Commit(0).
 */
#include "controls/kinds/PopupSwitchCtrl.h"

#include "controls/WaitCursor.h"

namespace tonarch {

PopupBase* PopupSwitchCtrl::FindOwnPopup() {
    if (popup_ == nullptr) {
        popup_ = dynamic_cast<PopupBase*>(Listener().FindPopup(popupName_));
    }
    return popup_;
}

void PopupSwitchCtrl::Click() {
    SwitchCtrl::Click();
    ControlWaitCursor wait;
    PopupBase* popup = FindOwnPopup();
    if (popup == nullptr) {
        return;
    }
    if (IsOn()) {
        popup->Open(this, {});
    } else if (popup->Requester() == this) {
        // Another holder keeps a popup this switch no longer holds.
        popup->Open(nullptr, {});
    }
}

bool PopupSwitchCtrl::OnPopupClosing() {
    if (Own() != nullptr && Own()->value != 0) {
        // A refused commit answers false, so the popup stays open and the switch stays on.
        if (!Commit(0)) {
            return false;
        }
    }
    Refresh();
    if (focusHook_) {
        focusHook_();
    }
    return true;
}

}  // namespace tonarch
