#pragma once

#include <filesystem>

namespace tonarch {

// The user's home: $HOME, else the home in the user database, else the temporary folder.
std::filesystem::path HomeFolder();

// Where the settings live: $XDG_CONFIG_HOME/tonarch, else ~/.config/tonarch.
std::filesystem::path ConfigFolder();

// Where the user's data documents and caches live: $TONARCH_DATA_DIR, else
// $XDG_DATA_HOME/tonarch, else ~/.local/share/tonarch.
std::filesystem::path DataFolder();

// A folder only this user can enter, for files that live as long as the session (instance locks):
// $XDG_RUNTIME_DIR/tonarch, else tonarch-<uid> in the temporary folder. It is created with mode
// 0700 when missing. Empty when it cannot be made, or when the name is taken by something that is
// not a folder of this user (so another user cannot plant one in the shared temporary folder).
std::filesystem::path RuntimeFolder();

// Creates folder and its missing parents. True when it is a folder afterwards.
bool EnsureFolder(const std::filesystem::path& folder);

}  // namespace tonarch
