/*
 * A reusable modeless popup that is registered with its owner and keeps its placement under its
 * name in the settings. Initialise restores the placement and registers the popup, and Destroy
 * unregisters it and saves the placement. Open gives the popup to a requester and Close lets that
 * requester refuse. Changes from the module reach the popup's controls only while a requester
 * holds it, and a full reload at each Open catches up on what was missed. A resizable popup's
 * design size is worked out once from dialog units.
 */
#include "controls/dialogs/Popup.h"

#include <algorithm>

#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/SystemParameters.h"
#include "services/GlobalConfigurations.h"

namespace tonarch {

PopupBase::PopupBase(std::string name, bool topLevel, ControlListener* parent,
                     std::string helpTopic)
    : BasicDialog(std::move(name), topLevel, parent, std::move(helpTopic)) {
    if (parent != nullptr) {
        // The relay is the popup's registration as a control of its parent, and the destructor
        // removes it again.
        relay_ = std::make_unique<DialogRelay>(*parent, *this);
        parent->RegisterControl(*relay_);
    }
}

PopupBase::~PopupBase() {
    // Covers a popup destroyed without Destroy having run.
    if (registered_) {
        RemovePopup(Title());
    }
    if (relay_ != nullptr) {
        Parent()->UnregisterControl(*relay_);
    }
}

void PopupBase::Initialise() {
    if (view_ != nullptr) {
        const std::string stored = GetConfigurations().GetNamedText(Title(), "");
        // Text that does not parse leaves the window where it is.
        if (const auto rect = ParsePlacement(stored)) {
            view_->PlaceWindow(
                RestoredPlacement(*rect, view_->WindowRect(), view_->ScreenRect(), IsResizable()),
                IsResizable());
        }
    }
    AddPopup(Title(), this);
    // The flag decides whether Destroy and the destructor remove the registry entry.
    registered_ = Parent() != nullptr;
}

void PopupBase::Destroy() {
    if (registered_) {
        RemovePopup(Title());
        registered_ = false;
    }
    if (view_ != nullptr) {
        GetConfigurations().SetNamedText(Title(), FormatPlacement(view_->WindowRect()));
    }
}

void PopupBase::Open(PopupListener* requester, const std::string& title) {
    if (requester == nullptr) {
        // The holder itself lets go: it needs no word back.
        requester_ = nullptr;
        Hide();
        return;
    }
    // Opening again for the same holder neither reloads nor retitles the popup.
    if (requester == requester_) {
        return;
    }
    PopupListener* previous = requester_;
    requester_ = requester;
    if (previous != nullptr) {
        // The previous holder's answer is ignored, because it cannot keep the popup.
        previous->OnPopupClosing();
    }
    if (view_ != nullptr && !title.empty()) {
        view_->SetWindowTitle(title);
    }
    // requester_ is set before this, so DistributeChange lets the reload reach the controls.
    Parameter reload = SystemParameter(kEveryParameterChanged);
    reload.value = 1;
    DistributeChange(reload);
    if (view_ != nullptr) {
        view_->ShowOnTop();
    }
}

bool PopupBase::Close() {
    if (requester_ != nullptr && !requester_->OnPopupClosing()) {
        return false;
    }
    requester_ = nullptr;
    Hide();
    return true;
}

void PopupBase::Hide() {
    OnHide();
    if (view_ != nullptr) {
        view_->HideWindow();
    }
}

void PopupBase::DistributeChange(const Parameter& changed) {
    if (requester_ == nullptr) {
        return;
    }
    BasicDialog::DistributeChange(changed);
}

DesignSize DialogUnitsToPixels(int unitsWidth, int unitsHeight, int lettersWidth, int fontHeight,
                               int screenWidth, int screenHeight) {
    // lettersWidth divided by 26 is about two letter widths, and +1 then /2 rounds it to one. For
    // example 364 gives 14, then 7, so 200 units become 200*7/4 = 350 px.
    const int averageWidth = (lettersWidth / 26 + 1) / 2;
    return {std::min(unitsWidth * averageWidth / 4, screenWidth),
            std::min(unitsHeight * fontHeight / 8, screenHeight)};
}

DesignSize ResizingPopup::GetDesignSize(const DesignMetrics& metrics) {
    if (!designSize_) {
        const DesignSize units = DesignUnits();
        DesignSize size =
            DialogUnitsToPixels(units.width, units.height, metrics.lettersWidth, metrics.fontHeight,
                                metrics.screenWidth, metrics.screenHeight);
        // The window may replace the design height. The name list, for example, uses the work area
        // height.
        size.height = HeightLimit(size, metrics);
        designSize_ = size;
    }
    return *designSize_;
}

}  // namespace tonarch
