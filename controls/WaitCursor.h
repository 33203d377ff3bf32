#pragma once

namespace tonarch {

// Shows the wait cursor while a control's long step runs. The windows install what shows it;
// without them (tests, the command line) it does nothing.
class WaitCursorHooks {
public:
    virtual ~WaitCursorHooks() = default;
    virtual void Begin() = 0;
    virtual void End() = 0;
};
void SetWaitCursorHooks(WaitCursorHooks* hooks);

class ControlWaitCursor {
public:
    ControlWaitCursor();
    ~ControlWaitCursor();
    ControlWaitCursor(const ControlWaitCursor&) = delete;
    ControlWaitCursor& operator=(const ControlWaitCursor&) = delete;

private:
    WaitCursorHooks* hooks_;
};

}  // namespace tonarch
