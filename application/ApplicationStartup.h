#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "application/InstanceLock.h"

namespace tonarch {

class GlobalConfigurations;
class GlobalResources;
class SettingsStore;

// The application's start and end, without any window: the configuration chosen on the command
// line, one running instance per configuration, the version check, the resource documents and
// the new log file. The Qt program runs this before it creates its windows.
class ApplicationStartup {
public:
    enum class Outcome { kRun, kAlreadyRunning, kFailed };

    static constexpr std::string_view kDefaultCacheFile = "Default.xml";

    // resources may be null (a program without resource documents).
    ApplicationStartup(GlobalConfigurations& options, SettingsStore& settings,
                       GlobalResources* resources, std::filesystem::path lockFolder);

    // commandLine: everything after the program's name; empty for the default configuration.
    Outcome Start(std::string_view commandLine);
    // Logs the shutdown, saves the resource documents and lets the configuration run again.
    void Exit();

    const std::string& ConfigurationName() const { return name_; }
    const std::string& CacheFileName() const { return cacheFile_; }
    const std::string& Failure() const { return failure_; }

private:
    void CheckVersion();

    GlobalConfigurations& options_;
    SettingsStore& settings_;
    GlobalResources* resources_;
    std::filesystem::path lockFolder_;
    InstanceLock lock_;
    std::string name_;
    std::string cacheFile_;
    std::string failure_;
};

}  // namespace tonarch
