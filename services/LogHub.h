#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace tonarch {

// Where the log window attaches. Its calls come under the hub's lock, on the window's thread.
class LogSink {
public:
    virtual ~LogSink() = default;
    // True on the thread that owns the window.
    virtual bool OnSinkThread() const = 0;
    virtual void AddLogText(const std::string& text) = 0;
};

// The one place every log line goes through: the log file, the lines waiting for the log window,
// the window itself while it is attached, and the debugger output. One lock covers the queue, the
// file and the window's attachment, so lines from MIDI threads are serialised with the rest and
// never reach a window that is going away.
class LogHub {
public:
    static constexpr std::size_t kMaxPendingLines = 2000;

    // The log file; empty for none.
    void SetLogFile(std::string path);
    std::string LogFile();
    // Deletes the log file so this run starts a new one. Called once the program knows it will
    // run (a second instance refused at start must not wipe the first one's log).
    void StartNewLogFile();

    void Output(const std::string& text);

    // The window attaches with the lines queued so far handed to it at once, and detaches under
    // the same lock that every line takes.
    void AttachSink(LogSink* sink);
    void DetachSink(LogSink* sink);
    // On the window's thread (its timer): hands the queued lines to the window.
    void DrainPending();

    std::vector<std::string> PendingLines();

private:
    void AppendToLogFile(const std::string& text);  // under mutex_
    void DrainLocked();                             // under mutex_

    std::mutex mutex_;
    std::deque<std::string> pending_;
    std::string logFile_;
    LogSink* sink_ = nullptr;
};

// The hub of the process; never destroyed, so threads may log until the very end.
LogHub& GetLogHub();

}  // namespace tonarch
