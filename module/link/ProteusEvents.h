#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tonarch {

struct Parameter;

// What the module object tells the views, in four small interfaces. Every member does nothing
// unless a listener gives it work, so a listener overrides only what it hears.

// The connection: made, lost, or on its way.
class ConnectionEvents {
public:
    virtual ~ConnectionEvents() = default;
    // Connecting completed every step.
    virtual void OnModuleConnected() {}
    virtual void OnModuleDisconnected() {}
    // The connection is being made or was lost: a view that shows it (the main window's title
    // and status bar) shows it again.
    virtual void OnConnectionStateChanged() {}
};

// The module's data.
class ParameterEvents {
public:
    virtual ~ParameterEvents() = default;
    // Before an edit of a guarded parameter; false refuses the edit.
    virtual bool OnParameterEditing(const Parameter& parameter) {
        (void)parameter;
        return true;
    }
    // After every parameter change.
    virtual void OnParameterChanged(const Parameter& parameter) { (void)parameter; }
    // The outermost transaction closed with changes made on the module.
    virtual void OnModuleDataChanged() {}
};

// Long operations and the waits for replies.
class ProgressEvents {
public:
    virtual ~ProgressEvents() = default;
    // Each round of a wait for a reply; the views keep themselves drawn.
    virtual void OnWaiting() {}
    virtual void OnProgressStart(int minimum, int maximum, const std::string& text) {
        (void)minimum;
        (void)maximum;
        (void)text;
    }
    virtual void OnProgressText(const std::string& text) { (void)text; }
    virtual void OnProgressStep() {}
    virtual void OnProgressEnd() {}
};

// The messages sent to the module.
class TrafficEvents {
public:
    virtual ~TrafficEvents() = default;
    // A SysEx message was handed to the output driver.
    virtual void OnSysExSent(const std::uint8_t* bytes, std::size_t count) {
        (void)bytes;
        (void)count;
    }
    // A short message was sent on the user's behalf.
    virtual void OnShortMessageSent(std::uint32_t message) { (void)message; }
};

// A listener of the module object (Proteus::AddListener) hears all four.
class ProteusEvents : public ConnectionEvents,
                      public ParameterEvents,
                      public ProgressEvents,
                      public TrafficEvents {};

}  // namespace tonarch
