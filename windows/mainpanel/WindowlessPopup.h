#pragma once

#include <memory>
#include <utility>

#include "controls/dialogs/Popup.h"
#include "windows/mainpanel/MainPanelPresenter.h"

namespace tonarch {

// A popup's logic without a window, for presenters driven without Qt (the tests and the
// benchmarks build the panel's editors through it): shown while someone holds it.
class WindowlessPopup : public PanelPopup {
public:
    explicit WindowlessPopup(std::unique_ptr<PopupBase> logic) : logic_(std::move(logic)) {
        logic_->Initialise();
    }
    PopupBase& Logic() override { return *logic_; }
    bool IsShown() const override { return logic_->Requester() != nullptr; }
    void TakeFocus() override {}

private:
    std::unique_ptr<PopupBase> logic_;
};

}  // namespace tonarch
