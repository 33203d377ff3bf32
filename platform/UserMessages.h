#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace tonarch {

// Message box types: the buttons in the low four bits, the icon above them.
inline constexpr std::uint32_t kMessageBoxOk = 0x00;
inline constexpr std::uint32_t kMessageBoxYesNoCancel = 0x03;
inline constexpr std::uint32_t kMessageBoxYesNo = 0x04;
inline constexpr std::uint32_t kMessageBoxIconExclamation = 0x30;
inline constexpr std::uint32_t kMessageBoxButtonsMask = 0x0F;

// The buttons a message box answers with.
inline constexpr int kButtonOk = 1;
inline constexpr int kButtonCancel = 2;
inline constexpr int kButtonYes = 6;
inline constexpr int kButtonNo = 7;

// Where the core tells the user something and asks a question. The user interface installs its
// own; tests install a scripted one.
class UserMessages {
public:
    virtual ~UserMessages();

    // Shows text in a modal box with the given caption and type (buttons and icon above) and
    // returns the button pressed. owner is the window the box belongs to, or null.
    virtual int Show(void* owner, const std::string& caption, const std::string& text,
                     std::uint32_t type) = 0;
};

// The button a box answers with when nobody can press one: OK for an OK box, Yes for a Yes/No
// box, Cancel for every other kind (Yes/No/Cancel included), so that nothing is overwritten or
// discarded behind the user's back unless the question only offers going on.
int DefaultButton(std::uint32_t type);

// The current receiver of messages. Without an installed one it is the console receiver, which
// writes caption and text to stderr and answers DefaultButton.
UserMessages& GetUserMessages();

// Installs a receiver (not owned; it must outlive its use); nullptr restores the console one.
// Install before the threads that show messages start, or while none is showing one.
void SetUserMessages(UserMessages* messages);

// For tests: answers from a script and records every box. When the script has run out the box is
// recorded as unexpected and answered with OK (OK box) or Cancel (any other). Thread-safe.
class ScriptedUserMessages : public UserMessages {
public:
    struct ShownBox {
        std::string caption;
        std::string text;
        std::uint32_t type = 0;
    };

    // Queues the answer to the next box that has none yet.
    void Answer(int button);

    int Show(void* owner, const std::string& caption, const std::string& text,
             std::uint32_t type) override;

    // Every box shown so far, in order.
    std::vector<ShownBox> Shown() const;
    // Whether a box was shown with no answer left in the script.
    bool Unexpected() const;
    // Answers queued but not used yet.
    std::size_t UnusedAnswers() const;

private:
    mutable std::mutex mutex_;
    std::deque<int> answers_;
    std::vector<ShownBox> shown_;
    bool unexpected_ = false;
};

}  // namespace tonarch
