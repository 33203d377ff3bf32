#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tonarch {

// The entries of one folder, in the order the file system lists them. A folder that exists but
// cannot be read (no permission, an I/O error part way) is never taken for an empty one: error
// says so, for the user (what the command prints, what the window shows), and the log keeps it
// as a warning; the entries read before the failure are kept.
struct FolderListing {
    std::vector<std::filesystem::directory_entry> entries;
    bool missing = false;  // no such folder (nothing there, or a file): no error, nothing listed
    std::string error;     // "the folder ... cannot be read: ..."; empty when it was read whole
};
FolderListing ListFolder(const std::filesystem::path& folder);

}  // namespace tonarch
