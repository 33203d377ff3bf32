#include "platform/Folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace tonarch {

namespace {

constexpr const char* kFolderName = "tonarch";

std::optional<std::filesystem::path> FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::filesystem::path(value);
}

// The XDG base directory rules ignore a variable that holds a relative path.
std::optional<std::filesystem::path> XdgFolder(const char* name) {
    std::optional<std::filesystem::path> folder = FromEnvironment(name);
    if (folder && !folder->is_absolute()) {
        return std::nullopt;
    }
    return folder;
}

std::filesystem::path TemporaryFolder() {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    return error ? std::filesystem::path("/tmp") : folder;
}

// Creates folder with mode 0700 when missing and makes sure it is a real folder owned by this
// user that no one else can enter.
bool EnsurePrivateFolder(const std::filesystem::path& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != ::geteuid()) {
        return false;
    }
    if ((status.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) {
        return false;
    }
    return true;
}

}  // namespace

std::filesystem::path HomeFolder() {
    if (std::optional<std::filesystem::path> home = FromEnvironment("HOME")) {
        return *home;
    }
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr && *found->pw_dir != '\0') {
        return std::filesystem::path(found->pw_dir);
    }
    return TemporaryFolder();
}

std::filesystem::path ConfigFolder() {
    if (std::optional<std::filesystem::path> config = XdgFolder("XDG_CONFIG_HOME")) {
        return *config / kFolderName;
    }
    return HomeFolder() / ".config" / kFolderName;
}

std::filesystem::path DataFolder() {
    if (std::optional<std::filesystem::path> data = FromEnvironment("TONARCH_DATA_DIR")) {
        return *data;
    }
    if (std::optional<std::filesystem::path> data = XdgFolder("XDG_DATA_HOME")) {
        return *data / kFolderName;
    }
    return HomeFolder() / ".local" / "share" / kFolderName;
}

std::filesystem::path RuntimeFolder() {
    std::filesystem::path folder;
    if (std::optional<std::filesystem::path> runtime = XdgFolder("XDG_RUNTIME_DIR")) {
        folder = *runtime / kFolderName;
    } else {
        folder = TemporaryFolder() / (std::string(kFolderName) + "-" + std::to_string(::geteuid()));
    }
    return EnsurePrivateFolder(folder) ? folder : std::filesystem::path();
}

bool EnsureFolder(const std::filesystem::path& folder) {
    if (folder.empty()) {
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return std::filesystem::is_directory(folder, error);
}

}  // namespace tonarch
