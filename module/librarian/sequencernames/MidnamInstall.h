#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tonarch {

// The newest Ardour whose configuration folder is made when the user has none yet.
inline constexpr int kNewestArdour = 8;

// Where the user's configuration folders are: $XDG_CONFIG_HOME, else ~/.config.
std::filesystem::path UserConfigurationHome();

// The Ardour configuration folders ("ardour6", "ardour8", ...) under configHome, in order of
// version. A configHome that cannot be read is logged and, with unreadable given, told there.
std::vector<std::filesystem::path> ArdourConfigurationFolders(
    const std::filesystem::path& configHome, std::string* unreadable = nullptr);

// Our file's name for a model: the model's letters, digits and a few marks, every other
// character (a path separator above all) a "_", so that one model always gives one file.
std::string MidnamFileName(std::string_view modelName);

// Writes text as patchfiles/NAME in every Ardour configuration folder under configHome, or in
// the newest Ardour's when there is none; each replaces only our own earlier file for the same
// model, whole or not at all. False, with error set, at the first folder that fails, and when
// configHome cannot be read (the folders it holds are then unknown).
bool InstallMidnam(const std::filesystem::path& configHome, std::string_view modelName,
                   std::string_view text, std::vector<std::filesystem::path>& written,
                   std::string& error);

}  // namespace tonarch
