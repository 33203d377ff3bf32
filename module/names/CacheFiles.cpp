#include "module/names/CacheFiles.h"

#include <fcntl.h>

#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/files/AtomicFile.h"
#include "platform/files/Folders.h"
#include "resources/DataFiles.h"
#include "services/GlobalConfigurations.h"
#include "services/Logger.h"
#include "xml/XMLDocument.h"

namespace tonarch {

namespace {

constexpr std::string_view kDefaultCacheName = "Default.xml";
constexpr std::string_view kUserCachePrefix = "User";

// The option names a file in the data folder, never a path elsewhere. A module with a
// configuration of its own has a file of its own, named after that configuration.
std::string CacheFileName() {
    GlobalConfigurations& options = GetConfigurations();
    if (!options.ModuleDataIsOwn()) {
        return options.ModuleConfigurationName() + ".xml";
    }
    std::string name = options.GetText(ConfigOption::ConfigFile);
    const bool plain = !name.empty() && name != "." && name != ".." &&
                       name.find_first_of(std::string_view("/\0", 2)) == std::string::npos;
    if (!plain) {
        TONARCH_LOG(kLogWarning, "Not a configuration file name: %s; using %s", name,
                    kDefaultCacheName);
        name = kDefaultCacheName;
    }
    return name;
}

// The installed copy of the cache file called name, when there is one.
std::optional<std::filesystem::path> InstalledCopy(const std::string& name) {
    for (const std::filesystem::path& folder : InstalledDataFolders()) {
        if (CacheFileExists(folder / name)) {
            return folder / name;
        }
    }
    return std::nullopt;
}

// Copies source to target as a new file of the user's (so the copy is writable whatever the
// installed file's mode). A failure leaves no target behind.
bool CopyIntoDataFolder(const std::filesystem::path& source, const std::filesystem::path& target) {
    UniqueFd fd(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    std::string problem;
    std::optional<std::string> bytes;
    if (fd.IsOpen()) {
        bytes = ReadWholeFile(fd.Get(), XMLDocument::kMaxFileBytes, problem);
    } else {
        problem = "cannot open it";
    }
    if (!bytes || !ReplaceFileAtomically(target, *bytes, problem)) {
        TONARCH_LOG(kLogWarning, "Cannot copy %s to %s: %s", source.string(), target.string(),
                    problem);
        return false;
    }
    TONARCH_LOG(kLogInfo, "Copied the configuration file %s to %s", source.string(),
                target.string());
    return true;
}

}  // namespace

bool CacheFileExists(const std::filesystem::path& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::exists(path, error) &&
           !std::filesystem::is_directory(path, error);
}

std::filesystem::path LocateConfigurationCache() {
    const std::string name = CacheFileName();
    const std::filesystem::path folder = DataFolder();
    if (!EnsureFolder(folder)) {
        if (const std::optional<std::filesystem::path> installed = InstalledCopy(name)) {
            return *installed;
        }
        // Built into our install folder when the user may write there; never beside the
        // program itself.
        const std::vector<std::filesystem::path> folders = OwnInstallFolders(ProgramFile());
        return folders.empty() ? std::filesystem::path() : folders.front() / name;
    }
    const std::filesystem::path file = folder / name;
    if (!CacheFileExists(file)) {
        if (const std::optional<std::filesystem::path> installed = InstalledCopy(name)) {
            CopyIntoDataFolder(*installed, file);
        }
    }
    return file;
}

std::filesystem::path UserCachePath() {
    const std::filesystem::path folder = DataFolder();
    if (!EnsureFolder(folder)) {
        return {};
    }
    return folder / (std::string(kUserCachePrefix) + CacheFileName());
}

}  // namespace tonarch
