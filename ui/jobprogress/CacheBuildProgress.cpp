#include "ui/jobprogress/CacheBuildProgress.h"

#include <QApplication>

#include "module/Proteus.h"
#include "module/link/ModuleTexts.h"
#include "module/names/ModuleCaches.h"
#include "platform/UserMessages.h"
#include "services/StringTable.h"
#include "windows/jobprogress/JobEndTexts.h"

namespace tonarch {

CacheBuildProgress::CacheBuildProgress(Proteus& module, QWidget* owner,
                                       std::function<void(const std::string&)> showStatus)
    : module_(module), owner_(owner), showStatus_(std::move(showStatus)) {
    module_.Caches().SetBuildWatch({
        .started = [this] { Start(); },
        .cancelled = [this] { return job_ != nullptr && job_->CancelRequested(); },
        .ended = [this](bool built, bool cancelled) { End(built, cancelled); },
    });
}

CacheBuildProgress::~CacheBuildProgress() {
    module_.Caches().SetBuildWatch({});
    window_.reset();
    if (job_) {
        module_.RemoveListener(job_.get());
    }
}

void CacheBuildProgress::Start() {
    if (job_) {
        return;  // one build at a time; an inner one is part of it
    }
    job_ = std::make_unique<JobProgressPresenter>(module_.Link().LinkClock(),
                                                  StringText(kTextLoadingNames));
    module_.AddListener(job_.get());
    // Over the window the build was started from (the options), else over the owner.
    QWidget* over = QApplication::activeModalWidget();
    window_ = std::make_unique<JobProgressWindow>(*job_, over != nullptr ? over : owner_.data());
}

void CacheBuildProgress::End(bool built, bool cancelled) {
    if (!job_) {
        return;
    }
    // A build during a connection is part of it: the connection is abandoned when it fails.
    const CacheBuildEnd end{.objectsDone = job_->Done(),
                            .objects = job_->Total(),
                            .atConnection = !module_.IsInitialised()};
    const std::uint32_t elapsedMs = job_->ElapsedMs();
    window_.reset();
    module_.RemoveListener(job_.get());
    job_.reset();
    if (cancelled) {
        GetUserMessages().Show(owner_.data(), "Tonarch", CacheBuildCancelledText(end),
                               kMessageBoxOk | kMessageBoxIconExclamation);
    } else if (built && showStatus_) {
        showStatus_(CacheBuiltText(elapsedMs));
    }
}

}  // namespace tonarch
