#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tonarch {

struct Parameter;

// What the module object tells the views: connection, changes, waiting, progress and traffic.
class ProteusEvents {
public:
    virtual ~ProteusEvents() = default;
    // Connecting completed every step.
    virtual void OnModuleConnected() = 0;
    // Before an edit of a guarded parameter; false refuses the edit.
    virtual bool OnParameterEditing(const Parameter& parameter) = 0;
    // After every parameter change.
    virtual void OnParameterChanged(const Parameter& parameter) = 0;
    // The outermost transaction closed with changes made on the module.
    virtual void OnModuleDataChanged() = 0;
    virtual void OnModuleDisconnected() = 0;
    // Each round of a wait for a reply; the views keep themselves drawn.
    virtual void OnWaiting() {}
    // The connection is being made or was lost: a view that shows it (the main window's title
    // and status bar) shows it again.
    virtual void OnConnectionStateChanged() {}
    virtual void OnProgressStart(int minimum, int maximum, const std::string& text) = 0;
    virtual void OnProgressText(const std::string& text) = 0;
    virtual void OnProgressStep() = 0;
    virtual void OnProgressEnd() = 0;
    // A SysEx message was handed to the output driver.
    virtual void OnSysExSent(const std::uint8_t* bytes, std::size_t count) = 0;
    // A short message was sent on the user's behalf.
    virtual void OnShortMessageSent(std::uint32_t message) = 0;
};

}  // namespace tonarch
