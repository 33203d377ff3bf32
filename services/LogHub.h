#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tonarch {

// Where the log window attaches. Its calls come on the window's thread, outside the hub's lock,
// one at a time and in the order the lines were logged.
class LogSink {
public:
    virtual ~LogSink() = default;
    // True on the thread that owns the window.
    virtual bool OnSinkThread() const = 0;
    virtual void AddLogText(const std::string& text) = 0;
};

// The one place every log line goes through: the log file, the lines waiting for the log window,
// the window itself while it is attached, and the debugger output. One lock covers the queue, the
// file and the window's attachment, so lines from MIDI threads are serialised with the rest. The
// window is handed its lines outside that lock (it may log from there), and detaching waits for a
// hand-over in progress on another thread, so no line reaches a window that is going away.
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
    void QueueLocked(const std::string& text);      // under mutex_
    // Under mutex_: true when this thread is to hand the queued lines to the window now.
    bool TakeDeliveryLocked();
    void WaitForDeliveryLocked(std::unique_lock<std::mutex>& lock);
    // Without mutex_: hands the queued lines to the window, one by one.
    void Deliver();

    std::mutex mutex_;
    std::condition_variable delivered_;
    std::deque<std::string> pending_;
    std::string logFile_;
    LogSink* sink_ = nullptr;
    bool delivering_ = false;
    std::thread::id deliveringThread_;
};

// The hub of the process; never destroyed, so threads may log until the very end.
LogHub& GetLogHub();

}  // namespace tonarch
