#include "ui/mainpanel/WindowsDuringWaits.h"

#include <QApplication>
#include <QBackingStore>
#include <QRegion>
#include <QWidget>
#include <QWindow>

namespace tonarch {

void WindowsDuringWaits::Refresh() {
    if (sinceLast_.isValid() && !sinceLast_.hasExpired(kPeriodMs)) {
        return;
    }
    sinceLast_.start();
    RefreshVisibleWindows();
}

void RefreshVisibleWindows() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        QWindow* handle = window->windowHandle();
        if (!window->isVisible() || handle == nullptr || !handle->isExposed()) {
            continue;
        }
        window->repaint();
        // A window's repaint leaves out its opaque children (the main panel): their pictures in
        // the backing store are right, but only the window system's expose event, still queued,
        // would put them back on the screen where a closed dialog covered them.
        if (QBackingStore* store = window->backingStore()) {
            store->flush(QRegion(window->rect()), handle);
        }
    }
}

}  // namespace tonarch
