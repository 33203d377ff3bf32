#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/UserMessages.h"

namespace tonarch {
namespace {

TEST(UserMessages, DefaultButtonNeverAgreesToMoreThanTheBoxOffers) {
    struct Case {
        std::uint32_t type;
        int button;
    };
    const std::vector<Case> cases = {
        {kMessageBoxOk, kButtonOk},
        {kMessageBoxOk | kMessageBoxIconExclamation, kButtonOk},
        {kMessageBoxYesNo, kButtonYes},
        {kMessageBoxYesNo | kMessageBoxIconExclamation, kButtonYes},
        {kMessageBoxYesNoCancel, kButtonCancel},
        {kMessageBoxYesNoCancel | kMessageBoxIconExclamation, kButtonCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(DefaultButton(c.type), c.button);
    }
}

TEST(UserMessages, InstalledReceiverTakesTheBoxesUntilRemoved) {
    UserMessages& console = GetUserMessages();
    EXPECT_EQ(console.Show(nullptr, "Tonarch", "Device not responding", kMessageBoxYesNo),
              kButtonYes);

    ScriptedUserMessages scripted;
    scripted.Answer(kButtonNo);
    SetUserMessages(&scripted);
    EXPECT_EQ(&GetUserMessages(), &scripted);
    EXPECT_EQ(GetUserMessages().Show(nullptr, "Tonarch", "Proceed?", kMessageBoxYesNo), kButtonNo);
    SetUserMessages(nullptr);
    EXPECT_EQ(&GetUserMessages(), &console);
}

TEST(ScriptedUserMessages, AnswersInOrderAndRecordsEveryBox) {
    ScriptedUserMessages messages;
    messages.Answer(kButtonYes);
    messages.Answer(kButtonCancel);
    EXPECT_EQ(messages.Show(nullptr, "Tonarch", "first", kMessageBoxYesNo), kButtonYes);
    EXPECT_EQ(messages.Show(nullptr, "Tonarch", "second", kMessageBoxYesNoCancel), kButtonCancel);
    EXPECT_FALSE(messages.Unexpected());
    EXPECT_EQ(messages.UnusedAnswers(), 0u);

    // The script has run out: recorded as unexpected, answered without agreeing to anything.
    EXPECT_EQ(messages.Show(nullptr, "Tonarch", "third", kMessageBoxYesNo), kButtonCancel);
    EXPECT_EQ(messages.Show(nullptr, "Tonarch", "fourth", kMessageBoxIconExclamation), kButtonOk);
    EXPECT_TRUE(messages.Unexpected());

    const auto shown = messages.Shown();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].caption, "Tonarch");
    EXPECT_EQ(shown[1].text, "second");
    EXPECT_EQ(shown[1].type, kMessageBoxYesNoCancel);
    EXPECT_EQ(shown[3].type, kMessageBoxIconExclamation);
}

TEST(ScriptedUserMessages, HandsEachAnswerToExactlyOneBoxAcrossThreads) {
    constexpr int kThreads = 4;
    constexpr int kBoxesEach = 50;
    ScriptedUserMessages messages;
    for (int i = 0; i < kThreads * kBoxesEach; ++i) {
        messages.Answer(i % 2 == 0 ? kButtonYes : kButtonNo);
    }
    std::atomic<int> yes{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kBoxesEach; ++i) {
                if (messages.Show(nullptr, "Tonarch", "?", kMessageBoxYesNo) == kButtonYes) {
                    ++yes;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(yes.load(), kThreads * kBoxesEach / 2);
    EXPECT_EQ(messages.Shown().size(), static_cast<std::size_t>(kThreads * kBoxesEach));
    EXPECT_FALSE(messages.Unexpected());
}

}  // namespace
}  // namespace tonarch
