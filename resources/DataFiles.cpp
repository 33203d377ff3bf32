/*
 * Locates data files by plain name: the name is checked first, then looked up in the user's data
 * folder (made when missing), and failing that in the folders installed with the program, which
 * are derived from the program's own path. A read prefers an existing copy in the user's folder. A
 * write only ever returns a path in that folder, or nothing, so a file once saved there shadows
 * every installed copy.
 */
#include "resources/DataFiles.h"

#include <cstdlib>
#include <system_error>

#include "platform/files/Folders.h"
#include "services/Logger.h"

namespace tonarch {

namespace {

// Data files are named by the program, never by a path: a name must stay inside its folder.
bool IsPlainFileName(std::string_view name) {
    // The view is two characters long so that the NUL byte is tested along with '/', which a plain
    // "/\0" literal would lose. "." and ".." are refused because, joined to the folder, they would
    // name the folder itself or its parent.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

bool Exists(const std::filesystem::path& file) {
    std::error_code error;
    // The error_code overload reports an unreadable path as not existing instead of throwing.
    return std::filesystem::exists(file, error);
}

}  // namespace

std::vector<std::filesystem::path> OwnInstallFolders(const std::filesystem::path& program) {
    std::vector<std::filesystem::path> folders;
    // An empty variable counts as unset and adds no folder.
    if (const char* installed = std::getenv("TONARCH_INSTALL_DATA");
        installed != nullptr && *installed != '\0') {
        folders.emplace_back(installed);
    }
    if (program.has_parent_path()) {
        // lexically_normal folds any "." or ".." parts the program path carries into a plain
        // folder path.
        folders.push_back(
            (program.parent_path().parent_path() / "share" / "tonarch").lexically_normal());
    }
    return folders;
}

std::vector<std::filesystem::path> InstalledDataFolders(const std::filesystem::path& program) {
    std::vector<std::filesystem::path> folders;
    // With an empty program path, as ProgramFile gives on failure, only $TONARCH_INSTALL_DATA can
    // remain, since OwnInstallFolders makes the same parent-path check.
    if (program.has_parent_path()) {
        const std::filesystem::path own = program.parent_path();
        folders.push_back(own);
        folders.push_back(own.parent_path());
        folders.push_back(own.parent_path() / "Install");
    }
    for (std::filesystem::path& folder : OwnInstallFolders(program)) {
        folders.push_back(std::move(folder));
    }
    return folders;
}

std::filesystem::path ProgramFile() {
    std::error_code error;
    // /proc/self/exe is the Linux link to the running program's file. On any error the empty path
    // is returned rather than a partial one.
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program;
}

std::vector<std::filesystem::path> InstalledDataFolders() {
    return InstalledDataFolders(ProgramFile());
}

std::filesystem::path FindDataFile(std::string_view name, bool forWriting) {
    if (!IsPlainFileName(name)) {
        TONARCH_LOG(kLogWarning, "Not a data file name: %s", name);
        return {};
    }
    const std::filesystem::path folder = DataFolder();
    // When the data folder cannot be made, a read still falls through to the installed copies;
    // only a write gives up.
    if (EnsureFolder(folder)) {
        const std::filesystem::path file = folder / name;
        if (forWriting || Exists(file)) {
            return file;
        }
    } else if (forWriting) {
        TONARCH_LOG(kLogWarning, "The data folder %s cannot be made", folder.string());
        return {};
    }
    // The first folder in InstalledDataFolders order that holds the file wins.
    for (const std::filesystem::path& installed : InstalledDataFolders()) {
        const std::filesystem::path file = installed / name;
        if (Exists(file)) {
            return file;
        }
    }
    return {};
}

}  // namespace tonarch
