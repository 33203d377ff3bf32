#include "MidiPortFixture.h"

namespace tonarch {
namespace {

struct ConnectCase {
    const char* name;
    int input;
    int output;
    VirtualMidiFaults faults;
    bool connects;
};

VirtualMidiFaults RefuseInput() {
    VirtualMidiFaults faults;
    faults.refuseInputOpen = kMidiAllocated;
    return faults;
}

VirtualMidiFaults RefuseOutput() {
    VirtualMidiFaults faults;
    faults.refuseOutputOpen = kMidiAllocated;
    return faults;
}

VirtualMidiFaults Silent() {
    VirtualMidiFaults faults;
    faults.neverReportOpen = true;
    return faults;
}

VirtualMidiFaults SlowOpen(std::uint32_t ms) {
    VirtualMidiFaults faults;
    faults.openDelayMs = ms;
    return faults;
}

// The timer's message was queued before the open reports came: the pair has connected all the
// same, and its connect notification follows to stop the timer.
TEST_F(MidiPortTest, ATimerThatFiredJustBeforeTheConnectionIsIgnored) {
    module->SetFaults(SlowOpen(1050));
    auto port = MakePort();
    ASSERT_TRUE(port->OpenPort(0, 0, 1000));
    clock.Advance(1000);
    ASSERT_EQ(port->Window().QueuedCount(), 1u);  // the timer's message
    clock.Advance(50);
    Settle(*port);
    EXPECT_TRUE(port->IsConnected());
    EXPECT_TRUE(port->IsInputOpen());
    EXPECT_TRUE(port->IsOutputOpen());
    EXPECT_EQ(port->events, std::vector<std::string>{"connect"});
    EXPECT_TRUE(messages.Shown().empty());
    EXPECT_FALSE(port->ConnectTimerRunning());
}

// Each case opens the pair, then waits (in clock time) past the connect time-out: the pair
// either connects and stays open, or is closed with the time-out message.
TEST_F(MidiPortTest, ConnectsExactlyWhenEveryRequestedDeviceReportsOpen) {
    const std::vector<ConnectCase> cases = {
        {"both devices", 0, 0, {}, true},
        {"output only", -1, 0, {}, true},
        {"input only", 0, -1, {}, true},
        {"no device", -1, -1, {}, false},
        {"input refused", 0, 0, RefuseInput(), false},
        {"output refused", 0, 0, RefuseOutput(), false},
        {"devices never report open", 0, 0, Silent(), false},
        {"open reported in time", 0, 0, SlowOpen(900), true},
        {"open reported too late", 0, 0, SlowOpen(1100), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        module->SetFaults(c.faults);
        ScriptedUserMessages boxes;
        SetUserMessages(&boxes);
        auto port = MakePort();
        EXPECT_TRUE(port->OpenPort(c.input, c.output, 1000));
        for (int round = 0; round < 15; ++round) {
            port->PumpMessages();  // 100 ms of clock time each when nothing comes
        }
        EXPECT_EQ(port->IsConnected(), c.connects);
        const auto shown = boxes.Shown();
        if (c.connects) {
            EXPECT_EQ(port->events, std::vector<std::string>{"connect"});
            EXPECT_TRUE(shown.empty());
        } else {
            // Closing returns the queued input buffers, whose notifications then find the
            // queue emptied: nothing but those may have come.
            for (const auto& event : port->events) {
                EXPECT_EQ(event, "message");
            }
            EXPECT_TRUE(port->received.empty());
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, "Device not responding");
            EXPECT_EQ(shown[0].caption, "Tonarch");
            EXPECT_FALSE(port->IsInputOpen());
            EXPECT_FALSE(port->IsOutputOpen());
        }
        port.reset();
        module->SetFaults({});
    }
}

TEST_F(MidiPortTest, TimeOutOfTheOtherPortNamesTheControllerOrBPort) {
    module->SetFaults(Silent());
    auto port = MakePort(false);
    ASSERT_TRUE(port->OpenPort(0, 0, 500));
    for (int round = 0; round < 6; ++round) {
        port->PumpMessages();
    }
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, "The controller or B port is not responding");
    EXPECT_FALSE(LogLinesContaining("WARNING: The controller or B port is not responding").empty());
}

TEST_F(MidiPortTest, SetUpFailuresCloseThePortAndReturnFalse) {
    VirtualMidiFaults addBuffer;
    addBuffer.failAddBuffers = 1;
    VirtualMidiFaults start;
    start.startError = kMidiNotEnabled;
    VirtualMidiFaults reset;
    reset.outputResetError = kMidiError;
    const std::vector<std::pair<VirtualMidiFaults, const char*>> cases = {
        {addBuffer, "Failed to prepare MIDI input Port buffer (0x7 "},
        {start, "Failed to start MIDI input Port (0x3 "},
        {reset, "Failed to reset MIDI output Port (0x1 "},
    };
    for (const auto& [faults, warning] : cases) {
        SCOPED_TRACE(warning);
        module->SetFaults(faults);
        auto port = MakePort();
        EXPECT_FALSE(port->OpenPort(0, 0, 1000));
        EXPECT_FALSE(port->IsInputOpen());
        EXPECT_FALSE(port->IsOutputOpen());
        EXPECT_FALSE(LogLinesContaining(warning).empty());
        clock.Advance(2000);
        EXPECT_TRUE(port->PumpMessages());
        EXPECT_TRUE(messages.Shown().empty());  // no connect timer left behind
    }
}

TEST_F(MidiPortTest, EventsArriveOnTheCreatingThreadInOrderAndStopWithThePort) {
    auto port = ConnectedPort();
    module->Deliver({0x90, 60, 100});
    module->Deliver(SysEx(8));
    module->Deliver({0x80, 60, 0});
    module->DeliverError({0xB0, 0x90, 0x01});
    module->UnplugInput();
    Settle(*port);
    EXPECT_EQ(port->events, (std::vector<std::string>{"connect", "short", "message", "short",
                                                      "short error", "disconnect"}));
    for (const auto& thread : port->threads) {
        EXPECT_EQ(thread, std::this_thread::get_id());
    }
    EXPECT_FALSE(port->IsConnected());

    // Data reported after the port is gone reaches nobody.
    module->Deliver({0x90, 61, 100});
    port.reset();
    module->Flush();
}

TEST_F(MidiPortTest, CloseAndReopen) {
    auto port = ConnectedPort();
    module->Deliver(SysEx(12));
    module->Flush();  // notification 1 is posted but not yet dispatched
    EXPECT_TRUE(port->ClosePort());
    port->Window().DispatchPending();
    EXPECT_TRUE(port->received.empty());  // the data queue was emptied by the close
    EXPECT_EQ(port->events.back(), "disconnect");

    EXPECT_TRUE(port->OpenPort(0, 0, 1000));
    Settle(*port);
    EXPECT_TRUE(port->IsConnected());
    EXPECT_EQ(port->events.back(), "connect");
    module->Deliver(SysEx(12));
    Settle(*port);
    ASSERT_EQ(port->received.size(), 1u);
    EXPECT_EQ(port->received[0], SysEx(12));
}

TEST_F(MidiPortTest, SimulatedConnectAndDisconnectComeThroughTheWindow) {
    auto port = MakePort();
    port->SimulateConnect();
    port->SimulateDisconnect();
    EXPECT_TRUE(port->events.empty());
    EXPECT_TRUE(port->PumpMessages());
    EXPECT_EQ(port->events, (std::vector<std::string>{"connect", "disconnect"}));
}

}  // namespace
}  // namespace tonarch
