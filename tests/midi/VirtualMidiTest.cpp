/*
 * Exercises the in-process virtual MIDI backend and the MidiDevices numbering built on top of it.
 * The fixture adds one pair whose output side feeds received through a receiver callback, while
 * two ReportLog callbacks record what the input and output devices report, from whichever thread
 * the pair uses. Tests call Flush before reading a log so that pending deliveries and reports have
 * been handled, and ManualClock drives delayed events. Faults set on the pair make opens, buffers,
 * starts, sends and resets fail on demand; the last tests cover device numbering across backends
 * and matching stored port names against the current list.
 */
#include <gtest/gtest.h>

#include <array>
#include <mutex>
#include <thread>
#include <vector>

#include "midi/MidiDevices.h"
#include "midi/MidiMessageBytes.h"
#include "midi/VirtualMidiBackend.h"
#include "platform/time/ManualClock.h"

namespace tonarch {
namespace {

// One callback as ReportLog saw it; thread lets a test tell reports made on the device thread from
// those made on its own.
struct Reported {
    MidiReport report;
    std::uint32_t shortMessage;
    // Kept as the pointer so a test can check which queued header came back.
    MidiHeader* header;
    std::vector<std::uint8_t> bytes;  // a returned input buffer's recorded bytes
    std::thread::id thread;
};

class ReportLog : public MidiDeviceCallback {
public:
    // Copies recorded bytes only for long reports, before taking the lock; other reports keep an
    // empty vector. The mutex is needed because the pair's thread calls this while the test thread
    // calls Take.
    void OnMidiReport(MidiReport report, std::uint32_t shortMessage, MidiHeader* header) override {
        std::vector<std::uint8_t> bytes;
        if (header != nullptr &&
            (report == MidiReport::LongData || report == MidiReport::LongError)) {
            bytes.assign(header->data, header->data + header->bytesRecorded);
        }
        std::lock_guard<std::mutex> guard(mutex);
        reports.push_back({report, shortMessage, header, bytes, std::this_thread::get_id()});
    }
    // Hands over everything logged so far and empties the log, so each Take sees only the reports
    // since the one before.
    std::vector<Reported> Take() {
        std::lock_guard<std::mutex> guard(mutex);
        return std::exchange(reports, {});
    }

    std::mutex mutex;
    std::vector<Reported> reports;
};

// One driver buffer as the port arms it.
struct Buffer {
    // The header points into this object's own 1024-byte array and offers all of it, so a Buffer
    // must stay in place once its header is queued.
    Buffer() {
        header.data = data.data();
        header.bufferLength = static_cast<std::uint32_t>(data.size());
    }
    std::array<std::uint8_t, 1024> data{};
    MidiHeader header;
};

// Length counts both framing bytes: SysEx(10) is F0, eight fill bytes, then F7.
std::vector<std::uint8_t> SysEx(std::size_t length, std::uint8_t fill = 0x11) {
    std::vector<std::uint8_t> bytes(length, fill);
    bytes.front() = 0xF0;
    bytes.back() = 0xF7;
    return bytes;
}

class VirtualMidiTest : public ::testing::Test {
protected:
    // Device 0 of the backend is this pair; whatever its output side sends is appended to received
    // under receivedMutex, because the pair's thread delivers it.
    void SetUp() override {
        pair = backend.AddPair("Test Pair");
        pair->SetReceiver([this](const std::vector<std::uint8_t>& message) {
            std::lock_guard<std::mutex> guard(receivedMutex);
            received.push_back(message);
        });
    }

    // Opens both sides of device 0 and consumes the single Open report each side makes, so tests
    // start from empty logs.
    void OpenBoth() {
        ASSERT_EQ(backend.OpenInput(0, &inputLog, input), kMidiOk);
        ASSERT_EQ(backend.OpenOutput(0, &outputLog, output), kMidiOk);
        pair->Flush();
        ASSERT_EQ(inputLog.Take().size(), 1u);
        ASSERT_EQ(outputLog.Take().size(), 1u);
    }

    // Queues every buffer before starting, so the input fills them in the order they were added.
    void QueueAndStart(std::vector<Buffer>& buffers) {
        for (auto& buffer : buffers) {
            ASSERT_EQ(input->AddBuffer(&buffer.header), kMidiOk);
        }
        ASSERT_EQ(input->Start(), kMidiOk);
    }

