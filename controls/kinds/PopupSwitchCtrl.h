#pragma once

#include <functional>
#include <string>

#include "controls/dialogs/Popup.h"
#include "controls/kinds/ButtonCtrls.h"

namespace tonarch {

// The switch that opens and closes a popup of its owner: on, it holds the popup; the popup's
// close asks it to switch off, and a refused edit of its record keeps both on.
class PopupSwitchCtrl : public SwitchCtrl, public PopupListener {
public:
    explicit PopupSwitchCtrl(ControlListener& listener, std::string popupName = {})
        : SwitchCtrl(listener), popupName_(std::move(popupName)) {}
    void SetPopupName(std::string name) { popupName_ = std::move(name); }

    void Click() override;
    bool OnPopupClosing() override;

    // The popup it found; none before the first switch-on or when there is no such popup.
    PopupBase* Holding() const { return popup_; }
    // The window takes the focus back when the popup closes.
    void SetFocusHook(std::function<void()> hook) { focusHook_ = std::move(hook); }

private:
    PopupBase* FindOwnPopup();

    std::string popupName_;
    PopupBase* popup_ = nullptr;
    std::function<void()> focusHook_;
};

}  // namespace tonarch
