#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace tonarch {

// The folders installed with the program, where data files are looked up after the user's data
// folder, in this order: the program's own folder, its parent, the parent's "Install" folder,
// then our install folder: $TONARCH_INSTALL_DATA when set, then share/tonarch below the parent
// (/usr/bin/tonarch looks in /usr/share/tonarch).
std::vector<std::filesystem::path> InstalledDataFolders();
// The same for the program at program (a path to its file).
std::vector<std::filesystem::path> InstalledDataFolders(const std::filesystem::path& program);
// Only our install folder, the last of those: $TONARCH_INSTALL_DATA when set, then share/tonarch.
std::vector<std::filesystem::path> OwnInstallFolders(const std::filesystem::path& program);
// The running program's file; empty when the system does not say.
std::filesystem::path ProgramFile();

// Where the data file called name is: in the user's data folder (DataFolder(), created when
// missing) when it is there or when it is to be written; else the first installed copy. Empty when
// there is none, when the data folder cannot be made and the file is to be written, and for a
// name that is not a plain file name.
std::filesystem::path FindDataFile(std::string_view name, bool forWriting);

}  // namespace tonarch
