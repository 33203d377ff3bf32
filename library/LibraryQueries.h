#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "library/database/SqliteDatabase.h"
#include "library/sounds/SoundPlace.h"
#include "library/sounds/SoundRecord.h"

namespace tonarch {

// What a search asks for; every part left empty matches everything.
struct LibrarySearch {
    std::string text;  // a piece of a name, in any case (the category is part of the name)
    std::optional<SoundKind> kind;
    std::optional<std::string> category;  // in any case
    std::optional<std::int32_t> rom;      // needs this ROM
    std::optional<std::string> tag;       // in any case
    bool favouritesOnly = false;
    std::optional<std::string> place;  // a piece of the place's location (file, folder, setup)
};

// One object as the library knows it.
struct LibraryEntry {
    std::int64_t id = 0;
    SoundKind kind = SoundKind::kPreset;
    std::string name;
    std::string category;
    std::string fingerprint;
    std::vector<std::int32_t> roms;
    std::vector<std::string> names;  // every name it was seen under, in the order first seen
    std::vector<SoundPlace> places;
    std::vector<std::string> tags;
    bool favourite = false;
    std::string note;
    std::string lastSeen;
};

// The ids of the objects that match, by name in any case; nothing on a database failure.
std::optional<std::vector<std::int64_t>> FindSounds(SqliteDatabase& db,
                                                    const LibrarySearch& search);
// Objects seen under more than one name or in more than one place.
std::optional<std::vector<std::int64_t>> DuplicateSounds(SqliteDatabase& db);
// Names that more than one object carries, each with those objects.
struct SharedName {
    std::string name;
    std::vector<std::int64_t> sounds;
};
std::optional<std::vector<SharedName>> SharedNames(SqliteDatabase& db);

// Everything the library holds of one object; nothing when there is no such object.
std::optional<LibraryEntry> LoadEntry(SqliteDatabase& db, std::int64_t id);
// The dump as it was first seen.
std::optional<std::vector<std::uint8_t>> LoadDump(SqliteDatabase& db, std::int64_t id);
// The object of a fingerprint.
std::optional<std::int64_t> FindFingerprint(SqliteDatabase& db, const std::string& fingerprint);
// How many objects the library holds.
std::int64_t CountSounds(SqliteDatabase& db);

}  // namespace tonarch