    // Declared first so they outlive the pair's thread, which may still deliver at tear-down.
    std::mutex receivedMutex;
    std::vector<std::vector<std::uint8_t>> received;
    ManualClock clock;
    // Built from clock, so clock is declared before it; the pair's timed events follow this clock,
    // not real time.
    VirtualMidiBackend backend{clock};
    std::shared_ptr<VirtualMidiPair> pair;
    ReportLog inputLog;
    ReportLog outputLog;
    std::unique_ptr<MidiInput> input;
    std::unique_ptr<MidiOutput> output;
};

TEST_F(VirtualMidiTest, OpenAndCloseAreReportedFromTheDeviceThread) {
    ASSERT_EQ(backend.OpenInput(0, &inputLog, input), kMidiOk);
    ASSERT_EQ(backend.OpenOutput(0, &outputLog, output), kMidiOk);
    std::unique_ptr<MidiInput> second;
    // A second open of an input that is already open is refused with kMidiAllocated.
    EXPECT_EQ(backend.OpenInput(0, &inputLog, second), kMidiAllocated);
    pair->Flush();
    for (auto* log : {&inputLog, &outputLog}) {
        const auto reports = log->Take();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].report, MidiReport::Open);
        // Open is reported after Flush, from a thread other than the test's.
        EXPECT_NE(reports[0].thread, std::this_thread::get_id());
    }

    EXPECT_EQ(input->Close(), kMidiOk);
    EXPECT_EQ(output->Close(), kMidiOk);
    // Close has reported before it returned.
    EXPECT_EQ(inputLog.Take().at(0).report, MidiReport::Close);
    EXPECT_EQ(outputLog.Take().at(0).report, MidiReport::Close);
    // After Close the output handle refuses sends, and input delivered to the pair reaches no log.
    EXPECT_EQ(output->SendShort(0x90), kMidiInvalidHandle);
    pair->Deliver({0x90, 60, 100});
    pair->Flush();
    EXPECT_TRUE(inputLog.Take().empty());
    EXPECT_FALSE(pair->InputOpen());
}

TEST_F(VirtualMidiTest, ShortMessagesLeaveAsTheBytesTheirStatusRequires) {
    OpenBoth();
    // The low byte of the packed word is the status, and the status decides how many data bytes go
    // out: 0x7F05C3 sends only C3 05 and leaves 7F behind, 0x0040E1 sends E1 40 00, and F8 sends
    // one byte.
    const std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> cases = {
        {0x7F3C90, {0x90, 0x3C, 0x7F}},
        {0x7F05C3, {0xC3, 0x05}},
        {0x4012D0, {0xD0, 0x12}},
        {0x0040E1, {0xE1, 0x40, 0x00}},
        {0x0001F3, {0xF3, 0x01}},
        {0x3412F2, {0xF2, 0x12, 0x34}},
        {0x0000F8, {0xF8}},
        {0x0000FE, {0xFE}},
    };
    for (const auto& [packed, bytes] : cases) {
        EXPECT_EQ(output->SendShort(packed), kMidiOk);
    }
    // 0x40 is no status byte and F0 opens a SysEx, so SendShort refuses both and sends nothing.
    EXPECT_EQ(output->SendShort(0x40), kMidiInvalidParam);
    EXPECT_EQ(output->SendShort(0xF0), kMidiInvalidParam);
    pair->Flush();
    ASSERT_EQ(received.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(received[i], cases[i].second) << i;
    }
}

TEST_F(VirtualMidiTest, LongMessageIsSentInOrderAndReportedDone) {
    OpenBoth();
    Buffer buffer;
    const auto message = SysEx(300);
    std::copy(message.begin(), message.end(), buffer.data.begin());
    buffer.header.bufferLength = static_cast<std::uint32_t>(message.size());
    // The real-time bytes on either side check that the long message keeps its place in order, so
    // received[1] must be the whole 300-byte SysEx.
    EXPECT_EQ(output->SendShort(0xF8), kMidiOk);
    EXPECT_EQ(output->SendLong(&buffer.header), kMidiOk);
    EXPECT_EQ(output->SendShort(0xFA), kMidiOk);
    EXPECT_EQ(output->Reset(), kMidiOk);  // returns once everything went out
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[1], message);
    const auto reports = outputLog.Take();
    ASSERT_EQ(reports.size(), 1u);
    // Only the long send is reported back, as Done with the caller's own header; short sends make
    // no report.
    EXPECT_EQ(reports[0].report, MidiReport::Done);
    EXPECT_EQ(reports[0].header, &buffer.header);

    MidiHeader empty;
    // A header with nothing set is refused just like nullptr.
    EXPECT_EQ(output->SendLong(&empty), kMidiInvalidParam);
    EXPECT_EQ(output->SendLong(nullptr), kMidiInvalidParam);
}

