#pragma once

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "services/LogHub.h"

namespace tonarch {

// The lines logged on the test's thread while it exists (lines from other threads stay queued
// in the hub). Lines queued before it was made are not kept.
class CapturedLog : public LogSink {
public:
    CapturedLog() {
        GetLogHub().AttachSink(this);
        lines_.clear();
    }
    ~CapturedLog() override { GetLogHub().DetachSink(this); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    bool OnSinkThread() const override { return std::this_thread::get_id() == thread_; }
    void AddLogText(const std::string& text) override { lines_.push_back(text); }

    std::size_t Count(const std::string& needle) const {
        return static_cast<std::size_t>(std::count_if(
            lines_.begin(), lines_.end(),
            [&needle](const std::string& line) { return line.find(needle) != std::string::npos; }));
    }
    void Clear() { lines_.clear(); }
    const std::vector<std::string>& Lines() const { return lines_; }

private:
    const std::thread::id thread_ = std::this_thread::get_id();
    std::vector<std::string> lines_;
};

}  // namespace tonarch
