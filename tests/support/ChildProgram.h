#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace tonarch {

// A program the end-to-end tests start, with its standard output on a pipe they read. Its
// environment is the test's, with extraEnvironment ("NAME=value") taking precedence. Stopped
// with SIGTERM when it goes, unless it ended by itself.
class ChildProgram {
public:
    explicit ChildProgram(std::vector<std::string> args,
                          const std::vector<std::string>& extraEnvironment = {}) {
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
    ~ChildProgram() {
        Stop();
        if (output_ != nullptr) {
            fclose(output_);
        }
    }
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    // The next line of its output; empty at its end.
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

    // Its output up to its end.
    std::string All() {
        std::string text;
        for (std::string line = Line(); !line.empty(); line = Line()) {
            text += line;
        }
        return text;
    }

    // Waits for it to end by itself; its exit status, -1 when it did not exit normally.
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

}  // namespace tonarch
