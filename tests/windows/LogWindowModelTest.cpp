// The log window's lines without pixels, and lines from other threads through the hub.
#include <gtest/gtest.h>

#include <thread>

#include "windows/logwindow/LogWindowModel.h"

namespace tonarch {
namespace {

LogListModel Lines() {
    return LogListModel([](std::string_view line) { return static_cast<int>(line.size()) * 6; });
}

TEST(LogWindowModelTest, SplitsAtLineFeedsDropsCarriageReturnsAndSkipsEmptyLines) {
    LogListModel list = Lines();
    list.AddLogText("one\r\ntwo\n\nthree");
    EXPECT_EQ(list.Lines(), (std::deque<std::string>{"one", "two", "three"}));
    list.AddLogText("\n\r\n");
    EXPECT_EQ(list.Lines().size(), 3u);
    // The widest line sets the sideways extent.
    EXPECT_EQ(list.HorizontalExtent(), 5 * 6 + 10);
    EXPECT_EQ(list.ClipboardText(), "one\r\ntwo\r\nthree\r\n");
    list.Clear();
    EXPECT_TRUE(list.Lines().empty());
}

TEST(LogWindowModelTest, KeepsTwoThousandLinesAndFollowsOnlyFromTheLastOne) {
    LogListModel list = Lines();
    for (int i = 1; i <= 2000; ++i) {
        list.AddLogText("line " + std::to_string(i));
    }
    // Nothing was selected by the user: the list followed from the start.
    EXPECT_EQ(list.Selected(), 1999u);
    list.AddLogText("line 2001");
    EXPECT_EQ(list.Lines().size(), 2000u);
    EXPECT_EQ(list.Lines().front(), "line 2");
    EXPECT_EQ(list.Lines().back(), "line 2001");
    EXPECT_EQ(list.Selected(), 1999u);

    // The user looks at an older line: the view stays on it while the oldest lines go.
    list.Select(500);
    list.SetTopRow(490);
    list.AddLogText("line 2002");
    EXPECT_EQ(list.Selected(), 499u);
    EXPECT_EQ(list.Lines()[499], "line 502");
    EXPECT_EQ(list.TopRow(), 489u);
}

TEST(LogWindowModelTest, LinesFromAnotherThreadComeAfterEarlierOnesAtTheNextDrain) {
    LogHub hub;
    LogListModel list = Lines();
    hub.Output("before the window\n");
    int changes = 0;
    LogWindowSink sink(hub, list, [&changes] { ++changes; });
    EXPECT_EQ(list.Lines(), (std::deque<std::string>{"before the window"}));

    hub.Output("first\n");
    std::thread other([&hub] { hub.Output("from another thread\n"); });
    other.join();
    EXPECT_EQ(list.Lines().size(), 2u);
    sink.Drain();
    EXPECT_EQ(list.Lines(),
              (std::deque<std::string>{"before the window", "first", "from another thread"}));
    hub.Output("last\n");
    EXPECT_EQ(list.Lines().back(), "last");
    EXPECT_EQ(changes, 4);
}

TEST(LogWindowModelTest, LevelFieldText) {
    EXPECT_EQ(LevelFromText("9"), 9u);
    EXPECT_EQ(LevelFromText("12"), 12u);
    EXPECT_EQ(LevelFromText(""), 0u);
    EXPECT_EQ(LevelFromText("x"), 0u);
}

}  // namespace
}  // namespace tonarch
