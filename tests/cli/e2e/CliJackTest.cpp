// The program as a user runs it, over a JACK server, against the standalone virtual module.
// Runs under scripts/with-jackd.sh; the waits are real and bounded: the programs' start and the
// server's traffic.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/ScratchFolder.h"

extern char** environ;

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kPortName = "TonarchCliVM";

// A program started with its output on a pipe.
class Program {
public:
    Program(std::vector<std::string> args, const std::vector<std::string>& extraEnvironment) {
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
        environment_.assign(extraEnvironment.begin(), extraEnvironment.end());
        std::vector<char*> envp;
        for (std::string& entry : environment_) {
            envp.push_back(entry.data());
        }
        for (char** entry = environ; *entry != nullptr; ++entry) {
            envp.push_back(*entry);
        }
        envp.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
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
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    std::string Line() {
        char line[1024] = {};
        if (output_ == nullptr || fgets(line, sizeof(line), output_) == nullptr) {
            return {};
        }
        return line;
    }

    // A line, or nothing when none came within ms.
    std::string LineWithin(int ms) {
        if (output_ == nullptr) {
            return {};
        }
        pollfd ready{fileno(output_), POLLIN, 0};
        return poll(&ready, 1, ms) == 1 ? Line() : std::string();
    }

    std::string All() {
        std::string text;
        for (std::string line = Line(); !line.empty(); line = Line()) {
            text += line;
        }
        return text;
    }

    // Waits for the program to end by itself.
    int Wait() {
        if (pid_ <= 0) {
            return -1;
        }
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    int Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
        }
        return Wait();
    }

private:
    pid_t pid_ = -1;
    FILE* output_ = nullptr;
    std::vector<std::string> environment_;
};

TEST(CliJackTest, RunsAgainstTheStandaloneVirtualModuleOverJack) {
    tonarch::ScratchFolder folder;
    // The user bank's names are kept between connections, so that the run over the server
    // reads only what it must from the module.
    {
        std::ofstream settings(folder.Path() / "settings.conf");
        settings << "[Software\\Quillmarsh\\Tonarch\\Settings]\n"
                    "StartupDelay = number 0\n"
                    "CacheUserBanks = number 1\n";
    }
    const std::vector<std::string> environment = {
        "TONARCH_SETTINGS=" + (folder.Path() / "settings.conf").string(),
        "TONARCH_DATA_DIR=" + (folder.Path() / "data").string(),
        "XDG_RUNTIME_DIR=" + (folder.Path() / "run").string(),
    };

    Program module({TONARCH_VIRTUAL_MODULE_PROGRAM, "--api", "jack", "--name", kPortName,
                    "--profile", "rack16", "--device-id", "16"},
                   {});
    ASSERT_THAT(module.Line(), HasSubstr("ready"));

    // The caches of the same module, read in process first, as a user might before a session:
    // the module over the server is then asked for its identity and settings only.
    {
        Program build(
            {TONARCH_CLI_PROGRAM, "--virtual", "rack16", "--device-id", "16", "cache", "build"},
            environment);
        build.All();
        ASSERT_EQ(build.Wait(), 0);
    }

    Program identify({TONARCH_CLI_PROGRAM, "--api", "jack", "--port", kPortName, "--device-id",
                      "16", "identify"},
                     environment);
    const std::string output = identify.All();
    EXPECT_EQ(identify.Wait(), 0) << output;
    EXPECT_THAT(output, HasSubstr("(member 2)"));
    EXPECT_THAT(output, HasSubstr("Revision:     1.07\n"));
    EXPECT_THAT(output, HasSubstr("Device id:    16\n"));
    EXPECT_THAT(output, Not(HasSubstr("32 channels")));

    // The raw path over the same server: the identity request and its reply.
    const std::string request = (folder.Path() / "identity.syx").string();
    {
        std::ofstream file(request, std::ios::binary);
        file << "\xF0\x7E\x10\x06\x01\xF7";
    }
    Program raw(
        {TONARCH_CLI_PROGRAM, "--api", "jack", "--port", kPortName, "sysex", "send", request},
        environment);
    const std::string replies = raw.All();
    EXPECT_EQ(raw.Wait(), 0);
    const std::string reply = "F0 7E 10 06 02 18 04 04 02 00 31 2E 30 37 F7\n";
    EXPECT_EQ(replies, reply);

    // A listener hears what the module sends to anyone on the server. Its ports take a moment
    // to be connected, so the request goes out again until the reply shows.
    Program listen({TONARCH_CLI_PROGRAM, "--api", "jack", "--port", kPortName, "sysex", "listen",
                    "--count", "1", "--for", "20000"},
                   environment);
    std::string heard;
    for (int attempt = 0; attempt < 20 && heard.empty(); ++attempt) {
        Program again({TONARCH_CLI_PROGRAM, "--api", "jack", "--port", kPortName, "--timeout",
                       "100", "sysex", "send", request},
                      environment);
        again.All();
        again.Wait();
        heard = listen.LineWithin(500);
    }
    EXPECT_EQ(heard, reply);
    EXPECT_EQ(listen.Wait(), 0);

    EXPECT_EQ(module.Stop(), 0);
}

