#pragma once

#include <filesystem>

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
// 0700 when missing. Empty when it cannot be made, or when the name is taken by something that is
// not a folder of this user (so another user cannot plant one in the shared temporary folder).
std::filesystem::path RuntimeFolder();

// Creates folder and its missing parents. True when it is a folder afterwards.
bool EnsureFolder(const std::filesystem::path& folder);

}  // namespace tonarch
