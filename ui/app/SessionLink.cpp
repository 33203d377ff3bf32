#include "ui/app/SessionLink.h"

#include <sys/socket.h>
#include <unistd.h>
#include <QApplication>
#include <QCloseEvent>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <cstdlib>

#include "document/Document.h"
#include "module/Proteus.h"
#include "scenes/ModuleChanges.h"
#include "services/Logger.h"
#include "session/OscPort.h"

namespace tonarch {
namespace {

// The write end of the pipe the signal handler wakes the event loop through.
int gSignalWrite = -1;

void OnTerminationSignal(int) {
    const char byte = 1;
    // Nothing else is safe in a signal handler; a full pipe already holds a wake-up.
    [[maybe_unused]] const ssize_t written = ::write(gSignalWrite, &byte, 1);
}

}  // namespace

void QuitOnTermination(QObject& parent) {
    if (gSignalWrite >= 0) {
        return;
    }
    int ends[2];
    // Neither end blocks: the handler's write finds room or a wake-up already waiting, and the
    // reader drains every byte without waiting for more.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0) {
        TONARCH_LOG(kLogWarning, "%s",
                    "No pipe for the end signals: SIGTERM ends the editor at once");
        return;
    }
    gSignalWrite = ends[1];
    auto* notifier = new QSocketNotifier(ends[0], QSocketNotifier::Read, &parent);
    QObject::connect(notifier, &QSocketNotifier::activated, &parent, [notifier] {
        char bytes[64];
        while (::read(static_cast<int>(notifier->socket()), bytes, sizeof bytes) > 0) {
        }
        TONARCH_LOG(kLogInfo, "%s", "Asked to end: closing");
        QApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = &OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

std::unique_ptr<SessionLink> SessionLink::FromEnvironment(Document& document, QWidget& window,
                                                          const std::string& executable) {
    const char* url = std::getenv("NSM_URL");
    if (url == nullptr || *url == '\0') {
        return nullptr;
    }
    std::unique_ptr<SessionLink> link(new SessionLink(document, window, executable));
    if (!link->Start(url)) {
        return nullptr;
    }
    return link;
}

SessionLink::SessionLink(Document& document, QWidget& window, const std::string& executable)
    : document_(document),
      window_(window),
      scenes_(document.Module()),
      client_(outlet_, *this, executable, static_cast<std::int32_t>(::getpid())) {}

bool SessionLink::PortOutlet::Send(const std::string& path, const OscArguments& arguments) {
    return port != nullptr && port->Send(path, arguments);
}

bool SessionLink::Start(const std::string& url) {
    std::string problem;
    port_ = OscPort::Open(
        url,
        [this](const std::string& path, const OscArguments& arguments) {
            client_.Receive(path, arguments);
        },
        problem);
    if (!port_) {
        TONARCH_LOG(kLogWarning, "Session manager: %s", problem);
        return false;
    }
    outlet_.port = port_.get();
    notifier_ = new QSocketNotifier(port_->SocketDescriptor(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { PumpWhenFree(); });
    document_.Module().AddListener(this);
    window_.installEventFilter(this);
    QuitOnTermination(*this);
    client_.Announce();
    return true;
}

SessionLink::~SessionLink() {
    window_.removeEventFilter(this);
    if (port_) {
        document_.Module().RemoveListener(this);
    }
}

SessionHost::Outcome SessionLink::OpenScene(const std::filesystem::path& path,
                                            std::string& message) {
    return scenes_.OpenScene(path, message);
}

bool SessionLink::SaveScene(const std::filesystem::path& path, std::string& message) {
    return scenes_.SaveScene(path, message);
}

void SessionLink::OnModuleConnected() {
    if (scenes_.HasPending()) {
        // Recalled from the event loop, once the connection's own work is done.
        QTimer::singleShot(0, this, [this] { scenes_.RecallPending(); });
    }
}

void SessionLink::ShowWindow(bool shown) {
    window_.setVisible(shown);
    if (shown) {
        window_.raise();
        window_.activateWindow();
    }
}

void SessionLink::PumpWhenFree() {
    // An open or save waits on the module and runs the event loop meanwhile: the next message
    // waits in the socket until this one is answered.
    notifier_->setEnabled(false);
    // A modal window (a long job's progress, the link doctor, a question) may run the event
    // loop inside a job's wait: a session's open or save handled there would talk to the module
    // in the middle of that job. The manager's message stays in the socket until it is closed.
    if (QApplication::activeModalWidget() != nullptr) {
        QTimer::singleShot(kModalRetryMs, this, [this] { PumpWhenFree(); });
        return;
    }
    port_->Pump();
    notifier_->setEnabled(true);
}

bool SessionLink::WindowShown() const {
    return window_.isVisible();
}

void SessionLink::OnSysExSent(const std::uint8_t* bytes, std::size_t count) {
    if (scenes_.Recalling() || !ChangesTheModule(std::span(bytes, count))) {
        return;
    }
    // A send from another thread is told from the event loop: the client and its port are
    // this thread's.
    if (QThread::currentThread() == thread()) {
        client_.MarkDirty();
    } else {
        QMetaObject::invokeMethod(
            this, [this] { client_.MarkDirty(); }, Qt::QueuedConnection);
    }
}

void SessionLink::OnShortMessageSent(std::uint32_t message) {
    if (!scenes_.Recalling() && ShortMessageChangesTheModule(message)) {
        client_.MarkDirty();
    }
}

bool SessionLink::eventFilter(QObject* watched, QEvent* event) {
    // Under a session manager the window's close hides it: the manager ends the editor.
    if (watched == &window_ && event->type() == QEvent::Close && client_.Announced()) {
        event->ignore();
        window_.hide();
        client_.WindowChanged(false);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tonarch
