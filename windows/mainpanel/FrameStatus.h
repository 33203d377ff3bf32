#pragma once

#include <cstdint>
#include <string>

#include "platform/time/Clock.h"

namespace tonarch {

// The main window's one-pane status line without pixels: a message stays at least five seconds
// and then gives way to "Ready" at the next tick of the frame's 1 s timer.
class FrameStatus {
public:
    // The line starts as "Ready", its time now.
    explicit FrameStatus(Clock& clock);

    // Shows text and restarts its five seconds.
    void SetStatusText(std::string text);
    // The frame's timer: after more than 5000 ms of a text other than "Ready", the line becomes
    // "Ready" (and its time now). True when the text changed.
    bool OnTick();

    const std::string& Text() const { return text_; }

private:
    Clock& clock_;
    std::string text_;
    std::uint32_t statusTime_;
};

// What the main window's title is made of.
struct FrameTitleState {
    std::string configurationName;
    // TestUI runs without a module: the title then tells nothing about the ports.
    bool testUi = false;
    bool hasDocument = true;
    // Neither of the module's devices is there to open.
    bool noPorts = false;
    // Connected and identified (the state the controls are enabled in).
    bool connected = false;
    // The module's port is the built-in virtual module's.
    bool virtualModule = false;
};

// "Tonarch", a space and the configuration name unless it is exactly "Settings", then
// " -- Virtual module" while the module's port is the built-in virtual module's, then
// " -- No MIDI Port Found" or " -- Not Connected" when that is the case.
std::string FrameTitle(const FrameTitleState& state);

}  // namespace tonarch
