/*
 * Installs a MIDI name document for every Ardour configuration folder the user has.
 * UserConfigurationHome picks the base folder. ArdourConfigurationFolders finds the subfolders
 * named "ardour" followed by a version number and sorts them by version. MidnamFileName turns the
 * model name into a fixed file name. InstallMidnam combines these steps, making the newest
 * Ardour's folder when none exists, and stops at the first failure.
 */
#include "module/librarian/sequencernames/MidnamInstall.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "module/files/FolderListing.h"
#include "platform/files/AtomicFile.h"
#include "platform/text/Format.h"

namespace tonarch {

namespace {

// The version of an Ardour configuration folder's name, 0 for any other name.
int ArdourVersion(const std::string& name) {
    constexpr std::string_view kPrefix = "ardour";
    // Only "ardour" followed by one to three characters qualifies, and all of them must be digits.
    // "ardour8" gives 8, while "ardour", "ardour1234" and "ardour8x" give 0. "ardour0" also gives
    // 0 and is then ignored.
    if (!name.starts_with(kPrefix) || name.size() == kPrefix.size() ||
        name.size() > kPrefix.size() + 3) {
        return 0;
    }
    int version = 0;
    for (std::size_t i = kPrefix.size(); i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') {
            return 0;
        }
        version = version * 10 + (name[i] - '0');
    }
    return version;
}

}  // namespace

std::filesystem::path UserConfigurationHome() {
    // XDG_CONFIG_HOME counts only when it is an absolute path. An empty or relative value falls
    // back to HOME.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/') {
        return xdg;
    }
    const char* home = std::getenv("HOME");
    // With HOME unset, the result is the relative path ".config".
    return std::filesystem::path(home != nullptr ? home : "") / ".config";
}

std::vector<std::filesystem::path> ArdourConfigurationFolders(
    const std::filesystem::path& configHome, std::string* unreadable) {
    std::vector<std::pair<int, std::filesystem::path>> found;
    const FolderListing listing = ListFolder(configHome);
    // The listing error is reported, and any entries that were read are still scanned.
    if (unreadable != nullptr) {
        *unreadable = listing.error;
    }
    for (const std::filesystem::directory_entry& entry : listing.entries) {
        const int version = ArdourVersion(entry.path().filename().string());
        std::error_code error;
        // is_directory takes an error_code, so an entry that cannot be checked counts as not a
        // folder and nothing is thrown.
        if (version > 0 && entry.is_directory(error)) {
            found.emplace_back(version, entry.path());
        }
    }
    // The pairs sort by version first, so the result runs from oldest to newest.
    std::sort(found.begin(), found.end());
    std::vector<std::filesystem::path> folders;
    for (auto& [version, path] : found) {
        folders.push_back(std::move(path));
    }
    return folders;
}

std::string MidnamFileName(std::string_view modelName) {
    std::string name = "Tonarch ";
    for (const char c : modelName) {
        // Every other byte becomes "_", including each byte of a non-ASCII character. For example,
        // "A/B" gives "Tonarch A_B.midnam".
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == ' ' || c == '-' || c == '(' || c == ')' ||
                          c == ',' || c == '+';
        name += kept ? c : '_';
    }
    return name + ".midnam";
}

bool InstallMidnam(const std::filesystem::path& configHome, std::string_view modelName,
                   std::string_view text, std::vector<std::filesystem::path>& written,
                   std::string& error) {
    std::string unreadable;
    std::vector<std::filesystem::path> folders =
        ArdourConfigurationFolders(configHome, &unreadable);
    // A partial listing could hide an Ardour folder, so nothing is installed at all.
    if (!unreadable.empty()) {
        // The Ardour folders it holds are unknown: none is passed over unseen.
        error = unreadable;
        return false;
    }
    if (folders.empty()) {
        // For example, configHome/ardour8 when kNewestArdour is 8.
        folders.push_back(configHome / Format("ardour%d", kNewestArdour));
    }
    for (const std::filesystem::path& folder : folders) {
        const std::filesystem::path patchFiles = folder / "patchfiles";
        std::error_code made;
        // Succeeds without error when patchfiles already exists.
        std::filesystem::create_directories(patchFiles, made);
        if (made) {
            error = Format("cannot make %s: %s", patchFiles.string(), made.message());
            return false;
        }
        const std::filesystem::path file = patchFiles / MidnamFileName(modelName);
        std::string problem;
        // Files written into earlier folders stay written when a later folder fails, and written
        // lists exactly those files.
        if (!ReplaceFileAtomically(file, text, problem)) {
            error = Format("cannot write %s: %s", file.string(), problem);
            return false;
        }
        written.push_back(file);
    }
    return true;
}

}  // namespace tonarch
