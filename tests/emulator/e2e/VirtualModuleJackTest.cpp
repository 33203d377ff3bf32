// The standalone virtual module on a JACK server, talked to by another RtMidi client. Runs under
// scripts/with-jackd.sh; waits are real, bounded, and only for the server's traffic and the
// program's start.
#include <RtMidi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProgram.h"

namespace {

using Bytes = std::vector<unsigned char>;

constexpr auto kPatience = std::chrono::seconds(10);
constexpr const char* kPortName = "TonarchVM";

int PortEndingWith(RtMidi& midi, const std::string& suffix) {
    const unsigned count = midi.getPortCount();
    for (unsigned i = 0; i < count; ++i) {
        const std::string name = midi.getPortName(i);
        if (name.size() >= suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

struct Inbox {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Bytes> messages;

    static void OnMessage(double, std::vector<unsigned char>* message, void* user) {
        auto* inbox = static_cast<Inbox*>(user);
        {
            std::lock_guard<std::mutex> guard(inbox->mutex);
            inbox->messages.push_back(*message);
        }
        inbox->changed.notify_all();
    }

    bool WaitFor(std::size_t count, std::chrono::milliseconds patience = kPatience) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, patience, [&] { return messages.size() >= count; });
    }
};

// Starts the standalone module on the server and connects another client's ports to it.
class ConnectedPeer {
public:
    explicit ConnectedPeer(const std::string& portName, const std::vector<std::string>& more = {})
        : program_(ProgramLine(portName, more)),
          input_(RtMidi::UNIX_JACK, portName + "PeerIn"),
          output_(RtMidi::UNIX_JACK, portName + "PeerOut") {
        // Up to "ready" and no further: the program prints nothing after it until it ends.
        while (!ready_) {
            const std::string line = program_.Line();
            if (line.empty()) {
                break;
            }
            ready_ = line.find("ready") != std::string::npos;
            startLines_ += ready_ ? "" : line;
        }
        input_.ignoreTypes(false, false, false);
        input_.setCallback(&Inbox::OnMessage, &inbox_);
        const int from = PortEndingWith(input_, portName + " out");
        const int to = PortEndingWith(output_, portName + " in");
        if (!ready_ || from < 0 || to < 0) {
            ready_ = false;
            return;
        }
        input_.openPort(static_cast<unsigned>(from));
        output_.openPort(static_cast<unsigned>(to));
    }
    ~ConnectedPeer() {
        input_.closePort();
        output_.closePort();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }

    bool Ready() const { return ready_; }
    // What the program printed before "ready".
    const std::string& StartLines() const { return startLines_; }
    RtMidiOut& Output() { return output_; }
    Inbox& Received() { return inbox_; }
    tonarch::ChildProgram& Program() { return program_; }

    // The connections take effect within a cycle or two of the server: the identity request
    // goes out again until the first reply shows that both are there. Nothing else is kept.
    bool WaitUntilConnected() {
        const Bytes request = {0xF0, 0x7E, 0x10, 0x06, 0x01, 0xF7};
        const auto giveUp = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < giveUp) {
            output_.sendMessage(&request);
            if (inbox_.WaitFor(1, std::chrono::milliseconds(100))) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));  // late repeats
                std::lock_guard<std::mutex> guard(inbox_.mutex);
                inbox_.messages.clear();
                return true;
            }
        }
        return false;
    }

private:
    static std::vector<std::string> ProgramLine(const std::string& portName,
                                                const std::vector<std::string>& more) {
        std::vector<std::string> line = {TONARCH_VIRTUAL_MODULE_PROGRAM,
                                         "--api",
                                         "jack",
                                         "--name",
                                         portName,
                                         "--profile",
                                         "rack16",
                                         "--device-id",
                                         "16"};
        line.insert(line.end(), more.begin(), more.end());
        return line;
    }

    tonarch::ChildProgram program_;
    Inbox inbox_;
    RtMidiIn input_;
    RtMidiOut output_;
    bool ready_ = false;
    std::string startLines_;
};

