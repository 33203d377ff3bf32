#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/RunCli.h"
#include "midi/MidiDevices.h"
#include "platform/settings/SettingsStore.h"
#include "platform/time/ManualClock.h"
#include "services/GlobalConfigurations.h"
#include "services/Logger.h"
#include "services/TraceKey.h"
#include "support/ScopedEnvironment.h"
#include "support/ScopedSettingsFile.h"
#include "support/ScratchFolder.h"

namespace tonarch {

// One run of the program in process, with what it wrote.
struct CliResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Each test with settings, a data folder and a runtime folder of its own, so that caches,
// capabilities and locks never pass from one test to the next. The runs go on a manual clock
// (time-outs pass without waiting) and a device list of their own (the built-in virtual module
// alone). The default configuration starts
// without the pause before the first request (the in-process virtual module is there at once).
class CliTest : public ::testing::Test {
protected:
    static std::string ConfigurationKey(std::string_view name = kDefaultConfigurationName) {
        return std::string(kProductKey) + "\\" + std::string(name);
    }

    void SetUp() override {
        environment.Set("TONARCH_DATA_DIR", (folder.Path() / "data").string());
        const std::filesystem::path runtime = folder.Path() / "run";
        std::filesystem::create_directory(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        environment.Set("XDG_RUNTIME_DIR", runtime.string());
        environment.Set("TONARCH_MIDI_API", std::nullopt);
        NoStartupDelay(kDefaultConfigurationName);
        // Every request logged at the test program's level would cost more than the requests;
        // the log is read again from the settings at once.
        GetSettingsStore().Write(kTraceKey, "Tonarch", SettingValue::Number(0));
        GetLogger().OverrideLevel(std::nullopt);
    }

    static void NoStartupDelay(std::string_view configuration) {
        GetSettingsStore().Write(ConfigurationKey(configuration), "StartupDelay",
                                 SettingValue::Number(0));
    }

    static std::uint32_t StoredNumber(std::string_view name,
                                      std::string_view configuration = kDefaultConfigurationName) {
        const auto value = GetSettingsStore().Read(ConfigurationKey(configuration), name);
        return value ? value->number : 0;
    }

    CliResult Run(const std::vector<std::string>& args) {
        std::ostringstream out;
        std::ostringstream err;
        CliResult result;
        CliEnvironment surroundings;
        surroundings.clock = &clock;
        surroundings.devices = &devices;
        result.status = RunCli(args, out, err, surroundings);
        result.out = out.str();
        result.err = err.str();
        return result;
    }

    // The lines of a text, without their line feeds.
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream stream(text);
        for (std::string line; std::getline(stream, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    ScopedSettingsFile settings;
    ScratchFolder folder;
    ScopedEnvironment environment;
    ManualClock clock;
    MidiDevices devices;
};

}  // namespace tonarch
