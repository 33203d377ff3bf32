#pragma once

#include <cstddef>
#include <deque>
#include <mutex>

namespace tonarch {

// First-in first-out queue with a lock of its own, safe to push and pop from any thread.
template <typename T>
class TQueue {
public:
    void Push(T item) {
        std::lock_guard<std::mutex> guard(mutex_);
        items_.push_back(std::move(item));
    }

    // False when empty.
    bool Pop(T& item) {
        std::lock_guard<std::mutex> guard(mutex_);
        if (items_.empty()) {
            return false;
        }
        item = std::move(items_.front());
        items_.pop_front();
        return true;
    }

    std::size_t Size() {
        std::lock_guard<std::mutex> guard(mutex_);
        return items_.size();
    }

    void Clear() {
        std::lock_guard<std::mutex> guard(mutex_);
        items_.clear();
    }

private:
    std::mutex mutex_;
    std::deque<T> items_;
};

}  // namespace tonarch
