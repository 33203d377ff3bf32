#include <cstring>
#include <fstream>
#include <iterator>

#include "MidiPortFixture.h"
#include "platform/settings/SettingsStore.h"
#include "services/TraceKey.h"
#include "support/ScratchFolder.h"

namespace tonarch {
namespace {

TEST_F(MidiPortTest, SysExUpToTheBufferSizeIsSentAndLargerIsRefused) {
    auto port = ConnectedPort();
    const auto largest = SysEx(1024);
    EXPECT_TRUE(port->Send(largest.data(), largest.size()));
    const auto tooLarge = SysEx(1025);
    EXPECT_FALSE(port->Send(tooLarge.data(), tooLarge.size()));
    EXPECT_FALSE(LogLinesContaining("Cannot send messages larger than preconfigured size").empty());
    EXPECT_FALSE(port->Send(largest.data(), 0));
    EXPECT_FALSE(port->Send(nullptr, 10));
    Settle(*port);
    EXPECT_EQ(Wire(), std::vector<std::vector<std::uint8_t>>{largest});
    EXPECT_EQ(port->sent, std::vector<std::vector<std::uint8_t>>{largest});
}

TEST_F(MidiPortTest, SendFailsCleanlyWhenTheDriverRefusesOrTheOutputIsClosed) {
    auto port = ConnectedPort();
    VirtualMidiFaults faults;
    faults.failSends = 1;
    module->SetFaults(faults);
    const auto message = SysEx(20);
    EXPECT_FALSE(port->Send(message.data(), message.size()));
    EXPECT_FALSE(LogLinesContaining("Failed to send output buffer (0x43 ").empty());
    EXPECT_TRUE(port->Send(message.data(), message.size()));  // the buffer went back to the pool
    port->ClosePort();
    EXPECT_FALSE(port->Send(message.data(), message.size()));
    EXPECT_FALSE(port->Send(0x90));
    EXPECT_FALSE(port->SendClock());
}

TEST_F(MidiPortTest, LongSysExArrivesInConsecutiveBuffersAndJoinedMessagesInOne) {
    auto port = ConnectedPort();
    const auto longMessage = SysEx(2500, 0x33);
    module->Deliver(longMessage);
    module->DeliverTogether({SysEx(7, 0x44), SysEx(9, 0x55)});
    Settle(*port);
    ASSERT_EQ(port->received.size(), 4u);
    std::vector<std::uint8_t> joined;
    for (std::size_t i = 0; i < 3; ++i) {
        joined.insert(joined.end(), port->received[i].begin(), port->received[i].end());
    }
    EXPECT_EQ(joined, longMessage);
    auto both = SysEx(7, 0x44);
    const auto second = SysEx(9, 0x55);
    both.insert(both.end(), second.begin(), second.end());
    EXPECT_EQ(port->received[3], both);
    // Every buffer went back to the driver.
    EXPECT_EQ(module->QueuedInputBuffers(), 10u);
}

TEST_F(MidiPortTest, InputErrorBuffersComeThroughTheErrorQueue) {
    auto port = ConnectedPort();
    module->DeliverError(SysEx(30));
    Settle(*port);
    ASSERT_EQ(port->receivedErrors.size(), 1u);
    EXPECT_EQ(port->receivedErrors[0], SysEx(30));
    EXPECT_EQ(module->QueuedInputBuffers(), 10u);
}

// The counts of the buffer state line: input free, data queue, error queue, input in use,
// output free, output in use.
std::vector<int> StateCounts(const std::string& line) {
    std::vector<int> counts;
    for (const char* label :
         {"Input Free: ", "InDataQ: ", "InErrorQ: ", "InUse: ", "Output Free: "}) {
        const auto at = line.find(label);
        counts.push_back(at == std::string::npos ? -1
                                                 : std::stoi(line.substr(at + std::strlen(label))));
    }
    const auto lastInUse = line.rfind("InUse: ");
    counts.push_back(std::stoi(line.substr(lastInUse + 7)));
    return counts;
}

TEST_F(MidiPortTest, BufferStateCountsFollowOpenSendReceiveAndClose) {
    auto port = ConnectedPort();
    auto lines = LogLinesContaining("MIDI State: Buffer Prepare and Add");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(StateCounts(lines.back()), (std::vector<int>{10, 0, 0, 10, 20, 0}));

    const auto message = SysEx(16);
    ASSERT_TRUE(port->Send(message.data(), message.size()));
    lines = LogLinesContaining("MIDI State: Sent outgoing message");
    EXPECT_EQ(StateCounts(lines.back()), (std::vector<int>{10, 0, 0, 10, 19, 1}));
    module->Flush();
    lines = LogLinesContaining("MIDI State: Outgoing MIDI message complete");
    EXPECT_EQ(StateCounts(lines.back()), (std::vector<int>{10, 0, 0, 10, 20, 0}));

    module->Deliver(SysEx(16));
    module->Flush();
    lines = LogLinesContaining("MIDI State: Receive input");
    // Logged as the buffer leaves the driver, before it joins the data queue.
    EXPECT_EQ(StateCounts(lines.back()), (std::vector<int>{10, 0, 0, 9, 20, 0}));
    port->Window().DispatchPending();
    lines = LogLinesContaining("MIDI State: Buffer Prepare and Add");
    EXPECT_EQ(StateCounts(lines.back()), (std::vector<int>{10, 0, 0, 10, 20, 0}));

    port->ClosePort();
    ASSERT_TRUE(port->OpenPort(0, 0, 1000));
    lines = LogLinesContaining("MIDI State: Buffer Prepare and Add");
    // Reset returned the ten queued buffers into the data queue, which the close dropped; the
    // new open makes fresh buffers, so nothing is lost or counted twice.
    EXPECT_EQ(StateCounts(lines.back()), (std::vector<int>{0, 0, 0, 10, 20, 0}));
}

struct SenderCase {
    const char* log;
    std::function<bool(MidiPort&)> send;
    std::vector<std::uint8_t> bytes;
};

TEST_F(MidiPortTest, ShortSendersPutExactBytesOnTheWireAndLogTheirCall) {
    auto port = ConnectedPort();
    const std::vector<SenderCase> cases = {
        {"MidiPort::SendNoteOff(1, 200, 64)",
         [](MidiPort& p) { return p.SendNoteOff(1, 200, 64); },
         {0x81, 0x48, 0x40}},
        {"MidiPort::SendNoteOn(15, 60, 127)",
         [](MidiPort& p) { return p.SendNoteOn(15, 60, 127); },
         {0x9F, 0x3C, 0x7F}},
        {"MidiPort::SendAfterTouch(2, 60, 255)",
         [](MidiPort& p) { return p.SendAfterTouch(2, 60, 255); },
         {0xA2, 0x3C, 0x7F}},
        {"MidiPort::SendControlChange(0, 7, 100)",
         [](MidiPort& p) { return p.SendControlChange(0, 7, 100); },
         {0xB0, 0x07, 0x64}},
        {"MidiPort::SendProgramChange(3, 130)",
         [](MidiPort& p) { return p.SendProgramChange(3, 130); },
         {0xC3, 0x02}},
        {"MidiPort::SendChannelPressure(4, 90)",
         [](MidiPort& p) { return p.SendChannelPressure(4, 90); },
         {0xD4, 0x5A}},
        {"MidiPort::SendPitchWheel(0, 8192)",
         [](MidiPort& p) { return p.SendPitchWheel(0, 8192); },
         {0xE0, 0x00, 0x40}},
        {"MidiPort::SendSongPosition(16383)",
         [](MidiPort& p) { return p.SendSongPosition(16383); },
         {0xF2, 0x7F, 0x7F}},
        {"MidiPort::SendTuneSelect(5)",
         [](MidiPort& p) { return p.SendTuneSelect(5); },
         {0xF3, 0x05}},
        {"MidiPort::SendTuneRequest()", [](MidiPort& p) { return p.SendTuneRequest(); }, {0xF6}},
        {"MidiPort::SendClock()", [](MidiPort& p) { return p.SendClock(); }, {0xF8}},
        {"MidiPort::SendStart()", [](MidiPort& p) { return p.SendStart(); }, {0xFA}},
        {"MidiPort::SendContinue()", [](MidiPort& p) { return p.SendContinue(); }, {0xFB}},
        {"MidiPort::SendStop()", [](MidiPort& p) { return p.SendStop(); }, {0xFC}},
        {"MidiPort::SendActiveSensing()",
         [](MidiPort& p) { return p.SendActiveSensing(); },
         {0xFE}},
        {"MidiPort::SendReset()", [](MidiPort& p) { return p.SendReset(); }, {0xFF}},
        // A channel beyond 15 must not change the kind of message.
        {"MidiPort::SendNoteOff(17, 60, 0)",
         [](MidiPort& p) { return p.SendNoteOff(17, 60, 0); },
         {0x81, 0x3C, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.log);
        EXPECT_TRUE(c.send(*port));
        module->Flush();
        const auto onWire = Wire();
        ASSERT_FALSE(onWire.empty());
        EXPECT_EQ(onWire.back(), c.bytes);
        EXPECT_FALSE(LogLinesContaining(std::string("LEVEL 9: ") + c.log).empty());
    }
    EXPECT_FALSE(LogLinesContaining("LEVEL 4: MIDI_NOTE_ON Port:A chan:15 Key:60 Vel:127").empty());
}

std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST_F(MidiPortTest, DumpFilesHoldExactlyTheBytesSentAndReceived) {
    ScratchFolder folder;
    const auto inPath = folder.Path() / "in.bin";
    const auto outPath = folder.Path() / "out.bin";
    {
        std::ofstream stale(inPath);
        stale << "from an earlier run";
    }
    auto& settings = GetSettingsStore();
    settings.Write(kTraceKey, "TonarchDumpIn", SettingValue::Text(inPath.string()));
    settings.Write(kTraceKey, "TonarchDumpOut", SettingValue::Text(outPath.string()));
    auto port = ConnectedPort();
    settings.DeleteValue(kTraceKey, "TonarchDumpIn");
    settings.DeleteValue(kTraceKey, "TonarchDumpOut");

    const auto first = SysEx(10, 0x01);
    const auto second = SysEx(1024, 0x02);
    ASSERT_TRUE(port->Send(first.data(), first.size()));
    ASSERT_TRUE(port->Send(second.data(), second.size()));
    ASSERT_TRUE(port->SendClock());  // short messages are not dumped
    const auto incoming = SysEx(1500, 0x03);
    module->Deliver(incoming);
    Settle(*port);

    auto expectedOut = first;
    expectedOut.insert(expectedOut.end(), second.begin(), second.end());
    EXPECT_EQ(FileBytes(outPath), expectedOut);
    EXPECT_EQ(FileBytes(inPath), incoming);

    // Another port neither wipes nor writes the module's dump files.
    auto other = MakePort(false);
    EXPECT_EQ(FileBytes(inPath), incoming);
}

}  // namespace
}  // namespace tonarch
