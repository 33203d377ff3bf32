// Runs against a real JACK server: scripts/with-jackd.sh starts a private one around this
// program. Waits here are real, bounded, and only for the server's traffic.

#include <RtMidi.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "midi/MidiDevice.h"
#include "midi/RtMidiBackend.h"

namespace tonarch {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr auto kServerPatience = std::chrono::seconds(10);
constexpr auto kJackSettleTime = std::chrono::milliseconds(100);

// Keeps every report a device makes (with the bytes of returned buffers) and lets the test wait
// for the ones it expects.
class ReportLog : public MidiDeviceCallback {
public:
    struct Entry {
        MidiReport report;
        std::uint32_t shortMessage;
        MidiHeader* header;
        Bytes bytes;
    };

    void OnMidiReport(MidiReport report, std::uint32_t shortMessage, MidiHeader* header) override {
        Entry entry{report, shortMessage, header, {}};
        if (report == MidiReport::LongData && header != nullptr) {
            entry.bytes.assign(header->data, header->data + header->bytesRecorded);
        }
        {
            std::lock_guard<std::mutex> guard(mutex_);
            entries_.push_back(std::move(entry));
        }
        changed_.notify_all();
    }

    // Waits until count reports of this kind are kept; false when the server took too long.
    bool WaitFor(MidiReport report, std::size_t count = 1) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, kServerPatience,
                                 [&] { return CountLocked(report) >= count; });
    }

    // The kinds of the kept reports, in the order they came.
    std::vector<MidiReport> Kinds() {
        std::lock_guard<std::mutex> guard(mutex_);
        std::vector<MidiReport> kinds;
        for (const auto& entry : entries_) {
            kinds.push_back(entry.report);
        }
        return kinds;
    }

    // Removes and returns the kept reports of this kind.
    std::vector<Entry> Take(MidiReport report) {
        std::lock_guard<std::mutex> guard(mutex_);
        std::vector<Entry> taken;
        std::vector<Entry> kept;
        for (auto& entry : entries_) {
            (entry.report == report ? taken : kept).push_back(std::move(entry));
        }
        entries_ = std::move(kept);
        return taken;
    }

private:
    std::size_t CountLocked(MidiReport report) const {
        std::size_t count = 0;
        for (const auto& entry : entries_) {
            count += entry.report == report ? 1 : 0;
        }
        return count;
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Entry> entries_;
};

// What the peer sends back: a SysEx of the same length with other bytes, or a program change
// on channel 2 carrying the first data byte of a short message.
Bytes AnswerTo(const Bytes& message) {
    if (message.size() >= 2 && message.front() == 0xF0 && message.back() == 0xF7) {
        Bytes answer = message;
        for (std::size_t i = 1; i + 1 < answer.size(); ++i) {
            answer[i] = static_cast<std::uint8_t>((answer[i] + 1) & 0x7F);
        }
        return answer;
    }
    return {0xC1, static_cast<std::uint8_t>(message.size() > 1 ? message[1] : 0)};
}

// Another program on the server, written straight against RtMidi: it keeps what it receives and
// answers each message at once.
class AnsweringPeer {
public:
    static constexpr const char* kInputName = "TonarchPeerIn:in";
    static constexpr const char* kOutputName = "TonarchPeerOut:out";

    AnsweringPeer()
        : output_(RtMidi::UNIX_JACK, "TonarchPeerOut"), input_(RtMidi::UNIX_JACK, "TonarchPeerIn") {
        input_.setErrorCallback(&AnsweringPeer::OnError, this);
        output_.setErrorCallback(&AnsweringPeer::OnError, this);
        // RtMidi only warns when its client could not reach the server, and then must not be
        // asked for a port; counting tries the connection once more.
        input_.getPortCount();
        output_.getPortCount();
        if (problems_ != 0) {
            throw std::runtime_error("the peer could not connect to the JACK server");
        }
        input_.ignoreTypes(false, false, false);
        input_.setCallback(&AnsweringPeer::OnMessage, this);
        input_.openVirtualPort("in");
        output_.openVirtualPort("out");
        if (problems_ != 0) {
            throw std::runtime_error("the peer could not create its ports");
        }
    }

