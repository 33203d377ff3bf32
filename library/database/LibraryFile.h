#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "library/database/LibrarySchema.h"
#include "library/database/SqliteDatabase.h"

namespace tonarch {

// The library's file in the data folder.
std::filesystem::path DefaultLibraryFile();

// Opens the library's database, ready for use: write-ahead logging, the schema brought to the
// newest version (a copy of the file set aside first, beside it, when an older schema is
// migrated), and a damaged file set aside under a new name and a new one built in its place.
// What was set aside is told in notices (also logged as warnings), for the user to see. Only a
// file SQLite finds damaged (corrupt, no database, faults found by its check) is set aside: one
// another program holds, one that cannot be read or written and one of a newer schema are left
// as they are, the error says why, and db is closed so that nothing writes into them.
struct LibraryOpening {
    bool ok = false;
    std::string error;
    std::vector<std::string> notices;
};
LibraryOpening OpenLibraryFile(SqliteDatabase& db, const std::filesystem::path& file,
                               std::span<const LibraryMigration> migrations = LibraryMigrations());

}  // namespace tonarch
