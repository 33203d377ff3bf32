#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/UserMessages.h"
#include "services/LogHub.h"

namespace tonarch {

// Collects every log line written while it exists.
class CapturedLog : public LogSink {
public:
    CapturedLog() {
        GetLogHub().AttachSink(this);
        lines_.clear();  // lines from before are handed over on attaching
    }
    ~CapturedLog() override { GetLogHub().DetachSink(this); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    bool OnSinkThread() const override { return true; }
    void AddLogText(const std::string& text) override { lines_.push_back(text); }

    int Count(std::string_view part) const {
        int count = 0;
        for (const std::string& line : lines_) {
            count += line.find(part) != std::string::npos ? 1 : 0;
        }
        return count;
    }

private:
    std::vector<std::string> lines_;
};

// Receives the message boxes shown while it exists; each is answered with OK.
class CapturedBoxes {
public:
    CapturedBoxes() { SetUserMessages(&boxes_); }
    ~CapturedBoxes() { SetUserMessages(nullptr); }
    CapturedBoxes(const CapturedBoxes&) = delete;
    CapturedBoxes& operator=(const CapturedBoxes&) = delete;

    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& box : boxes_.Shown()) {
            texts.push_back(box.text);
        }
        return texts;
    }

private:
    ScriptedUserMessages boxes_;
};

}  // namespace tonarch
