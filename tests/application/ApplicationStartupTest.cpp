/*
 * Tests the startup sequence against the settings store, a lock folder owned by the fixture and
 * scripted message boxes. The tests cover which configuration and cache file a command line
 * selects, how an old stored version resets the cache name, that a second instance of one
 * configuration is refused without touching the log, and that each run starts a fresh log file.
 * Every startup that returned kRun is ended with Exit before its test finishes.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "application/ApplicationStartup.h"
#include "application/ConfigurationFileName.h"
#include "platform/UserMessages.h"
#include "platform/settings/SettingsStore.h"
#include "services/GlobalConfigurations.h"
#include "services/LogHub.h"
#include "services/Logger.h"
#include "services/TraceKey.h"
#include "support/ScopedSettingsFile.h"
#include "support/ScratchFolder.h"

namespace tonarch {
namespace {

class ApplicationStartupTest : public ::testing::Test {
protected:
    // Message boxes are recorded by messages, whose Shown list the tests check.
    void SetUp() override { SetUserMessages(&messages); }
    void TearDown() override {
        SetUserMessages(nullptr);
        // The log path is reset so that a later test does not keep the file this test named.
        GetLogHub().SetLogFile("");
    }

    ApplicationStartup MakeStartup() {
        // Each startup uses the fixture's lock folder, so startups made within one test see each
        // other's locks.
        return ApplicationStartup(GetConfigurations(), GetSettingsStore(), nullptr, locks.Path());
    }

    ScopedSettingsFile settings;
    ScratchFolder locks;
    ScriptedUserMessages messages;
};

TEST_F(ApplicationStartupTest, ConfigurationComesFromTheCommandLine) {
    struct Case {
        const char* commandLine;
        const char* name;
        const char* cacheFile;
    };
    // An empty command line gives the name Settings and Default.xml. A name with path separators
    // is kept as given for the configuration, but its cache file name is rewritten.
    for (const Case c :
         {Case{"", "Settings", "Default.xml"}, Case{"Studio A", "Studio A", "Studio A.xml"},
          Case{"../evil/name", "../evil/name", ".__evil_name.xml"}}) {
        SCOPED_TRACE(c.commandLine);
        auto startup = MakeStartup();
        ASSERT_EQ(startup.Start(c.commandLine), ApplicationStartup::Outcome::kRun);
        EXPECT_EQ(startup.ConfigurationName(), c.name);
        EXPECT_EQ(startup.CacheFileName(), c.cacheFile);
        EXPECT_EQ(GetConfigurations().ConfigurationName(), c.name);
        EXPECT_EQ(GetConfigurations().GetText(ConfigOption::ConfigFile), c.cacheFile);
        startup.Exit();
    }
}

TEST_F(ApplicationStartupTest, OldVersionsGetTheDefaultCacheNameAndTheVersionIsWritten) {
    auto& store = GetSettingsStore();
    const std::string versionKey = "Software\\Quillmarsh\\Tonarch\\Version";
    const std::string settingsKey = "Software\\Quillmarsh\\Tonarch\\Settings";
    // Below 0x10004 the stored cache name is replaced by Default.xml, and from 0x10004 on it is
    // kept; in both cases the version is then rewritten as 0x1002A.
    for (const std::uint32_t stored : {0x10003u, 0x10004u}) {
        SCOPED_TRACE(stored);
        store.Write(versionKey, "Version", SettingValue::Number(stored));
        store.Write(settingsKey, "ConfigFile", SettingValue::Text("Old.xml"));
        auto startup = MakeStartup();
        ASSERT_EQ(startup.Start("Other"), ApplicationStartup::Outcome::kRun);
        EXPECT_EQ(store.Read(settingsKey, "ConfigFile")->text,
                  stored < 0x10004 ? "Default.xml" : "Old.xml");
        EXPECT_EQ(store.Read(versionKey, "Version")->number, 0x1002Au);
        startup.Exit();
    }
}

std::string FileText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    // Reads the whole file as raw bytes; a missing file gives an empty text.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST_F(ApplicationStartupTest, SecondInstanceIsRefusedAndTouchesNothing) {
    ScratchFolder logs;
    const auto logFile = logs.Path() / "tonarch-log.txt";
    GetSettingsStore().Write(kTraceKey, "TonarchLog", SettingValue::Text(logFile.string()));
    auto first = MakeStartup();
    ASSERT_EQ(first.Start(""), ApplicationStartup::Outcome::kRun);
    const std::string firstLog = FileText(logFile);
    // The first run must already have written to the log, so the comparison below can show that
    // the refused start left it unchanged.
    ASSERT_FALSE(firstLog.empty());

    auto second = MakeStartup();
    // This is the same configuration, started while the first instance has not ended.
    EXPECT_EQ(second.Start(""), ApplicationStartup::Outcome::kAlreadyRunning);
    const auto shown = messages.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "You are already running Tonarch for this configuration");
    EXPECT_EQ(FileText(logFile), firstLog);  // the running instance's log is intact

    // Another configuration runs beside it.
    auto other = MakeStartup();
    EXPECT_EQ(other.Start("Second Rack"), ApplicationStartup::Outcome::kRun);
    other.Exit();

    // Once the first has ended, the configuration starts again.
    first.Exit();
    auto again = MakeStartup();
    EXPECT_EQ(again.Start(""), ApplicationStartup::Outcome::kRun);
    again.Exit();
}

// As the program starts: the log file named in the settings, left by the last run, and nothing
// logged in this process yet (so the log has not read its settings).
TEST_F(ApplicationStartupTest, EveryRunStartsANewLogFile) {
    ScratchFolder logs;
    const auto logFile = logs.Path() / "tonarch-log.txt";
    GetSettingsStore().Write(kTraceKey, "TonarchLog", SettingValue::Text(logFile.string()));
    // Leftover text from a previous run, which this start must discard.
    std::ofstream(logFile, std::ios::binary) << "the last run's lines";
    GetLogHub().SetLogFile("");  // the path as it is before the first line is logged
    auto startup = MakeStartup();
    ASSERT_EQ(startup.Start(""), ApplicationStartup::Outcome::kRun);
    // Start has made the log take its path from the trace key.
    EXPECT_EQ(GetLogHub().LogFile(), logFile.string());
    const std::string text = FileText(logFile);
    EXPECT_EQ(text.find("the last run"), std::string::npos);
    EXPECT_EQ(text.substr(0, 2), "\xFF\xFE");  // begun again by this run's first line
    startup.Exit();
}

TEST(ConfigurationFileName, KeepsNamesOffOtherFolders) {
    // An empty name gives no file name; the other expectations fix how separators, line breaks and
    // runs of dots are replaced with underscores.
    EXPECT_FALSE(ConfigurationFileName("").has_value());
    EXPECT_EQ(ConfigurationFileName("Rack 2"), "Rack 2");
    EXPECT_EQ(ConfigurationFileName(".."), "_._");
    EXPECT_EQ(ConfigurationFileName("a/b\\c"), "a_b_c");
    EXPECT_EQ(ConfigurationFileName("x\ny"), "x_y");
    EXPECT_EQ(ConfigurationFileName("a..b"), "a._b");
}

}  // namespace
}  // namespace tonarch
