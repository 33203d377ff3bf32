/*
 * Keeps one process-wide hook pointer; each ControlWaitCursor captures it when constructed, so its
 * Begin and End reach the same hooks.
 */
#include "controls/WaitCursor.h"

namespace tonarch {

namespace {
WaitCursorHooks* installed = nullptr;
}  // namespace

void SetWaitCursorHooks(WaitCursorHooks* hooks) {
    installed = hooks;
}

ControlWaitCursor::ControlWaitCursor() : hooks_(installed) {
    if (hooks_ != nullptr) {
        hooks_->Begin();
    }
}

ControlWaitCursor::~ControlWaitCursor() {
    if (hooks_ != nullptr) {
        hooks_->End();
    }
}

}  // namespace tonarch
