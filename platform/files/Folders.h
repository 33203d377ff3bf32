#pragma once

#include <filesystem>
#include <string>

namespace tonarch {

// The user's home: $HOME, else the home in the user database, else the temporary folder.
std::filesystem::path HomeFolder();

// Where the settings live: $XDG_CONFIG_HOME/tonarch, else ~/.config/tonarch.
std::filesystem::path ConfigFolder();

// The user's documents folder: XDG_DOCUMENTS_DIR as the user-dirs.dirs file in the config home
// ($XDG_CONFIG_HOME, else ~/.config) sets it, else ~/Documents. The file is read as data, never run
// by a shell: a value must be "$HOME/..." or an absolute path, and anything else is ignored.
std::filesystem::path DocumentsFolder();

// Where the user's data documents, backups and caches live, in sight of the user:
// $TONARCH_DATA_DIR, else "Tonarch" in DocumentsFolder().
std::filesystem::path DataFolder();

// A folder only this user can enter, for files that live as long as the session (instance locks):
// $XDG_RUNTIME_DIR/tonarch, else tonarch-<uid> in the temporary folder. It is created with mode
// 0700 when missing. One that is there already and is not a folder of this user with mode 0700
// (another user may plant one in the shared temporary folder) is refused: then tonarch/run in the
// user's cache folder ($XDG_CACHE_HOME, else ~/.cache) is used, and refusal (when given) says
// what was refused and why, for the user to see. Empty when neither can be used.
std::filesystem::path RuntimeFolder(std::string* refusal = nullptr);

// Creates folder and its missing parents. True when it is a folder afterwards.
bool EnsureFolder(const std::filesystem::path& folder);

}  // namespace tonarch
