#pragma once

#include <string>

#include "controls/dialogs/BasicDialog.h"

namespace tonarch {

// A dialog that asks something and closes. Its controls first read the module once it is on
// screen (the first tick of a 0 ms timer), changes from the module do not reach them while it
// is open, and they are stopped when it goes.
class ModalDialog : public BasicDialog {
public:
    ModalDialog(std::string title, bool topLevel, ControlListener* parent,
                std::string helpTopic = {})
        : BasicDialog(std::move(title), topLevel, parent, std::move(helpTopic)) {
        SetModal(true);
    }

    // The timer's first tick after the window showed; later ticks do nothing.
    void OnShownTimer() {
        if (!refreshed_) {
            refreshed_ = true;
            RefreshControls();
        }
    }
    bool Refreshed() const { return refreshed_; }
    // The window is being destroyed.
    void OnDestroy() { StopControls(); }

private:
    bool refreshed_ = false;
};

}  // namespace tonarch