// A preset copied through a file from one user preset to another over the server: the data
// blocks of both downloads are the same, and the file shows a header and good checksums.
TEST(CliJackTest, PresetGoesThroughAFileToAnotherUserPreset) {
    tonarch::ScratchFolder folder;
    {
        std::ofstream settings(folder.Path() / "settings.conf");
        settings << "[Software\\Quillmarsh\\Tonarch\\Settings]\n"
                    "StartupDelay = number 0\n"
                    "CacheUserBanks = number 1\n";
    }
    const std::vector<std::string> environment = {
        "TONARCH_SETTINGS=" + (folder.Path() / "settings.conf").string(),
        "TONARCH_DATA_DIR=" + (folder.Path() / "data").string(),
        "XDG_RUNTIME_DIR=" + (folder.Path() / "run").string(),
    };
    const std::string port = std::string(kPortName) + "Dumps";
    Program module({TONARCH_VIRTUAL_MODULE_PROGRAM, "--api", "jack", "--name", port, "--profile",
                    "rack16", "--device-id", "16"},
                   {});
    ASSERT_THAT(module.Line(), HasSubstr("ready"));
    {
        Program build(
            {TONARCH_CLI_PROGRAM, "--virtual", "rack16", "--device-id", "16", "cache", "build"},
            environment);
        build.All();
        ASSERT_EQ(build.Wait(), 0);
    }
    const std::string a = (folder.Path() / "a.syx").string();
    const std::string b = (folder.Path() / "b.syx").string();
    const auto run = [&](std::vector<std::string> args) {
        std::vector<std::string> line = {TONARCH_CLI_PROGRAM, "--api", "jack", "--port", port,
                                         "--device-id",       "16"};
        line.insert(line.end(), args.begin(), args.end());
        Program program(line, environment);
        const std::string output = program.All();
        EXPECT_EQ(program.Wait(), 0) << output;
        return output;
    };
    run({"preset", "get", "5", a});
    run({"preset", "put", a, "--to", "9"});
    run({"preset", "get", "9", b});
    const auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string first = read(a);
    const std::string second = read(b);
    ASSERT_GT(first.size(), 36u);
    EXPECT_EQ(second.substr(36), first.substr(36));  // every data block, after the header

    Program show({TONARCH_CLI_PROGRAM, "sysex", "show", a}, environment);
    const std::string listing = show.All();
    EXPECT_EQ(show.Wait(), 0);
    EXPECT_THAT(listing, HasSubstr("header   handshaken preset dump: preset 5, ROM 0"));
    EXPECT_THAT(listing, HasSubstr("checksum good"));
    EXPECT_THAT(listing, Not(HasSubstr("checksum bad")));
    EXPECT_EQ(module.Stop(), 0);
}

}  // namespace
