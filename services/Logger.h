#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/text/Format.h"
#include "platform/time/Clock.h"

namespace tonarch {

class LogHub;
class SettingsStore;

// Log levels: a line is written when its level is at most the current setting.
enum LogLevel : int {
    kLogFatal = -3,
    kLogWarning = -2,
    kLogInfo = -1,
    kLogDefault = 0,
    // Choosing, configuring and opening the MIDI ports.
    kLogPorts = 3,
    // The module's ports opened and closed.
    kLogPortCalls = 5,
    // What the module says about itself: identity, ROMs.
    kLogModuleFacts = 7,
    // Each operation of the module object as it starts.
    kLogCalls = 8,
    // Every message and each step of the port.
    kLogTrace = 9,
};

// Format flags of a logger.
enum LogFlags : std::uint32_t {
    kLogSourceFile = 0x01,
    kLogSourceLine = 0x02,
    kLogDate = 0x04,
    kLogTime = 0x08,
    kLogLevelWord = 0x10,
    kLogNewLine = 0x20,
    kLogProcessId = 0x40,
    kLogThreadId = 0x80,
    kLogName = 0x100,
    kLogDefaultFlags = 0x3C,
};

// Formats a line, filters it by the current level and hands it to Output. The plain logger sends
// lines to the debugger output only.
class Logger {
public:
    // How long a level read from the settings stays in force before it is read again.
    static constexpr std::uint32_t kLevelRefreshMs = 10000;

    Logger(std::string name, std::uint32_t flags, Clock& clock, SettingsStore& settings);
    virtual ~Logger() = default;
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    template <typename... Args>
    void Log(int level, const char* sourceFile, int line, std::string_view format,
             const Args&... args) {
        if (GetLevel() < level) {
            return;  // above the current level: nothing is formatted
        }
        if constexpr (sizeof...(Args) == 0) {
            LogV(level, sourceFile, line, format, {});
        } else {
            const FormatArg list[] = {FormatArg(args)...};
            LogV(level, sourceFile, line, format, list);
        }
    }

    virtual void LogV(int level, const char* sourceFile, int line, std::string_view format,
                      std::span<const FormatArg> args);
    virtual void Output(int level, const std::string& text);

    // The current level: read from the settings on first use, then again when more than
    // 10 seconds have passed. A level missing from the settings is written there (clamped to
    // -3..9) and the cached one stays.
    int GetLevel();
    // A level for this process alone, used in place of the settings' until cleared with
    // nothing; the settings are left as they are (the command-line program's --log-level).
    void OverrideLevel(std::optional<int> level);

    const std::string& Name() const { return name_; }
    std::uint32_t Flags() const { return flags_; }

private:
    const std::string name_;
    const std::uint32_t flags_;
    Clock& clock_;
    SettingsStore& settings_;
    // Read and written without a lock: a torn read only delays a change.
    std::atomic<int> level_{0};
    std::atomic<std::uint32_t> levelReadAt_{0};
    std::atomic<bool> levelKnown_{false};
    std::atomic<bool> levelOverridden_{false};
};

// The early log store: queues every line for the log window, appends it to the log file and
// sends it to the debugger output, all through the hub.
class TmpLogStore : public Logger {
public:
    TmpLogStore(LogHub& hub, Clock& clock, SettingsStore& settings);
    void Output(int level, const std::string& text) override;

private:
    LogHub& hub_;
};

// The logger of the process: the store, which is never destroyed. The log window attaches to the
// hub behind it, so call sites always log through this one.
Logger& GetLogger();

// Reads the log file path from the settings into the hub. The first call happens with the first
// GetLogger(); the application calls it again at its start, before GetLogHub().StartNewLogFile(),
// once it knows it will run.
void LoadLogFileSetting();

}  // namespace tonarch

// Logs through the current logger with the caller's file and line.
#define TONARCH_LOG(level, ...) ::tonarch::GetLogger().Log((level), __FILE__, __LINE__, __VA_ARGS__)
