/*
 * Tests how Logger takes its level from the settings entry under kTraceKey, named by the logger's
 * name. KeepingLogger collects every line it would output. A ManualClock that starts near the wrap
 * of the tick count lets the timed re-read of the level be driven tick by tick across that wrap.
 */
#include <gtest/gtest.h>

#include "platform/settings/SettingsStore.h"
#include "platform/time/ManualClock.h"
#include "services/LogHub.h"
#include "services/Logger.h"
#include "services/TraceKey.h"
#include "support/ScratchFolder.h"

namespace tonarch {
namespace {

// A logger that keeps what it outputs.
class KeepingLogger : public Logger {
public:
    // "Tonarch" is both the logger's name and the settings entry that SetLevel writes and the
    // tests read back.
    KeepingLogger(Clock& clock, SettingsStore& settings)
        : Logger("Tonarch", kLogDefaultFlags, clock, settings) {}
    void Output(int, const std::string& text) override { lines.push_back(text); }
    std::vector<std::string> lines;
};

class LoggerLevelTest : public ::testing::Test {
protected:
    ScratchFolder folder;
    SettingsStore settings{folder.Path() / "settings.conf"};
    // 0xFFFFE000 is 8192 ticks short of 2^32, so the refresh test's advance by kLevelRefreshMs
    // crosses the wrap, as its comment says.
    ManualClock clock{0xFFFFE000u};  // close to the wrap of the tick count

    void SetLevel(std::uint32_t level) {
        settings.Write(kTraceKey, "Tonarch", SettingValue::Number(level));
    }
};

// With no stored entry the level is 0: level 1 is filtered out while kLogWarning passes, and the
// entry is written back as Number 0.
TEST_F(LoggerLevelTest, MissingLevelIsCreatedAsZeroAndFiltersDetail) {
    KeepingLogger logger(clock, settings);
    logger.Log(1, "f.cpp", 1, "detail");
    logger.Log(kLogWarning, "f.cpp", 2, "careful %d", 3);
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_NE(logger.lines[0].find("WARNING: careful 3\n"), std::string::npos);
    const auto stored = settings.Read(kTraceKey, "Tonarch");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->number, 0u);
}

TEST_F(LoggerLevelTest, LevelIsReadOnFirstUseAndUsedAsRead) {
    SetLevel(100);
    KeepingLogger logger(clock, settings);
    EXPECT_EQ(logger.GetLevel(), 100);
    logger.Log(50, "f.cpp", 1, "everything");
    EXPECT_EQ(logger.lines.size(), 1u);
}

// An advance of exactly kLevelRefreshMs still returns the cached level and one more tick reads the
// new one, so the elapsed time across the wrap must exceed the refresh period.
TEST_F(LoggerLevelTest, ChangeTakesEffectWithinTenSecondsAcrossTheTickWrap) {
    KeepingLogger logger(clock, settings);
    EXPECT_EQ(logger.GetLevel(), 0);
    SetLevel(9);
    clock.Advance(Logger::kLevelRefreshMs);  // passes the wrap of the tick count
    EXPECT_EQ(logger.GetLevel(), 0);         // still the cached level
    clock.Advance(1);
    EXPECT_EQ(logger.GetLevel(), 9);
    logger.Log(9, "f.cpp", 1, "now shown");
    EXPECT_EQ(logger.lines.size(), 1u);
}

// A Text value is not used as a level; the entry is rewritten as a Number.
TEST_F(LoggerLevelTest, ValueOfAnotherKindIsReplacedByTheClampedCachedLevel) {
    settings.Write(kTraceKey, "Tonarch", SettingValue::Text("loud"));
    KeepingLogger logger(clock, settings);
    EXPECT_EQ(logger.GetLevel(), 0);
    const auto stored = settings.Read(kTraceKey, "Tonarch");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->kind, SettingValue::Kind::Number);
}

}  // namespace
}  // namespace tonarch
