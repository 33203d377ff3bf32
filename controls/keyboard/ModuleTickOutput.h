#pragma once

#include <functional>

#include "controls/keyboard/KeyboardEngine.h"
#include "module/Proteus.h"

namespace tonarch {

// The keyboard's tick sends through the module object's ports, which are safe from any thread
// and tell the listeners on the module object's own thread.
class ModuleTickOutput : public KeyboardTickOutput {
public:
    explicit ModuleTickOutput(Proteus& proteus, std::function<void()> markersChanged = {})
        : proteus_(proteus), markersChanged_(std::move(markersChanged)) {}

    void SendFromTick(std::int32_t channel, std::uint32_t message) override {
        proteus_.SendShortFromAnyThread(channel, message);
    }
    void MarkersChangedFromTick() override {
        if (markersChanged_) {
            markersChanged_();
        }
    }

private:
    Proteus& proteus_;
    std::function<void()> markersChanged_;
};

}  // namespace tonarch
