#pragma once

#include <span>

namespace tonarch {

// One step of the library's schema: the SQL that takes a database of the version before it to
// its own version.
struct LibraryMigration {
    int version;
    const char* sql;
};

// Every step from an empty database to the schema this program writes, oldest first; the last
// one's version is the schema version.
std::span<const LibraryMigration> LibraryMigrations();

}  // namespace tonarch
