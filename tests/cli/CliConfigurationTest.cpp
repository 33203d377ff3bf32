// What the program shares with the editor: the configurations, the caches, the device numbers
// and the settings it leaves behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "application/ApplicationStartup.h"
#include "emulator/attachments/PairAttachment.h"
#include "emulator/attachments/VirtualModulePort.h"
#include "emulator/model/ModuleProfile.h"
#include "midi/VirtualMidiBackend.h"
#include "platform/files/Folders.h"

namespace tonarch {
namespace {

using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

class CliConfigurationTest : public CliTest {};

std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(CliConfigurationTest, PortsListTheBuiltInVirtualModuleFirstAndMarkTheConfiguredOnes) {
    const CliResult plain = Run({"ports"});
    ASSERT_EQ(plain.status, kCliOk) << plain.err;
    const std::vector<std::string> lines = Lines(plain.out);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Inputs:");
    // No devices configured: the editor falls back to the virtual module, and so does this.
    EXPECT_EQ(lines[1], "* 0  Tonarch Virtual Module");
    EXPECT_THAT(plain.out, HasSubstr("Outputs:\n* 0  Tonarch Virtual Module\n"));

    // A configuration with devices of its own marks those, and the virtual module is plain.
    GetSettingsStore().Write(ConfigurationKey("Studio"), "InputPort", SettingValue::Number(7));
    GetSettingsStore().Write(ConfigurationKey("Studio"), "OutputPort", SettingValue::Number(7));
    const CliResult json = Run({"ports", "--json", "--config", "Studio"});
    ASSERT_EQ(json.status, kCliOk) << json.err;
    EXPECT_THAT(json.out, StartsWith("{\"inputs\":[{\"number\":0,\"name\":\"Tonarch Virtual "
                                     "Module\",\"configured\":false}"));
    EXPECT_THAT(json.out, HasSubstr("\"outputs\":[{\"number\":0,"));
}

// A module of the user's beside the built-in one: another device with a module answering on it.
class StudioModule {
public:
    static constexpr const char* kName = "Studio Module";