TEST_F(VirtualMidiTest, IncomingDataFillsQueuedBuffersOnceStarted) {
    OpenBoth();
    std::vector<Buffer> buffers(4);
    for (auto& buffer : buffers) {
        ASSERT_EQ(input->AddBuffer(&buffer.header), kMidiOk);
    }
    pair->Deliver(SysEx(10));  // not started yet: dropped, as a driver drops it
    pair->Flush();
    ASSERT_EQ(input->Start(), kMidiOk);
    pair->Deliver({0xB2, 7, 100});
    pair->Deliver(SysEx(2500));  // longer than a buffer: continues in the next ones
    pair->Flush();

    const auto reports = inputLog.Take();
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports[0].report, MidiReport::Data);
    EXPECT_EQ(reports[0].shortMessage, PackShortMessage(0xB2, 7, 100));
    // 2500 bytes spread over 1024-byte buffers as 1024 + 1024 + 452, leaving the fourth buffer
    // queued; the SysEx(10) sent before Start is the one dropped message.
    const std::array<std::size_t, 3> lengths = {1024, 1024, 452};
    std::vector<std::uint8_t> joined;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        EXPECT_EQ(reports[i + 1].report, MidiReport::LongData);
        EXPECT_EQ(reports[i + 1].bytes.size(), lengths[i]);
        joined.insert(joined.end(), reports[i + 1].bytes.begin(), reports[i + 1].bytes.end());
    }
    EXPECT_EQ(joined, SysEx(2500));
    EXPECT_EQ(pair->QueuedInputBuffers(), 1u);
    EXPECT_EQ(pair->DroppedInputMessages(), 1u);
}

TEST_F(VirtualMidiTest, SplitAndJoinedDeliveries) {
    OpenBoth();
    VirtualMidiFaults faults;
    // With splitSysExAt 100, the 250-byte SysEx comes back in three reports of 100, 100 and 50
    // bytes.
    faults.splitSysExAt = 100;
    pair->SetFaults(faults);
    std::vector<Buffer> buffers(5);
    QueueAndStart(buffers);

    pair->Deliver(SysEx(250));
    // Two SysEx handed over in one delivery come back joined in a single buffer.
    pair->DeliverTogether({SysEx(6, 0x22), SysEx(9, 0x33)});
    pair->Flush();
    const auto reports = inputLog.Take();
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports[0].bytes.size(), 100u);
    EXPECT_EQ(reports[1].bytes.size(), 100u);
    EXPECT_EQ(reports[2].bytes.size(), 50u);
    auto together = SysEx(6, 0x22);
    const auto second = SysEx(9, 0x33);
    together.insert(together.end(), second.begin(), second.end());
    EXPECT_EQ(reports[3].bytes, together);
}

TEST_F(VirtualMidiTest, MessageWithNoBufferQueuedIsDropped) {
    OpenBoth();
    ASSERT_EQ(input->Start(), kMidiOk);
    // The input is started but has no buffer queued, so the SysEx is counted as dropped and
    // reported to no one.
    pair->Deliver(SysEx(20));
    pair->Flush();
    EXPECT_TRUE(inputLog.Take().empty());
    EXPECT_EQ(pair->DroppedInputMessages(), 1u);
}

TEST_F(VirtualMidiTest, ResetReturnsEveryQueuedBufferBeforeItReturns) {
    OpenBoth();
    std::vector<Buffer> buffers(3);
    QueueAndStart(buffers);
    // Reset returns each queued buffer before it returns, in queue order and empty, and leaves the
    // input stopped.
    EXPECT_EQ(input->Reset(), kMidiOk);
    const auto reports = inputLog.Take();
    ASSERT_EQ(reports.size(), 3u);
    for (std::size_t i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].report, MidiReport::LongData);
        EXPECT_EQ(reports[i].header, &buffers[i].header);
        EXPECT_TRUE(reports[i].bytes.empty());
    }
    EXPECT_FALSE(pair->InputStarted());
}

TEST_F(VirtualMidiTest, InputErrorsAreReportedAsErrors) {
    OpenBoth();
    std::vector<Buffer> buffers(1);
    QueueAndStart(buffers);
    // An erroneous short message is reported as Error with its packed word, 91 80 01 giving
    // 0x018091; an erroneous SysEx is reported as LongError with its bytes in the buffer.
    pair->DeliverError({0x91, 0x80, 0x01});
    pair->DeliverError(SysEx(12));
    pair->Flush();
    const auto reports = inputLog.Take();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].report, MidiReport::Error);
    EXPECT_EQ(reports[0].shortMessage, 0x018091u);
    EXPECT_EQ(reports[1].report, MidiReport::LongError);
    EXPECT_EQ(reports[1].bytes, SysEx(12));
}