    ~AnsweringPeer() {
        // Closed the way the backend closes its JACK ports, around two races in the JACK client
        // library and RtMidi (see LetJackSettle): notices of recent changes first, then a
        // process cycle still running on the output.
        std::this_thread::sleep_for(kJackSettleTime);
        input_.closePort();
        output_.closePort();
        std::this_thread::sleep_for(kJackSettleTime);
    }

    bool WaitForMessages(std::size_t count) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, kServerPatience, [&] { return received_.size() >= count; });
    }

    std::vector<Bytes> Received() {
        std::lock_guard<std::mutex> guard(mutex_);
        return received_;
    }

private:
    static void OnError(RtMidiError::Type /*type*/, const std::string& /*text*/, void* user) {
        ++static_cast<AnsweringPeer*>(user)->problems_;
    }

    static void OnMessage(double /*timeStamp*/, std::vector<unsigned char>* message, void* user) {
        auto* peer = static_cast<AnsweringPeer*>(user);
        const Bytes bytes(message->begin(), message->end());
        const Bytes answer = AnswerTo(bytes);
        peer->output_.sendMessage(answer.data(), answer.size());
        {
            std::lock_guard<std::mutex> guard(peer->mutex_);
            peer->received_.push_back(bytes);
        }
        peer->changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Bytes> received_;
    std::atomic<int> problems_{0};
    // The input goes first, so that no answer is sent through an output already gone.
    RtMidiOut output_;
    RtMidiIn input_;
};

int IndexOf(const std::vector<std::string>& names, const std::string& name) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// A name that ends with ":" + portName: our own clients are all called "Tonarch", and the server
// numbers the later ones ("Tonarch-01").
int IndexOfPort(const std::vector<std::string>& names, const std::string& portName) {
    const std::string suffix = ":" + portName;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        if (name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string Listing(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& name : names) {
        text += "\n  " + name;
    }
    return text.empty() ? " (none)" : text;
}

Bytes SysEx(std::size_t length) {
    Bytes bytes(length, 0);
    bytes.front() = 0xF0;
    for (std::size_t i = 1; i + 1 < length; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i % 0x70);
    }
    bytes.back() = 0xF7;
    return bytes;
}

// Input buffers the way the program queues them: several, each with its own memory.
class InputBuffers {
public:
    static constexpr std::uint32_t kLength = 1024;

    InputBuffers() {
        for (std::size_t i = 0; i < headers_.size(); ++i) {
            headers_[i].data = memory_[i].data();
            headers_[i].bufferLength = kLength;
        }
    }

    void QueueAll(MidiInput& input) {
        for (auto& header : headers_) {
            ASSERT_EQ(input.AddBuffer(&header), kMidiOk);
        }
    }

    std::size_t Count() const { return headers_.size(); }

private:
    std::array<MidiHeader, 4> headers_{};
    std::array<std::array<std::uint8_t, kLength>, 4> memory_{};
};

void ExpectServerAnswers() {
    RtMidiBackend probe(MidiApi::Jack);
    std::unique_ptr<MidiOutput> port;
    ASSERT_NE(probe.OpenVirtualOutput("probe", nullptr, port), kMidiNoDriver)
        << "No JACK server answers: run this program through scripts/with-jackd.sh";
}

class JackRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ExpectServerAnswers());
        peer_ = std::make_unique<AnsweringPeer>();
        backend_ = std::make_unique<RtMidiBackend>(MidiApi::Jack);

        const auto outputs = backend_->OutputNames();
        const int outputIndex = IndexOf(outputs, AnsweringPeer::kInputName);
        ASSERT_GE(outputIndex, 0) << "outputs:" << Listing(outputs);
        ASSERT_EQ(backend_->OpenOutput(outputIndex, &outputLog_, output_), kMidiOk);

        const auto inputs = backend_->InputNames();
        const int inputIndex = IndexOf(inputs, AnsweringPeer::kOutputName);
        ASSERT_GE(inputIndex, 0) << "inputs:" << Listing(inputs);
        ASSERT_EQ(backend_->OpenInput(inputIndex, &inputLog_, input_), kMidiOk);

        ASSERT_TRUE(outputLog_.WaitFor(MidiReport::Open));
        ASSERT_TRUE(inputLog_.WaitFor(MidiReport::Open));
        buffers_.QueueAll(*input_);
        ASSERT_EQ(input_->Start(), kMidiOk);
    }

    std::unique_ptr<AnsweringPeer> peer_;
    std::unique_ptr<RtMidiBackend> backend_;
    ReportLog outputLog_;
    ReportLog inputLog_;
    InputBuffers buffers_;
    std::unique_ptr<MidiOutput> output_;
    std::unique_ptr<MidiInput> input_;
};

