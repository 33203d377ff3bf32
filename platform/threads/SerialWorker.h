#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/time/Clock.h"

namespace tonarch {

// One thread that runs the tasks handed to it, one at a time, in the order they came: the
// "driver thread" of a device. Every task counts as activity on the clock until it has run, so a
// manual clock does not move time on while a report is on its way.
class SerialWorker {
public:
    explicit SerialWorker(Clock& clock);
    ~SerialWorker();  // runs what is queued, then stops
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    void Post(std::function<void()> task);

    // Returns once every task posted before the call has run. On the worker's own thread it
    // returns at once (waiting there could never end).
    void Flush();

    bool OnWorkerThread() const { return std::this_thread::get_id() == thread_.get_id(); }

private:
    void Run();

    Clock& clock_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace tonarch
