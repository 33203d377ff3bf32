#include "services/LogHub.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/DebugOutput.h"
#include "platform/TextCodec.h"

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

void LogHub::DrainLocked() {
    while (!pending_.empty()) {
        std::string line = std::move(pending_.front());
        pending_.pop_front();
        sink_->AddLogText(line);
    }
}

void LogHub::Output(const std::string& text) {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        AppendToLogFile(text);
        if (sink_ != nullptr && sink_->OnSinkThread()) {
            DrainLocked();
            sink_->AddLogText(text);
        } else {
            pending_.push_back(text);
            while (pending_.size() > kMaxPendingLines) {
                pending_.pop_front();
            }
        }
    }
    DebugOutput(text);
}

void LogHub::AttachSink(LogSink* sink) {
    std::lock_guard<std::mutex> guard(mutex_);
    sink_ = sink;
    if (sink_ != nullptr && sink_->OnSinkThread()) {
        DrainLocked();
    }
}

void LogHub::DetachSink(LogSink* sink) {
    std::lock_guard<std::mutex> guard(mutex_);
    if (sink_ == sink) {
        sink_ = nullptr;
    }
}

void LogHub::DrainPending() {
    std::lock_guard<std::mutex> guard(mutex_);
    if (sink_ != nullptr && sink_->OnSinkThread()) {
        DrainLocked();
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
