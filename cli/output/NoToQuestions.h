#pragma once

#include <cstdint>
#include <string>

#include "cli/output/CliConsole.h"
#include "platform/UserMessages.h"

namespace tonarch {

// For as long as it lives, answers No to every Yes/No question (so that a damaged file is never
// sent and the Yes an unanswered box takes never decides for the user); every box still reaches
// the console.
class NoToQuestions : public UserMessages {
public:
    explicit NoToQuestions(CliConsole& console) : console_(console) { SetUserMessages(this); }
    ~NoToQuestions() override { SetUserMessages(&console_); }
    NoToQuestions(const NoToQuestions&) = delete;
    NoToQuestions& operator=(const NoToQuestions&) = delete;

    int Show(void* owner, const std::string& caption, const std::string& text,
             std::uint32_t type) override {
        const int answer = console_.Show(owner, caption, text, type);
        return (type & kMessageBoxButtonsMask) == kMessageBoxYesNo ? kButtonNo : answer;
    }

private:
    CliConsole& console_;
};

}  // namespace tonarch
