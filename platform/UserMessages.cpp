#include "platform/UserMessages.h"

#include <atomic>
#include <iostream>

namespace tonarch {
namespace {

// The receiver of a program without a screen.
class ConsoleUserMessages : public UserMessages {
public:
    int Show(void* /*owner*/, const std::string& caption, const std::string& text,
             std::uint32_t type) override {
        const int answer = DefaultButton(type);
        std::lock_guard<std::mutex> lock(mutex_);
        std::cerr << caption << ": " << text << '\n';
        std::cerr.flush();
        return answer;
    }

private:
    std::mutex mutex_;  // keeps the lines of boxes from different threads apart
};

ConsoleUserMessages& ConsoleReceiver() {
    static ConsoleUserMessages console;
    return console;
}

std::atomic<UserMessages*> installed{nullptr};

}  // namespace

UserMessages::~UserMessages() = default;

int DefaultButton(std::uint32_t type) {
    switch (type & kMessageBoxButtonsMask) {
        case kMessageBoxOk:
            return kButtonOk;
        case kMessageBoxYesNo:
            return kButtonYes;
        default:
            return kButtonCancel;
    }
}

UserMessages& GetUserMessages() {
    UserMessages* messages = installed.load(std::memory_order_acquire);
    return messages != nullptr ? *messages : ConsoleReceiver();
}

void SetUserMessages(UserMessages* messages) {
    installed.store(messages, std::memory_order_release);
}

void ScriptedUserMessages::Answer(int button) {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_.push_back(button);
}

int ScriptedUserMessages::Show(void* /*owner*/, const std::string& caption, const std::string& text,
                               std::uint32_t type) {
    std::lock_guard<std::mutex> lock(mutex_);
    shown_.push_back({caption, text, type});
    if (answers_.empty()) {
        unexpected_ = true;
        return (type & kMessageBoxButtonsMask) == kMessageBoxOk ? kButtonOk : kButtonCancel;
    }
    const int answer = answers_.front();
    answers_.pop_front();
    return answer;
}

std::vector<ScriptedUserMessages::ShownBox> ScriptedUserMessages::Shown() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return shown_;
}

bool ScriptedUserMessages::Unexpected() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return unexpected_;
}

std::size_t ScriptedUserMessages::UnusedAnswers() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return answers_.size();
}

}  // namespace tonarch