TEST_F(JackRoundTrip, SysExGoesOutAndTheAnswerComesBackInTheQueuedBuffers) {
    struct Case {
        std::size_t length;
        std::vector<std::uint32_t> bufferFills;  // the answer spreads over the 1024-byte buffers
    };
    const Case cases[] = {{6, {6}}, {3000, {1024, 1024, 952}}};

    std::size_t sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE("SysEx of " + std::to_string(c.length) + " bytes");
        Bytes message = SysEx(c.length);
        MidiHeader header;
        header.data = message.data();
        header.bufferLength = static_cast<std::uint32_t>(message.size());
        ASSERT_EQ(output_->SendLong(&header), kMidiOk);

        ASSERT_TRUE(outputLog_.WaitFor(MidiReport::Done));
        const auto done = outputLog_.Take(MidiReport::Done);
        ASSERT_EQ(done.size(), 1u);
        EXPECT_EQ(done[0].header, &header);

        ASSERT_TRUE(peer_->WaitForMessages(++sent));
        EXPECT_EQ(peer_->Received().back(), message);

        ASSERT_TRUE(inputLog_.WaitFor(MidiReport::LongData, c.bufferFills.size()))
            << "input messages lost: " << backend_->DroppedInputMessages();
        const auto returned = inputLog_.Take(MidiReport::LongData);
        ASSERT_EQ(returned.size(), c.bufferFills.size());
        Bytes joined;
        for (std::size_t i = 0; i < returned.size(); ++i) {
            EXPECT_EQ(returned[i].bytes.size(), c.bufferFills[i]) << "buffer " << i;
            joined.insert(joined.end(), returned[i].bytes.begin(), returned[i].bytes.end());
            ASSERT_EQ(input_->AddBuffer(returned[i].header), kMidiOk);
        }
        EXPECT_EQ(joined, AnswerTo(message));
    }
    EXPECT_EQ(backend_->DroppedInputMessages(), 0u);
}

TEST_F(JackRoundTrip, ShortMessagesGoOutWithTheirOwnLengthAndComeBackAsPackedWords) {
    struct Case {
        std::uint32_t packed;  // padded with bytes that must not go out
        Bytes wire;
    };
    const Case cases[] = {
        {0xAA643C90, {0x90, 0x3C, 0x64}},  // note on
        {0xAAAA05C0, {0xC0, 0x05}},        // program change
        {0xAAAAAAF6, {0xF6}},              // tune request
    };

    std::size_t sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE("status " + std::to_string(c.wire.front()));
        ASSERT_EQ(output_->SendShort(c.packed), kMidiOk);
        ASSERT_TRUE(peer_->WaitForMessages(++sent));
        EXPECT_EQ(peer_->Received().back(), c.wire);

        ASSERT_TRUE(inputLog_.WaitFor(MidiReport::Data));
        const auto data = inputLog_.Take(MidiReport::Data);
        ASSERT_EQ(data.size(), 1u);
        const Bytes answer = AnswerTo(c.wire);
        EXPECT_EQ(data[0].shortMessage, answer[0] | (static_cast<std::uint32_t>(answer[1]) << 8));
    }
}

