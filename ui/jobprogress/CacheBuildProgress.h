#pragma once

#include <QPointer>
#include <functional>
#include <memory>
#include <string>

#include "ui/jobprogress/JobProgressWindow.h"

class QWidget;

namespace tonarch {

class Proteus;

// The configuration cache build's progress window, wherever the build starts (a first
// connection, a connection after the ROMs changed, the options' rebuild): shown from the
// build's start to its end, titled by the build's own progress, with Cancel. A cancelled build
// says in a message what it left; a finished one says how long it took on the status line.
// Watches the module object's caches while it lives.
class CacheBuildProgress {
public:
    CacheBuildProgress(Proteus& module, QWidget* owner,
                       std::function<void(const std::string&)> showStatus);
    ~CacheBuildProgress();
    CacheBuildProgress(const CacheBuildProgress&) = delete;
    CacheBuildProgress& operator=(const CacheBuildProgress&) = delete;

private:
    void Start();
    void End(bool built, bool cancelled);

    Proteus& module_;
    QPointer<QWidget> owner_;
    std::function<void(const std::string&)> showStatus_;
    std::unique_ptr<JobProgressPresenter> job_;
    std::unique_ptr<JobProgressWindow> window_;
};

}  // namespace tonarch
