#include "application/ApplicationStartup.h"

#include "application/ConfigurationFileName.h"
#include "platform/UserMessages.h"
#include "platform/files/Folders.h"
#include "platform/settings/SettingsStore.h"
#include "resources/GlobalResources.h"
#include "services/GlobalConfigurations.h"
#include "services/LogHub.h"
#include "services/Logger.h"
#include "services/ProgramVersion.h"
#include "services/ShowMessage.h"

namespace tonarch {

namespace {

constexpr int kTextAlreadyRunning = 207;
constexpr std::string_view kVersionKey = "Software\\Quillmarsh\\Tonarch\\Version";
constexpr std::string_view kSettingsKey = "Software\\Quillmarsh\\Tonarch\\Settings";
// Versions before this one kept their cache under another name.
constexpr std::uint32_t kFirstVersionWithCacheName = 0x10004;

}  // namespace

ApplicationStartup::ApplicationStartup(GlobalConfigurations& options, SettingsStore& settings,
                                       GlobalResources* resources, std::filesystem::path lockFolder)
    : options_(options),
      settings_(settings),
      resources_(resources),
      lockFolder_(std::move(lockFolder)) {}

ApplicationStartup::Outcome ApplicationStartup::Start(std::string_view commandLine) {
    name_ = commandLine.empty() ? std::string(kDefaultConfigurationName) : std::string(commandLine);
    const auto fileName = ConfigurationFileName(name_);
    if (!fileName) {
        failure_ = "The configuration name is empty";
        return Outcome::kFailed;
    }
    cacheFile_ = commandLine.empty() ? std::string(kDefaultCacheFile) : *fileName + ".xml";

    // The instance check comes first: a start that is refused must touch nothing of the
    // running instance's (its log file, its documents, its settings).
    std::string error;
    if (lockFolder_.empty() || !EnsureFolder(lockFolder_) ||
        !lock_.Acquire(lockFolder_ / ("TonarchInstanceEvent_" + *fileName), error)) {
        if (error == "held by another process") {
            ShowMessage(nullptr, kMessageBoxOk, false, kTextAlreadyRunning);
            return Outcome::kAlreadyRunning;
        }
        failure_ = "Cannot take the instance lock: " + error;
        return Outcome::kFailed;
    }
    // The log file's path is read here: nothing may have logged yet, and the path is read
    // otherwise only with the first line logged, after the reset would have found no file.
    LoadLogFileSetting();
    GetLogHub().StartNewLogFile();

    if (resources_ != nullptr) {
        resources_->Init();
    }
    CheckVersion();
    options_.SetConfigurationName(name_);
    options_.SetText(ConfigOption::ConfigFile, cacheFile_);
    TONARCH_LOG(kLogInfo, "Tonarch initialised");
    return Outcome::kRun;
}

void ApplicationStartup::CheckVersion() {
    const auto stored = settings_.Read(kVersionKey, "Version");
    const std::uint32_t version =
        stored && stored->kind == SettingValue::Kind::Number ? stored->number : 0;
    if (version < kFirstVersionWithCacheName) {
        settings_.Write(kSettingsKey, "ConfigFile",
                        SettingValue::Text(std::string(kDefaultCacheFile)));
    }
    settings_.Write(kVersionKey, "Version", SettingValue::Number(kVersionNumber));
}

void ApplicationStartup::Exit() {
    TONARCH_LOG(kLogInfo, "Tonarch shutdown");
    if (resources_ != nullptr) {
        resources_->SaveAll();
    }
    lock_.Release();
}

}  // namespace tonarch
