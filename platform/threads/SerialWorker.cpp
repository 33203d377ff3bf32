/*
 * Runs tasks one at a time, in posting order, on a single thread of its own. Post counts each task
 * as clock activity, and that activity ends only after the task has run. The destructor sets
 * stopping and then joins, and Run keeps draining the queue until it is empty before it returns.
 */
#include "platform/threads/SerialWorker.h"

#include <future>

namespace tonarch {

// thread_ is declared last, so every member Run uses is initialized before the thread starts.
SerialWorker::SerialWorker(Clock& clock) : clock_(clock), thread_([this] { Run(); }) {}

SerialWorker::~SerialWorker() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void SerialWorker::Post(std::function<void()> task) {
    clock_.BeginActivity();
    {
        std::lock_guard<std::mutex> guard(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_all();
}

void SerialWorker::Flush() {
    if (OnWorkerThread()) {
        return;
    }
    std::promise<void> done;
    auto finished = done.get_future();
    // The promise lives on this stack; that holds because the call waits below until the task has
    // set it.
    Post([&done] { done.set_value(); });
    finished.wait();
}

void SerialWorker::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
        if (tasks_.empty()) {
            return;  // stopping, and nothing left to run
        }
        auto task = std::move(tasks_.front());
        tasks_.pop_front();
        lock.unlock();
        task();
        // Pairs with the BeginActivity in Post, once per task.
        clock_.EndActivity();
        lock.lock();
    }
}

}  // namespace tonarch