TEST_F(VirtualMidiTest, OpenFaults) {
    VirtualMidiFaults faults;
    // refuseInputOpen and refuseOutputOpen make open return the given code and leave the handle
    // empty.
    faults.refuseInputOpen = kMidiAllocated;
    faults.refuseOutputOpen = kMidiNoDriver;
    pair->SetFaults(faults);
    EXPECT_EQ(backend.OpenInput(0, &inputLog, input), kMidiAllocated);
    EXPECT_EQ(backend.OpenOutput(0, &outputLog, output), kMidiNoDriver);
    EXPECT_FALSE(input);
    EXPECT_FALSE(output);

    faults = {};
    // With neverReportOpen the open succeeds but no Open report ever follows.
    faults.neverReportOpen = true;
    pair->SetFaults(faults);
    ASSERT_EQ(backend.OpenInput(0, &inputLog, input), kMidiOk);
    pair->Flush();
    EXPECT_TRUE(inputLog.Take().empty());
    input.reset();  // closing without Close reports nothing

    faults = {};
    // openDelayMs holds back the Open report by clock time: after 249 ms nothing has arrived, and
    // the 250th ms delivers it.
    faults.openDelayMs = 250;
    pair->SetFaults(faults);
    ASSERT_EQ(backend.OpenInput(0, &inputLog, input), kMidiOk);
    pair->Flush();
    EXPECT_TRUE(inputLog.Take().empty());
    clock.Advance(249);
    pair->Flush();
    EXPECT_TRUE(inputLog.Take().empty());
    clock.Advance(1);
    pair->Flush();
    EXPECT_EQ(inputLog.Take().size(), 1u);
}

TEST_F(VirtualMidiTest, OperationFaults) {
    OpenBoth();
    VirtualMidiFaults faults;
    // failAddBuffers and failSends count calls to fail. The first AddBuffer fails with
    // kMidiNoMemory, the first two sends, short or long, fail with kMidiNotReady, and the third
    // succeeds. startError and outputResetError replace the codes Start and Reset return.
    faults.failAddBuffers = 1;
    faults.startError = kMidiNotEnabled;
    faults.failSends = 2;
    faults.outputResetError = kMidiError;
    pair->SetFaults(faults);
    Buffer first;
    Buffer second;
    EXPECT_EQ(input->AddBuffer(&first.header), kMidiNoMemory);
    EXPECT_EQ(input->AddBuffer(&second.header), kMidiOk);
    EXPECT_EQ(input->Start(), kMidiNotEnabled);
    EXPECT_EQ(output->SendShort(0xF8), kMidiNotReady);
    EXPECT_EQ(output->SendLong(&first.header), kMidiNotReady);
    EXPECT_EQ(output->SendShort(0xF8), kMidiOk);
    EXPECT_EQ(output->Reset(), kMidiError);
}

TEST_F(VirtualMidiTest, UnpluggedDeviceReportsCloseOnce) {
    OpenBoth();
    // Unplugging reports Close once per side; the later Close calls succeed without a second
    // report, and the device can be opened again.
    pair->UnplugInput();
    pair->UnplugOutput();
    pair->Flush();
    EXPECT_EQ(inputLog.Take().at(0).report, MidiReport::Close);
    EXPECT_EQ(outputLog.Take().at(0).report, MidiReport::Close);
    EXPECT_EQ(output->SendShort(0xF8), kMidiInvalidHandle);
    EXPECT_EQ(input->Close(), kMidiOk);
    EXPECT_EQ(output->Close(), kMidiOk);
    EXPECT_TRUE(inputLog.Take().empty());
    EXPECT_TRUE(outputLog.Take().empty());
    // The device can be opened again.
    EXPECT_EQ(backend.OpenInput(0, &inputLog, input), kMidiOk);
}

