#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace tonarch {

// The folders installed with the program, where data files are looked up after the user's data
// folder: $TONARCH_INSTALL_DATA when set, then share/tonarch beside the program's folder
// (/usr/bin/tonarch looks in /usr/share/tonarch).
std::vector<std::filesystem::path> InstalledDataFolders();

// Where the data file called name is: in the user's data folder (DataFolder(), created when
// missing) when it is there or when it is to be written; else the first installed copy. Empty when
// there is none, when the data folder cannot be made and the file is to be written, and for a
// name that is not a plain file name.
std::filesystem::path FindDataFile(std::string_view name, bool forWriting);

}  // namespace tonarch
