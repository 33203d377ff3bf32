#pragma once

#include <filesystem>

namespace tonarch {

// Where the configuration cache of the current configuration is: the file named by the option
// ConfigFile in the user's data folder. When the data folder has no such file but an installed
// data folder has one, that copy is first put into the data folder (writable by the user) and
// used from there. When the data folder cannot be made, the installed file is used in place
// (whether it exists or not). A ConfigFile that is not a plain file name is replaced by
// "Default.xml". While the module has a configuration of its own (the built-in virtual module),
// the file is that configuration's name followed by ".xml" ("Virtual Module.xml").
std::filesystem::path LocateConfigurationCache();

// Where the user cache of the current configuration is: "User" followed by the configuration
// cache's name, in the data folder. Empty when the data folder cannot be made: there is no user
// cache then.
std::filesystem::path UserCachePath();

// Whether path names an existing file (anything but a folder).
bool CacheFileExists(const std::filesystem::path& path);

}  // namespace tonarch
