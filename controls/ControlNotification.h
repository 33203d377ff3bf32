#pragma once

namespace tonarch {

struct Parameter;

// What every control and every dialog offers to the window that owns it: show the module's
// values again, hear of a changed parameter, end whatever activity it has.
class ControlNotification {
public:
    virtual ~ControlNotification() = default;
    virtual void Refresh() {}
    virtual void OnParameterChanged(const Parameter& changed) { (void)changed; }
    // Ends an activity: held notes, an open popup, a drag.
    virtual void Stop() {}
};

}  // namespace tonarch
