/*
 * Formats log lines, filters them by a level cached from the trace settings and passes them to
 * Output. The plain logger writes to the debugger output, while TmpLogStore sends each line
 * through the log hub. GetLogger builds the process logger once: it loads the log file path first,
 * then creates the level setting if missing, and routes MIDI system reports into the log.
 */
#include "services/Logger.h"

#include <algorithm>

#include "midi/MidiSystemReports.h"
#include "platform/DebugOutput.h"
#include "platform/settings/SettingsStore.h"
#include "services/LogHub.h"
#include "services/LogLine.h"
#include "services/TraceKey.h"

namespace tonarch {

namespace {
constexpr int kLowestLevel = -3;
constexpr int kHighestLevel = 9;
}  // namespace

Logger::Logger(std::string name, std::uint32_t flags, Clock& clock, SettingsStore& settings)
    : name_(std::move(name)), flags_(flags), clock_(clock), settings_(settings) {}

void Logger::LogV(int level, const char* sourceFile, int line, std::string_view format,
                  std::span<const FormatArg> args) {
    // LogV is public and virtual, so a direct call is filtered here as well as in Log.
    if (GetLevel() < level) {
        return;
    }
    Output(level, FormatLogLine(flags_, level, sourceFile, line, CurrentLogLineContext(name_),
                                format, args));
}

void Logger::Output(int /*level*/, const std::string& text) {
    DebugOutput(text);
}

void Logger::OverrideLevel(std::optional<int> level) {
    if (level) {
        level_.store(*level, std::memory_order_relaxed);
        // The level is stored before the flag is released, so a reader that sees the flag with
        // acquire also sees the new level.
        levelOverridden_.store(true, std::memory_order_release);
    } else {
        levelOverridden_.store(false, std::memory_order_release);
        levelKnown_.store(false, std::memory_order_release);  // the settings' level is read again
    }
}

int Logger::GetLevel() {
    if (levelOverridden_.load(std::memory_order_acquire)) {
        return level_.load(std::memory_order_relaxed);
    }
    const std::uint32_t now = clock_.NowMs();
    // For example, a level read at 5000 ms is reused through 15000 ms and read again at 15001.
    if (levelKnown_.load(std::memory_order_acquire) &&
        TicksBetween(levelReadAt_.load(std::memory_order_relaxed), now) <= kLevelRefreshMs) {
        return level_.load(std::memory_order_relaxed);
    }
    const auto value = settings_.Read(kTraceKey, name_);
    if (value && value->kind == SettingValue::Kind::Number) {
        // Used as read: a level of 100 writes everything.
        level_.store(static_cast<int>(value->number), std::memory_order_relaxed);
    } else {
        // The cached level stays as it is; only the written value is clamped. A cached 100 writes
        // 9 while 100 stays in force, and the first read with nothing stored writes 0.
        const int clamped =
            std::clamp(level_.load(std::memory_order_relaxed), kLowestLevel, kHighestLevel);
        settings_.Write(kTraceKey, name_,
                        SettingValue::Number(static_cast<std::uint32_t>(clamped)));
    }
    // The time is stamped even after a write, so a missing value is not rewritten on every line.
    levelReadAt_.store(now, std::memory_order_relaxed);
    levelKnown_.store(true, std::memory_order_release);
    return level_.load(std::memory_order_relaxed);
}

TmpLogStore::TmpLogStore(LogHub& hub, Clock& clock, SettingsStore& settings)
    : Logger("Tonarch", kLogDefaultFlags, clock, settings), hub_(hub) {}

void TmpLogStore::Output(int /*level*/, const std::string& text) {
    hub_.Output(text);
}

void LoadLogFileSetting() {
    GetLogHub().SetLogFile(ReadTraceText("TonarchLog"));
}

Logger& GetLogger() {
    static Logger* store = [] {
        LoadLogFileSetting();
        auto* created = new TmpLogStore(GetLogHub(), SystemClock(), GetSettingsStore());
        created->GetLevel();  // creates the level setting when it is missing
        // What the MIDI libraries would print on standard error comes to the log instead.
        SetMidiSystemReport([created](int level, const std::string& text) {
            // The text is passed as an argument of "%s", so any percent sign in it is never read
            // as a format.
            created->Log(level, __FILE__, __LINE__, "%s", text);
        });
        return created;
    }();  // never destroyed: MIDI threads may log during exit
    return *store;
}

}  // namespace tonarch
