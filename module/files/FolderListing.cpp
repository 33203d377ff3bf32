#include "module/files/FolderListing.h"

#include <system_error>

#include "platform/text/Format.h"
#include "services/Logger.h"

namespace tonarch {

FolderListing ListFolder(const std::filesystem::path& folder) {
    FolderListing listing;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        listing.entries.push_back(*it);
    }
    // A path that is a file names no folder, as one that is not there.
    if ((error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) &&
        listing.entries.empty()) {
        listing.missing = true;
    } else if (error) {
        listing.error =
            Format("the folder %s cannot be read: %s", folder.string(), error.message());
        TONARCH_LOG(kLogWarning, "%s", listing.error);
    }
    return listing;
}

}  // namespace tonarch
