/*
 * Tests that ShowMessage shows the string-table text for its number under the caption "Tonarch",
 * returns the button that the scripted boxes answer in queue order, and logs the text as a WARNING
 * only when asked.
 */
#include <gtest/gtest.h>

#include "platform/UserMessages.h"
#include "services/LogHub.h"
#include "services/ShowMessage.h"

namespace tonarch {
namespace {

TEST(ShowMessage, ShowsTheStringTableTextAndLogsItWhenAsked) {
    ScriptedUserMessages boxes;
    boxes.Answer(kButtonOk);
    boxes.Answer(kButtonNo);
    SetUserMessages(&boxes);
    EXPECT_EQ(ShowMessage(nullptr, kMessageBoxOk, true, 238), kButtonOk);
    EXPECT_EQ(ShowMessage(nullptr, kMessageBoxYesNo | kMessageBoxIconExclamation, false, 152),
              kButtonNo);
    // This is cleared before boxes goes out of scope, so later code cannot reach it.
    SetUserMessages(nullptr);

    const auto shown = boxes.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].caption, "Tonarch");
    EXPECT_EQ(shown[0].text, "Device not responding");
    EXPECT_EQ(shown[1].type, kMessageBoxYesNo | kMessageBoxIconExclamation);

    int logged = 0;
    for (const auto& line : GetLogHub().PendingLines()) {
        logged += line.find("WARNING: Device not responding") != std::string::npos;
        // Text 152 contains "not responding" and "controller"; its call passed false, so no logged
        // line may hold both.
        EXPECT_EQ(line.find("not responding") != std::string::npos &&
                      line.find("controller") != std::string::npos,
                  false);
    }
    EXPECT_EQ(logged, 1);
}

}  // namespace
}  // namespace tonarch