TEST(VirtualModuleJackTest, AnotherClientGetsTheIdentityReply) {
    tonarch::ChildProgram program({TONARCH_VIRTUAL_MODULE_PROGRAM, "--api", "jack", "--name",
                                   kPortName, "--profile", "rack16", "--device-id", "16"});
    ASSERT_NE(program.Line().find("ready"), std::string::npos);

    Inbox inbox;
    RtMidiIn input(RtMidi::UNIX_JACK, "VirtualModulePeerIn");
    RtMidiOut output(RtMidi::UNIX_JACK, "VirtualModulePeerOut");
    input.ignoreTypes(false, false, false);
    input.setCallback(&Inbox::OnMessage, &inbox);
    const int from = PortEndingWith(input, std::string(kPortName) + " out");
    const int to = PortEndingWith(output, std::string(kPortName) + " in");
    ASSERT_GE(from, 0);
    ASSERT_GE(to, 0);
    input.openPort(static_cast<unsigned>(from));
    output.openPort(static_cast<unsigned>(to));

    // The connections take effect within a cycle or two of the server: the request goes out
    // again until the first reply shows that both are there.
    const Bytes request = {0xF0, 0x7E, 0x10, 0x06, 0x01, 0xF7};
    const auto giveUp = std::chrono::steady_clock::now() + kPatience;
    bool answered = false;
    while (!answered && std::chrono::steady_clock::now() < giveUp) {
        output.sendMessage(&request);
        answered = inbox.WaitFor(1, std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(answered);
    const Bytes expected = {0xF0, 0x7E, 0x10, 0x06, 0x02, 0x18, 0x04, 0x04,
                            0x02, 0x00, '1',  '.',  '0',  '7',  0xF7};
    {
        std::lock_guard<std::mutex> guard(inbox.mutex);
        EXPECT_EQ(inbox.messages.front(), expected);
    }
    input.closePort();
    output.closePort();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(program.Stop(), 0);
}

// A burst of requests, sent faster than the server's period, each answered by a setup dump of
// several hundred bytes: every reply arrives whole. On a server whose threads a busy machine
// keeps from their period (JACK without realtime scheduling) some of them were lost; a cable
// loses none.
TEST(VirtualModuleJackTest, EveryReplyToABurstOfRequestsArrivesWhole) {
    ConnectedPeer peer("TonarchVMBurst");
    ASSERT_TRUE(peer.Ready());
    ASSERT_TRUE(peer.WaitUntilConnected());

    constexpr std::size_t kRequests = 200;
    const Bytes setupDumpRequest = {0xF0, 0x18, 0x0F, 0x10, 0x55, 0x1D, 0xF7};
    for (std::size_t i = 0; i < kRequests; ++i) {
        peer.Output().sendMessage(&setupDumpRequest);
    }
    EXPECT_TRUE(peer.Received().WaitFor(kRequests));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // nothing more comes
    {
        std::lock_guard<std::mutex> guard(peer.Received().mutex);
        const std::vector<Bytes>& replies = peer.Received().messages;
        ASSERT_EQ(replies.size(), kRequests);
        const Bytes& first = replies.front();
        ASSERT_GT(first.size(), 256u);
        EXPECT_EQ(Bytes(first.begin(), first.begin() + 6),
                  Bytes({0xF0, 0x18, 0x0F, 0x10, 0x55, 0x1C}));
        EXPECT_EQ(first.back(), 0xF7);
        for (std::size_t i = 1; i < replies.size(); ++i) {
            EXPECT_EQ(replies[i], first) << "reply " << i;
        }
    }
    EXPECT_EQ(peer.Program().Stop(), 0);
}

// Told to lose one message in two each way, the module says so with its seed before it is
// ready, and answers about one request in four: half never reach it, half of its replies never
// leave.
TEST(VirtualModuleJackTest, TheModuleLosesMessagesBothWaysWhenToldTo) {
    ConnectedPeer peer("TonarchVMLossy", {"--lose-one-in", "2", "--seed", "7"});
    ASSERT_TRUE(peer.Ready());
    EXPECT_EQ(peer.StartLines(), "losing one message in 2 each way, seed 7\n");
    ASSERT_TRUE(peer.WaitUntilConnected());

    constexpr std::size_t kRequests = 200;
    const Bytes identityRequest = {0xF0, 0x7E, 0x10, 0x06, 0x01, 0xF7};
    for (std::size_t i = 0; i < kRequests; ++i) {
        peer.Output().sendMessage(&identityRequest);
    }
    // The replies that come: at most the quarter and some, but none is awaited.
    peer.Received().WaitFor(kRequests, std::chrono::milliseconds(1000));
    {
        std::lock_guard<std::mutex> guard(peer.Received().mutex);
        const std::size_t answered = peer.Received().messages.size();
        EXPECT_GE(answered, kRequests / 10);
        EXPECT_LE(answered, kRequests * 2 / 5);
    }
    EXPECT_EQ(peer.Program().Stop(), 0);
}

}  // namespace
