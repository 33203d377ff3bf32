#pragma once

#include <QElapsedTimer>

namespace tonarch {

// While the module object waits for a reply, Qt's event loop does not run, so the window
// system's requests to redraw the part of a window that a closed dialog uncovered stay queued
// until the whole operation ends (minutes for a first connection's cache build). Each wait round
// calls Refresh, which redraws every shown window itself.
class WindowsDuringWaits {
public:
    // Redraws at most once per kPeriodMs: a round comes every few milliseconds, and a whole
    // window's picture is too much to put on the screen that often.
    void Refresh();

    static constexpr qint64 kPeriodMs = 40;

private:
    QElapsedTimer sinceLast_;
};

// Repaints every visible top-level window and puts its whole picture on the screen.
void RefreshVisibleWindows();

}  // namespace tonarch