// Devices are numbered backend by backend in the order the backends were added, then pair by pair
// within each: A is 0, B is 1, C is 2. Numbers out of range give an empty name or
// kMidiBadDeviceId.
TEST(MidiDevices, NumbersDevicesAcrossBackendsInTheOrderTheyWereAdded) {
    ManualClock clock;
    MidiDevices devices;
    auto first = std::make_shared<VirtualMidiBackend>(clock);
    auto second = std::make_shared<VirtualMidiBackend>(clock);
    first->AddPair("A");
    second->AddPair("B");
    second->AddPair("C");
    devices.AddBackend(first);
    devices.AddBackend(second);
    EXPECT_EQ(devices.InputNames(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(devices.OutputName(2), "C");
    EXPECT_EQ(devices.InputName(3), "");
    EXPECT_EQ(devices.InputName(-1), "");

    ReportLog log;
    std::unique_ptr<MidiInput> input;
    EXPECT_EQ(devices.OpenInput(3, &log, input), kMidiBadDeviceId);
    EXPECT_EQ(devices.OpenInput(-1, &log, input), kMidiBadDeviceId);
    ASSERT_EQ(devices.OpenInput(2, &log, input), kMidiOk);
    // Device number 2 reaches pair C of the second backend.
    EXPECT_TRUE(second->FindPair("C")->InputOpen());

    // An unknown code gives a fixed text, and a known code gives some text.
    EXPECT_EQ(devices.ErrorText(true, 9999), "Unknown error");
    EXPECT_FALSE(devices.ErrorText(false, kMidiAllocated).empty());
}

// A port remembered by name is found wherever the system numbers it now; the ALSA address at
// the end of a name changes when a device is plugged in again, and identical devices are told
// apart by the number stored with the name.
TEST(MidiDevices, FindsADeviceByItsName) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        const char* name;
        int preferred;
        int found;
    };
    const std::vector<std::string> twoSynths = {"Synth:Synth MIDI 1 28:0", "Through 14:0",
                                                "Synth:Synth MIDI 1 24:0"};
    const Case cases[] = {
        {"moved", {"Other", "Module"}, "Module", 0, 1},
        {"not there", {"Other"}, "Module", 0, -1},
        {"no name", {"Other"}, "", 0, -1},
        {"another address",
         {"Through 14:0", "Synth:Synth MIDI 1 28:0"},
         "Synth:Synth MIDI 1 24:0",
         0,
         1},
        {"the same address first", twoSynths, "Synth:Synth MIDI 1 24:0", 0, 2},
        {"equal names: the stored number", {"USB MIDI", "USB MIDI"}, "USB MIDI", 1, 1},
        {"equal names, stored number elsewhere", {"USB MIDI", "X", "USB MIDI"}, "USB MIDI", 1, 0},
        {"equal keys: the stored number", twoSynths, "Synth:Synth MIDI 1 20:0", 2, 2},
        {"a name that only ends in digits", {"Port 1"}, "Port 2", 0, -1},
        {"a JACK client numbered anew",
         {"Tonarch-01:Other out", "Tonarch-05:Studio out"},
         "Tonarch-02:Studio out",
         0,
         1},
        {"a JACK client numbered for the first time",
         {"Tonarch-03:Studio out"},
         "Tonarch:Studio out",
         0,
         0},
        {"another JACK port of a numbered client",
         {"Tonarch-03:Other out"},
         "Tonarch-02:Studio out",
         0,
         -1},
        {"JACK names are whole",
         {"a2j:Synth [24] (capture): Synth MIDI 1"},
         "a2j:Synth [28] (capture): Synth MIDI 1",
         0,
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FindDeviceByName(c.names, c.name, c.preferred), c.found);
    }
    EXPECT_EQ(WithoutAlsaAddress("Synth:Synth MIDI 1 24:0"), "Synth:Synth MIDI 1");
    EXPECT_EQ(WithoutAlsaAddress("24:0"), "24:0");
    EXPECT_EQ(WithoutAlsaAddress("Synth :0"), "Synth :0");
    EXPECT_EQ(WithoutJackClientNumber("Tonarch-02:Studio out"), "Tonarch:Studio out");
    EXPECT_EQ(WithoutJackClientNumber("a2j:Synth [24] (capture): Synth MIDI 1"),
              "a2j:Synth [24] (capture): Synth MIDI 1");
    EXPECT_EQ(WithoutJackClientNumber("Model-1:Out"), "Model-1:Out");
    EXPECT_EQ(WithoutJackClientNumber("-02:Out"), "-02:Out");
}

// Tests renumber the in-process devices as the system's list changes when devices come and go.
TEST(MidiDevices, APairCanBeMovedRemovedAndBroughtBack) {
    ManualClock clock;
    MidiDevices devices;
    auto backend = std::make_shared<VirtualMidiBackend>(clock);
    auto a = backend->AddPair("A");
    backend->AddPair("B");
    devices.AddBackend(backend);
    backend->PlacePair(a, 1);
    EXPECT_EQ(devices.InputNames(), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(devices.FindOutput("A"), 1);
    backend->RemovePair(a);
    EXPECT_EQ(devices.FindInput("A"), -1);
    backend->PlacePair(a, 0);
    EXPECT_EQ(devices.OutputNames(), (std::vector<std::string>{"A", "B"}));
    backend->PlacePair(a, 99);
    EXPECT_EQ(devices.InputNames(), (std::vector<std::string>{"B", "A"}));
}

}  // namespace
}  // namespace tonarch