TEST_F(JackRoundTrip, ResetReturnsTheUnusedBuffersAndCloseIsTheLastReport) {
    using R = MidiReport;
    ASSERT_EQ(input_->Reset(), kMidiOk);
    // Every buffer came back, empty, before Reset returned.
    EXPECT_EQ(inputLog_.Kinds(),
              (std::vector<R>{R::Open, R::LongData, R::LongData, R::LongData, R::LongData}));
    for (const auto& entry : inputLog_.Take(R::LongData)) {
        EXPECT_EQ(entry.header->bytesRecorded, 0u);
    }
    ASSERT_EQ(input_->Close(), kMidiOk);
    EXPECT_EQ(inputLog_.Kinds(), (std::vector<R>{R::Open, R::Close}));
    EXPECT_EQ(input_->Close(), kMidiInvalidHandle);

    Bytes message = SysEx(8);
    MidiHeader header;
    header.data = message.data();
    header.bufferLength = static_cast<std::uint32_t>(message.size());
    ASSERT_EQ(output_->SendLong(&header), kMidiOk);
    ASSERT_EQ(output_->Close(), kMidiOk);
    // Close waited for the send to go out and be reported.
    EXPECT_EQ(outputLog_.Kinds(), (std::vector<R>{R::Open, R::Done, R::Close}));
    EXPECT_EQ(output_->SendShort(0x90), kMidiInvalidHandle);
}

// The backend's own ports stand in for a device: another instance finds them on the server and
// talks to them like to any other port.
TEST(JackVirtualPorts, AnotherProgramReachesOurVirtualPorts) {
    ASSERT_NO_FATAL_FAILURE(ExpectServerAnswers());
    RtMidiBackend device(MidiApi::Jack);
    RtMidiBackend program(MidiApi::Jack);
    ReportLog deviceInputLog;
    ReportLog deviceOutputLog;
    ReportLog programInputLog;
    ReportLog programOutputLog;
    InputBuffers deviceBuffers;
    InputBuffers programBuffers;

    std::unique_ptr<MidiInput> deviceInput;
    std::unique_ptr<MidiOutput> deviceOutput;
    ASSERT_EQ(device.OpenVirtualInput("device-in", &deviceInputLog, deviceInput), kMidiOk);
    ASSERT_EQ(device.OpenVirtualOutput("device-out", &deviceOutputLog, deviceOutput), kMidiOk);

    const auto outputs = program.OutputNames();
    const auto inputs = program.InputNames();
    const int outputIndex = IndexOfPort(outputs, "device-in");
    const int inputIndex = IndexOfPort(inputs, "device-out");
    ASSERT_GE(outputIndex, 0) << "outputs:" << Listing(outputs);
    ASSERT_GE(inputIndex, 0) << "inputs:" << Listing(inputs);
    std::unique_ptr<MidiOutput> programOutput;
    std::unique_ptr<MidiInput> programInput;
    ASSERT_EQ(program.OpenOutput(outputIndex, &programOutputLog, programOutput), kMidiOk);
    ASSERT_EQ(program.OpenInput(inputIndex, &programInputLog, programInput), kMidiOk);

    for (ReportLog* log :
         {&deviceInputLog, &deviceOutputLog, &programInputLog, &programOutputLog}) {
        ASSERT_TRUE(log->WaitFor(MidiReport::Open));
    }
    deviceBuffers.QueueAll(*deviceInput);
    programBuffers.QueueAll(*programInput);
    ASSERT_EQ(deviceInput->Start(), kMidiOk);
    ASSERT_EQ(programInput->Start(), kMidiOk);

    Bytes request = SysEx(20);
    MidiHeader requestHeader;
    requestHeader.data = request.data();
    requestHeader.bufferLength = static_cast<std::uint32_t>(request.size());
    ASSERT_EQ(programOutput->SendLong(&requestHeader), kMidiOk);
    ASSERT_TRUE(deviceInputLog.WaitFor(MidiReport::LongData));
    EXPECT_EQ(deviceInputLog.Take(MidiReport::LongData).at(0).bytes, request);

    ASSERT_EQ(deviceOutput->SendShort(0x7F3C91), kMidiOk);
    ASSERT_TRUE(programInputLog.WaitFor(MidiReport::Data));
    EXPECT_EQ(programInputLog.Take(MidiReport::Data).at(0).shortMessage, 0x7F3C91u);
}

}  // namespace
}  // namespace tonarch
