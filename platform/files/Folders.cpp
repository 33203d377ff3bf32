#include "platform/files/Folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/text/CharacterClasses.h"

namespace tonarch {

namespace {

constexpr const char* kFolderName = "tonarch";
// The data folder is meant to be seen (backups and documents), so it has a visible, proper name.
constexpr const char* kDataFolderName = "Tonarch";
// user-dirs.dirs is a few lines; anything much larger is not one.
constexpr std::size_t kMaxUserDirsBytes = 64 * 1024;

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

// Creates folder with mode 0700 when missing. One that was there already is taken only when it
// is a real folder, owned by this user, with mode 0700: another user may have made it first in a
// shared folder (to block the program or watch it), and its contents cannot be trusted then.
// Otherwise false, with what is wrong in problem.
bool EnsurePrivateFolder(const std::filesystem::path& folder, std::string& problem) {
    if (::mkdir(folder.c_str(), 0700) == 0) {
        // Made just now by this process: the mode is set whatever the umask took away.
        if (::chmod(folder.c_str(), 0700) != 0) {
            problem = "its mode cannot be set";
            return false;
        }
        return true;
    }
    if (errno != EEXIST) {
        problem = std::string("it cannot be made: ") + std::strerror(errno);
        return false;
    }
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        problem = "it is not a folder";
    } else if (status.st_uid != ::geteuid()) {
        problem = "it belongs to another user";
    } else if ((status.st_mode & 07777) != 0700) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
        problem = std::string("its mode is ") + mode + ", not 0700";
    } else {
        return true;
    }
    return false;
}

// The user's own cache folder: $XDG_CACHE_HOME, else ~/.cache.
std::filesystem::path CacheHome() {
    if (std::optional<std::filesystem::path> cache = XdgFolder("XDG_CACHE_HOME")) {
        return *cache;
    }
    return HomeFolder() / ".cache";
}

std::string_view SkipBlanks(std::string_view text) {
    while (!text.empty() && IsSpaceOrTab(text.front())) {
        text.remove_prefix(1);
    }
    return text;
}

// The documents folder set by one line of user-dirs.dirs, which has the form
//     XDG_DOCUMENTS_DIR="$HOME/Documents"
// The value is a double-quoted shell word starting with $HOME or "/"; a backslash takes the next
// character as it is. Nothing else is expanded: the file is data, not a script.
std::optional<std::filesystem::path> DocumentsFromLine(std::string_view line,
                                                       const std::filesystem::path& home) {
    constexpr std::string_view kName = "XDG_DOCUMENTS_DIR";
    line = SkipBlanks(line);
    if (line.substr(0, kName.size()) != kName) {
        return std::nullopt;
    }
    line = SkipBlanks(line.substr(kName.size()));
    if (line.empty() || line.front() != '=') {
        return std::nullopt;
    }
    line = SkipBlanks(line.substr(1));
    if (line.empty() || line.front() != '"') {
        return std::nullopt;
    }
    line.remove_prefix(1);
    bool belowHome = false;
    constexpr std::string_view kHome = "$HOME";
    if (line.substr(0, kHome.size()) == kHome) {
        line.remove_prefix(kHome.size());
        if (line.empty() || (line.front() != '/' && line.front() != '"')) {
            return std::nullopt;  // $HOMEX is another variable
        }
        belowHome = true;
    } else if (line.empty() || line.front() != '/') {
        return std::nullopt;  // a relative path or a word the shell would expand
    }
    std::string value;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') {
            if (!belowHome) {
                return std::filesystem::path(value);
            }
            const std::size_t start = value.find_first_not_of('/');
            return start == std::string::npos ? home : home / value.substr(start);
        }
        if (line[i] == '\\' && i + 1 < line.size()) {
            ++i;
        }
        value += line[i];
    }
    return std::nullopt;  // no closing quote
}

// The last line of the file that sets the documents folder wins, as it would in a shell.
std::optional<std::filesystem::path> DocumentsFromUserDirs(const std::filesystem::path& file,
                                                           const std::filesystem::path& home) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        return std::nullopt;
    }
    std::string text;
    text.resize(kMaxUserDirsBytes + 1);
    stream.read(text.data(), static_cast<std::streamsize>(text.size()));
    const auto count = static_cast<std::size_t>(stream.gcount());
    if (count > kMaxUserDirsBytes) {
        return std::nullopt;
    }
    text.resize(count);
    std::optional<std::filesystem::path> documents;
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (std::optional<std::filesystem::path> found = DocumentsFromLine(line, home)) {
            documents = std::move(found);
        }
    }
    return documents;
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

std::filesystem::path DocumentsFolder() {
    const std::filesystem::path home = HomeFolder();
    const std::filesystem::path configHome =
        XdgFolder("XDG_CONFIG_HOME").value_or(home / ".config");
    if (std::optional<std::filesystem::path> documents =
            DocumentsFromUserDirs(configHome / "user-dirs.dirs", home)) {
        return *documents;
    }
    return home / "Documents";
}

std::filesystem::path DataFolder() {
    if (std::optional<std::filesystem::path> data = FromEnvironment("TONARCH_DATA_DIR")) {
        return *data;
    }
    return DocumentsFolder() / kDataFolderName;
}

std::filesystem::path RuntimeFolder(std::string* refusal) {
    std::filesystem::path folder;
    if (std::optional<std::filesystem::path> runtime = XdgFolder("XDG_RUNTIME_DIR")) {
        folder = *runtime / kFolderName;
    } else {
        folder = TemporaryFolder() / (std::string(kFolderName) + "-" + std::to_string(::geteuid()));
    }
    std::string problem;
    if (EnsurePrivateFolder(folder, problem)) {
        return folder;
    }
    const std::filesystem::path fallback = CacheHome() / kFolderName / "run";
    std::string fallbackProblem;
    const bool usable =
        EnsureFolder(fallback.parent_path()) && EnsurePrivateFolder(fallback, fallbackProblem);
    if (refusal != nullptr) {
        *refusal = "The folder " + folder.string() + " is not used for the instance locks (" +
                   problem + ")" +
                   (usable ? "; " + fallback.string() + " is used instead"
                           : "; nor can " + fallback.string() + " be (" + fallbackProblem + ")");
    }
    return usable ? fallback : std::filesystem::path();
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
