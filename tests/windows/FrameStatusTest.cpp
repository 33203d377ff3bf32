#include <gtest/gtest.h>

#include <string>

#include "platform/time/ManualClock.h"
#include "windows/mainpanel/FrameStatus.h"

namespace tonarch {
namespace {

TEST(FrameTitleTest, NameAndConnectionState) {
    struct Case {
        const char* name;
        FrameTitleState state;
        const char* title;
    };
    const Case cases[] = {
        {"default configuration, identified", {"Settings", false, true, false, true}, "Tonarch"},
        {"named configuration, identified", {"Studio", false, true, false, true}, "Tonarch Studio"},
        // Only the exact default name goes unnamed.
        {"default name in lower case", {"settings", false, true, false, true}, "Tonarch settings"},
        {"not identified", {"Settings", false, true, false, false}, "Tonarch -- Not Connected"},
        {"named, not identified",
         {"Studio", false, true, false, false},
         "Tonarch Studio -- Not Connected"},
        // Without ports the connection is not the question.
        {"no ports", {"Settings", false, true, true, false}, "Tonarch -- No MIDI Port Found"},
        {"no ports, named",
         {"Studio", false, true, true, true},
         "Tonarch Studio -- No MIDI Port Found"},
        {"test mode", {"Studio", true, true, true, false}, "Tonarch Studio"},
        {"no document yet", {"Settings", false, false, true, false}, "Tonarch"},
        {"virtual module, identified",
         {"Settings", false, true, false, true, true},
         "Tonarch -- Virtual module"},
        {"virtual module, named, not identified",
         {"Studio", false, true, false, false, true},
         "Tonarch Studio -- Virtual module -- Not Connected"},
        {"virtual module gone",
         {"Settings", false, true, true, false, true},
         "Tonarch -- No MIDI Port Found"},
        // The port is open and the module answered: it is being read, not missing.
        {"reading",
         {"Settings", false, true, false, false, false, true},
         "Tonarch -- Reading the module..."},
        {"reading the virtual module",
         {"Studio", false, true, false, false, true, true},
         "Tonarch Studio -- Virtual module -- Reading the module..."},
        {"identified after reading",
         {"Settings", false, true, false, true, false, true},
         "Tonarch"},
        // A reading flag left over cannot hide a port that is gone.
        {"reading, port gone",
         {"Settings", false, true, true, false, false, true},
         "Tonarch -- No MIDI Port Found"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FrameTitle(c.state), c.title) << c.name;
    }
}

TEST(ConnectionStatusTextTest, SaysWhatTheLinkIsDoing) {
    EXPECT_EQ(ConnectionStatusText(false, false), "Not connected");
    EXPECT_EQ(ConnectionStatusText(false, true), "Reading the module...");
    EXPECT_EQ(ConnectionStatusText(true, false), "Connected");
    EXPECT_EQ(ConnectionStatusText(true, true), "Connected");
}

// The module object's events in the order it sends them, with its state as each is told.
TEST(ModuleReadingWatchTest, TellsAStartingConnectionFromALostOne) {
    ModuleReadingWatch watch;
    EXPECT_FALSE(watch.Reading());
    // The port connected: the module answers and is read.
    watch.OnConnectionStateChanged(true, false);
    EXPECT_TRUE(watch.Reading());
    // Identified.
    watch.OnReadingEnded();
    EXPECT_FALSE(watch.Reading());
    // Lost while identified: told before the state changes, so still "identified".
    watch.OnConnectionStateChanged(true, true);
    EXPECT_FALSE(watch.Reading());
    watch.OnReadingEnded();
    // Connected again and lost part way through the reading: the loss reads like a start, and
    // the disconnection that follows ends the reading.
    watch.OnConnectionStateChanged(true, false);
    watch.OnConnectionStateChanged(true, false);
    EXPECT_TRUE(watch.Reading());
    watch.OnReadingEnded();
    EXPECT_FALSE(watch.Reading());
    // A port closed before the module answered was never read.
    watch.OnConnectionStateChanged(false, false);
    EXPECT_FALSE(watch.Reading());
}

class FrameStatusTest : public ::testing::Test {
protected:
    // The frame's 1 s timer, ticking until at.
    void TickUntil(std::uint32_t at) {
        while (clock.NowMs() - start < at) {
            clock.Advance(1000);
            status.OnTick();
        }
    }

    ManualClock clock;
    std::uint32_t start = clock.NowMs();
    FrameStatus status{clock};
};

TEST_F(FrameStatusTest, StartsReadyAndStaysSo) {
    EXPECT_EQ(status.Text(), "Ready");
    clock.Advance(6000);
    EXPECT_FALSE(status.OnTick());
    EXPECT_EQ(status.Text(), "Ready");
}

TEST_F(FrameStatusTest, AMessageStaysMoreThanFiveSecondsThenGivesWayToReady) {
    // A long SysEx line as the traffic shows it.
    const std::string line = "SysEx: " + std::string(80 * 3, 'F');
    status.SetStatusText(line);
    // The ticks at 1 to 5 s: exactly 5000 ms is not yet more than 5000.
    TickUntil(5000);
    EXPECT_EQ(status.Text(), line);
    clock.Advance(1000);
    EXPECT_TRUE(status.OnTick());
    EXPECT_EQ(status.Text(), "Ready");
}

TEST_F(FrameStatusTest, ReadyComesAtTheFirstTickAfterTheHold) {
    // The text is set between two ticks: 5.3 s later the next tick finds it old.
    clock.Advance(700);
    status.SetStatusText("Volume 100");
    clock.Advance(300);
    for (int tick = 1; tick <= 5; ++tick) {
        EXPECT_FALSE(status.OnTick()) << tick;
        clock.Advance(1000);
    }
    EXPECT_TRUE(status.OnTick());
    EXPECT_EQ(status.Text(), "Ready");
}

TEST_F(FrameStatusTest, ANewMessageRestartsTheHold) {
    status.SetStatusText("first");
    TickUntil(4000);
    status.SetStatusText("second");
    TickUntil(9000);
    EXPECT_EQ(status.Text(), "second");
    TickUntil(10000);
    EXPECT_EQ(status.Text(), "Ready");
}

TEST_F(FrameStatusTest, HoldIsMeasuredAcrossTheWrapOfTheTickCount) {
    ManualClock late(0xFFFFF000u);
    FrameStatus wrapped(late);
    wrapped.SetStatusText("late");
    late.Advance(5000);
    EXPECT_FALSE(wrapped.OnTick());
    late.Advance(1000);
    EXPECT_TRUE(wrapped.OnTick());
}

}  // namespace
}  // namespace tonarch
