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
    // The port is open and the module answered: its names and data are being read.
    bool reading = false;
};

// "Tonarch", a space and the configuration name unless it is exactly "Settings", then
// " -- Virtual module" while the module's port is the built-in virtual module's, then
// " -- No MIDI Port Found" when neither port is open, " -- Reading the module..." while an open
// port's module is read, or " -- Not Connected".
std::string FrameTitle(const FrameTitleState& state);

// What the status bar says of the link: "Connected" once the module is identified, "Reading the
// module..." while it is read, otherwise "Not connected".
std::string ConnectionStatusText(bool identified, bool reading);

// Whether the module object is reading a module that has just answered. It tells of a connection
// starting and of one lost alike (OnConnectionStateChanged) while its state still reads
// "connected, not identified" in both: only what came before tells them apart, so the reading
// starts at the first such change and ends when the module is identified or lost.
class ModuleReadingWatch {
public:
    void OnConnectionStateChanged(bool connected, bool identified) {
        if (connected && !identified) {
            reading_ = true;
        }
    }
    // The module was identified, or the connection was lost.
    void OnReadingEnded() { reading_ = false; }
    bool Reading() const { return reading_; }

private:
    bool reading_ = false;
};

}  // namespace tonarch
