// The standalone virtual module on a JACK server, talked to by another RtMidi client. Runs under
// scripts/with-jackd.sh; waits are real, bounded, and only for the server's traffic and the
// program's start.
#include <RtMidi.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Bytes = std::vector<unsigned char>;

constexpr auto kPatience = std::chrono::seconds(10);
constexpr const char* kPortName = "TonarchVM";

// The program, started with its output on a pipe; stopped with SIGTERM at the end.
class Program {
public:
    explicit Program(std::vector<std::string> args) {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        output_ = fdopen(fds[0], "r");
    }
    ~Program() {
        Stop();
        if (output_ != nullptr) {
            fclose(output_);
        }
    }

    // The first line the program prints: it says "ready" once its ports are open.
    std::string FirstLine() {
        char line[512] = {};
        if (output_ == nullptr || fgets(line, sizeof(line), output_) == nullptr) {
            return {};
        }
        return line;
    }

    int Stop() {
        if (pid_ <= 0) {
            return -1;
        }
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    FILE* output_ = nullptr;
};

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

    bool WaitFor(std::size_t count) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, kPatience, [&] { return messages.size() >= count; });
    }
};

TEST(VirtualModuleJackTest, AnotherClientGetsTheIdentityReply) {
    Program program({TONARCH_VIRTUAL_MODULE_PROGRAM, "--api", "jack", "--name", kPortName,
                     "--profile", "rack16", "--device-id", "16"});
    ASSERT_NE(program.FirstLine().find("ready"), std::string::npos);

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
    // The connections take effect within a cycle or two of the server.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    const Bytes request = {0xF0, 0x7E, 0x10, 0x06, 0x01, 0xF7};
    output.sendMessage(&request);
    ASSERT_TRUE(inbox.WaitFor(1));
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

}  // namespace