    StudioModule(MidiDevices& devices, ManualClock& clock)
        : devices_(devices), backend_(std::make_shared<VirtualMidiBackend>(clock)), port_(clock) {
        const auto pair = backend_->AddPair(kName);
        devices_.AddBackend(backend_);
        port_.AddModule(emulator::ArpModuleProfile(), 0);
        attachment_ = std::make_unique<emulator::PairAttachment>(
            port_, pair, emulator::AttachMode::kDeviceThread, clock);
    }
    ~StudioModule() {
        attachment_.reset();
        devices_.RemoveBackend(backend_);
    }
    StudioModule(const StudioModule&) = delete;
    StudioModule& operator=(const StudioModule&) = delete;

private:
    MidiDevices& devices_;
    std::shared_ptr<VirtualMidiBackend> backend_;
    emulator::VirtualModulePort port_;
    std::unique_ptr<emulator::PairAttachment> attachment_;
};

// The cache file of a configuration is the one the editor uses for it.
TEST_F(CliConfigurationTest, ACacheIsBuiltShownAndClearedUnderTheEditorsFileName) {
    const StudioModule studio(devices, clock);
    for (const char* name : {"", "Studio A"}) {
        SCOPED_TRACE(name);
        ApplicationStartup editor(GetConfigurations(), GetSettingsStore(), nullptr,
                                  folder.Path() / "locks");
        ASSERT_EQ(editor.Start(name), ApplicationStartup::Outcome::kRun);
        const std::filesystem::path cache = DataFolder() / editor.CacheFileName();
        editor.Exit();
        NoStartupDelay(*name == '\0' ? kDefaultConfigurationName : name);
        std::vector<std::string> config = {"--config", name, "--port", StudioModule::kName};

        auto run = [&](std::vector<std::string> args) {
            args.insert(args.end(), config.begin(), config.end());
            return Run(args);
        };
        const CliResult before = run({"cache", "show"});
        ASSERT_EQ(before.status, kCliOk) << before.err;
        EXPECT_THAT(before.out, HasSubstr("Configuration cache: " + cache.string() + " (none)"));

        const CliResult built = run({"cache", "build"});
        ASSERT_EQ(built.status, kCliOk) << built.err;
        EXPECT_TRUE(std::filesystem::exists(cache));
        EXPECT_THAT(built.out, ContainsRegex("ROM 3 \\([^)]+\\): 512 Presets, 1024 Instruments"));
        EXPECT_THAT(built.out, ContainsRegex("parameter ranges: [1-9][0-9]+"));
        EXPECT_THAT(built.out, HasSubstr("\nRequests sent again: 0\n"));

        // Built again over a good file, which a connection alone would only read: the mark
        // left in the old one is gone.
        { std::ofstream(cache, std::ios::app) << "<!-- old -->"; }
        const CliResult rebuilt = run({"cache", "build"});
        ASSERT_EQ(rebuilt.status, kCliOk) << rebuilt.err;
        EXPECT_EQ(rebuilt.out, built.out);
        std::ifstream file(cache);
        const std::string text{std::istreambuf_iterator<char>(file), {}};
        EXPECT_EQ(text.find("<!-- old -->"), std::string::npos);

        const CliResult shown = run({"cache", "show"});
        EXPECT_THAT(shown.out, HasSubstr("Configuration cache: " + cache.string() + " ("));
        EXPECT_THAT(shown.out, ContainsRegex("User cache: .*\n  bank 0 \\(User\\): 512 Presets"));

        const CliResult cleared = run({"cache", "clear"});
        ASSERT_EQ(cleared.status, kCliOk) << cleared.err;
        EXPECT_THAT(cleared.out, StartsWith("removed " + cache.string() + "\n"));
        EXPECT_FALSE(std::filesystem::exists(cache));
        EXPECT_EQ(run({"cache", "clear"}).out, "");
    }
}

// The built-in virtual module's cache is its own under every configuration; the configuration's
// own cache, its module's, is neither read nor written meanwhile.
TEST_F(CliConfigurationTest, TheVirtualModulesCacheIsItsOwnUnderEveryConfiguration) {
    const std::filesystem::path own = DataFolder() / "Default.xml";
    std::filesystem::create_directories(DataFolder());
    std::ofstream(own) << "<ProteusConfig/>";
    const std::filesystem::path cache = DataFolder() / "Virtual Module.xml";
    for (const std::vector<std::string>& config :
         {std::vector<std::string>{}, std::vector<std::string>{"--config", "Studio A"}}) {
        NoStartupDelay(config.empty() ? kDefaultConfigurationName : config.back());
        auto run = [&](std::vector<std::string> args) {
            args.insert(args.end(), config.begin(), config.end());
            return Run(args);
        };
        const CliResult built = run({"cache", "build"});
        ASSERT_EQ(built.status, kCliOk) << built.err;
        EXPECT_THAT(built.out, StartsWith("Configuration cache: " + cache.string() + " ("));
        const CliResult shown = run({"cache", "show"});
        EXPECT_THAT(shown.out, StartsWith("Configuration: Virtual Module\nConfiguration cache: " +
                                          cache.string() + " ("));
        EXPECT_EQ(StoredNumber("ROMHash"), 0u);
        EXPECT_NE(StoredNumber("ROMHash", kVirtualModuleConfigurationName), 0u);
    }
    EXPECT_EQ(FileText(own), "<ProteusConfig/>");
    const CliResult cleared = Run({"cache", "clear"});
    EXPECT_THAT(cleared.out, StartsWith("removed " + cache.string() + "\n"));
    EXPECT_TRUE(std::filesystem::exists(own));
}

// The program takes no instance lock: it runs while the editor holds its configuration.
TEST_F(CliConfigurationTest, RunsBesideTheEditorOnTheSameConfiguration) {
    ApplicationStartup editor(GetConfigurations(), GetSettingsStore(), nullptr, RuntimeFolder());
    ASSERT_EQ(editor.Start(""), ApplicationStartup::Outcome::kRun);
    const CliResult result = Run({"get", "MASTER_TUNE"});
    editor.Exit();
    EXPECT_EQ(result.status, kCliOk) << result.err;
}

// A run on another module than the configuration's leaves the configuration to find out about
// its own module again, with its own device id.
TEST_F(CliConfigurationTest, AnotherModuleLeavesTheConfigurationsModuleAlone) {
    // What is remembered of the built-in module is its own configuration's.
    const auto capabilities = [] {
        return StoredNumber("Capabilities", kVirtualModuleConfigurationName);
    };
    ASSERT_EQ(Run({"identify"}).status, kCliOk);
    const std::uint32_t arpCapabilities = capabilities();
    EXPECT_NE(arpCapabilities & 0x0001, 0u);

    const CliResult rack = Run({"--virtual", "rack16", "--device-id", "9", "identify"});
    ASSERT_EQ(rack.status, kCliOk) << rack.err;
    EXPECT_THAT(rack.out, HasSubstr("Device id:    9\n"));
    EXPECT_THAT(rack.out, Not(HasSubstr("32 channels")));
    EXPECT_EQ(capabilities(), 0u);
    EXPECT_EQ(StoredNumber("DeviceId"), 0u);

    const CliResult again = Run({"identify"});
    ASSERT_EQ(again.status, kCliOk) << again.err;
    EXPECT_THAT(again.out, HasSubstr("32 channels"));
    EXPECT_EQ(capabilities(), arpCapabilities);
}

TEST_F(CliConfigurationTest, MissingDevicesAreReportedByNumberAndByName) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    for (const Case& c :
         {Case{{"--in", "99", "identify"}, "there is no MIDI input device 99"},
          Case{{"--out", "99", "sysex", "listen"}, "there is no MIDI output device 99"},
          Case{{"--port", "No Such Synth", "identify"}, "no MIDI input device matches"}}) {
        SCOPED_TRACE(c.says);
        const CliResult result = Run(c.args);
        EXPECT_EQ(result.status, kCliFailed);
        EXPECT_THAT(result.err, StartsWith(std::string("tonarch-cli: ") + c.says));
        EXPECT_EQ(Lines(result.err).size(), 1u);
    }
    // The whole name chooses the module's pair, not its B side ("Tonarch Virtual Module B").
    const CliResult named = Run({"--port", "tonarch virtual module", "identify"});
    EXPECT_EQ(named.status, kCliOk) << named.err;
}

// The configuration's ports are found by the names stored with them, wherever the system numbers
// them now; a settings file with numbers only keeps working; a named port that is not there is
// said at once, in one line, rather than waited for or replaced by what has its number now.
TEST_F(CliConfigurationTest, ConfiguredPortsAreFoundByTheirNames) {
    // A device that appeared first: the built-in module is now device 1, the stored number 0.
    auto earlier = std::make_shared<VirtualMidiBackend>(clock);
    earlier->AddPair("USB Keyboard");
    devices.AddBackend(earlier);
    auto store = [](const char* name, SettingValue value) {
        GetSettingsStore().Write(ConfigurationKey(), name, std::move(value));
    };
    store("InputPort", SettingValue::Number(0));
    store("OutputPort", SettingValue::Number(0));
    store("InputPortName", SettingValue::Text("Tonarch Virtual Module"));
    store("OutputPortName", SettingValue::Text("Tonarch Virtual Module"));
    const CliResult named = Run({"identify"});
    EXPECT_EQ(named.status, kCliOk) << named.err;
    EXPECT_THAT(Run({"ports"}).out, HasSubstr("* 1  Tonarch Virtual Module\n"));

    // Numbers only: the number as it is.
    store("InputPortName", SettingValue::Text(""));
    store("OutputPortName", SettingValue::Text(""));
    store("InputPort", SettingValue::Number(1));
    store("OutputPort", SettingValue::Number(1));
    const CliResult numbered = Run({"identify"});
    EXPECT_EQ(numbered.status, kCliOk) << numbered.err;

    store("OutputPortName", SettingValue::Text("Unplugged Synth"));
    const CliResult missing = Run({"identify"});
    EXPECT_EQ(missing.status, kCliFailed);
    EXPECT_EQ(missing.err,
              "tonarch-cli: the configured MIDI output port 'Unplugged Synth' is not there (see "
              "tonarch-cli ports)\n");
    // A run that names its own ports does not need the configured ones.
    EXPECT_EQ(Run({"--out", "1", "identify"}).status, kCliOk);
}

}  // namespace
}  // namespace tonarch

namespace tonarch {
namespace {

// What the process itself writes on its standard error (file descriptor 2) while it exists:
// the MIDI libraries write there behind the program's back unless they are told not to.
class StandardErrorCapture {
public:
    StandardErrorCapture() : file_(folder_.Path() / "stderr.txt") {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
    ~StandardErrorCapture() { Restore(); }
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    std::string Text() {
        Restore();
        std::ifstream in(file_);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    void Restore() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            std::cerr.flush();
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
            saved_ = -1;
        }
    }

    ScratchFolder folder_;
    std::filesystem::path file_;
    int saved_ = -1;
};

// On a machine without an ALSA sequencer (or with one), the MIDI systems' complaints go to the
// log, never straight to standard error; with --virtual no MIDI system is opened at all.
TEST_F(CliConfigurationTest, NothingOfTheMidiSystemsReachesStandardError) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--virtual", "identify"}, std::vector<std::string>{"ports"}}) {
        SCOPED_TRACE(args.back());
        StandardErrorCapture capture;
        const CliResult result = Run(args);
        const std::string written = capture.Text();
        EXPECT_EQ(result.status, kCliOk) << result.err;
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(written, "");
    }
}

}  // namespace
}  // namespace tonarch
