#include "services/LogHub.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/DebugOutput.h"
#include "platform/text/TextCodec.h"

namespace tonarch {

namespace {

// The line as it goes into the file: line feeds become CR LF and the line ends in exactly one
// CR LF, whatever line feeds the text itself ended with.
std::string FileLine(const std::string& text) {
    std::size_t end = text.size();
    while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == '\r')) {
        --end;
    }
    std::string line;
    line.reserve(end + 2);
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\r') {
            continue;
        }
        if (text[i] == '\n') {
            line += "\r\n";
        } else {
            line += text[i];
        }
    }
    line += "\r\n";
    return line;
}

void WriteAll(int fd, const std::string& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t result = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (result <= 0) {
            return;
        }
        written += static_cast<std::size_t>(result);
    }
}

}  // namespace

void LogHub::SetLogFile(std::string path) {
    std::lock_guard<std::mutex> guard(mutex_);
    logFile_ = std::move(path);
}

std::string LogHub::LogFile() {
    std::lock_guard<std::mutex> guard(mutex_);
    return logFile_;
}

void LogHub::StartNewLogFile() {
    std::lock_guard<std::mutex> guard(mutex_);
    if (!logFile_.empty()) {
        std::remove(logFile_.c_str());
    }
}

void LogHub::AppendToLogFile(const std::string& text) {
    if (logFile_.empty()) {
        return;
    }
    // Opened and closed for every line, so the file can be read, moved or deleted while the
    // program runs.
    const int fd = ::open(logFile_.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        return;  // skipped for this line
    }
    struct stat status {};
    std::string bytes;
    if (::fstat(fd, &status) == 0 && status.st_size == 0) {
        bytes = "\xFF\xFE";  // UTF-16LE byte-order mark
    }
    bytes += Utf8ToUtf16Le(FileLine(text));
    WriteAll(fd, bytes);
    ::close(fd);
}

void LogHub::QueueLocked(const std::string& text) {
    pending_.push_back(text);
    while (pending_.size() > kMaxPendingLines) {
        pending_.pop_front();
    }
}

bool LogHub::TakeDeliveryLocked() {
    if (sink_ == nullptr || delivering_ || !sink_->OnSinkThread()) {
        return false;
    }
    delivering_ = true;
    deliveringThread_ = std::this_thread::get_id();
    return true;
}

void LogHub::Deliver() {
    // The window gets its lines outside the lock, so that it may log (or detach) while it adds
    // one. Only its own thread delivers, one line at a time in the order queued; a line logged
    // meanwhile joins the queue and follows.
    for (;;) {
        LogSink* sink = nullptr;
        std::string line;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            if (sink_ == nullptr || pending_.empty()) {
                delivering_ = false;
                deliveringThread_ = std::thread::id();
                delivered_.notify_all();
                return;
            }
            sink = sink_;
            line = std::move(pending_.front());
            pending_.pop_front();
        }
        sink->AddLogText(line);
    }
}

void LogHub::Output(const std::string& text) {
    bool deliver = false;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        AppendToLogFile(text);
        QueueLocked(text);
        deliver = TakeDeliveryLocked();
    }
    if (deliver) {
        Deliver();
    }
    DebugOutput(text);
}

void LogHub::AttachSink(LogSink* sink) {
    bool deliver = false;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        WaitForDeliveryLocked(lock);
        sink_ = sink;
        deliver = TakeDeliveryLocked();
    }
    if (deliver) {
        Deliver();
    }
}

void LogHub::DetachSink(LogSink* sink) {
    std::unique_lock<std::mutex> lock(mutex_);
    WaitForDeliveryLocked(lock);
    if (sink_ == sink) {
        sink_ = nullptr;
    }
}

void LogHub::WaitForDeliveryLocked(std::unique_lock<std::mutex>& lock) {
    // A window that attaches or detaches from inside its own AddLogText is the delivering
    // thread itself: it must not wait for itself.
    if (deliveringThread_ == std::this_thread::get_id()) {
        return;
    }
    delivered_.wait(lock, [this] { return !delivering_; });
}

void LogHub::DrainPending() {
    bool deliver = false;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        deliver = TakeDeliveryLocked();
    }
    if (deliver) {
        Deliver();
    }
}

std::vector<std::string> LogHub::PendingLines() {
    std::lock_guard<std::mutex> guard(mutex_);
    return {pending_.begin(), pending_.end()};
}

LogHub& GetLogHub() {
    static auto* hub = new LogHub;  // never destroyed
    return *hub;
}

}  // namespace tonarch
