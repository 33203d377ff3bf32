#include "library/database/LibrarySchema.h"

#include <array>

namespace tonarch {
namespace {

// Sounds are kept once each by the fingerprint of what they sound like. Names, ROMs, places
// and tags hang off a sound; the trigram index finds a piece of a name in any case. The dumps
// are kept apart, so that a search that reads every sound reads no dump.
constexpr const char* kFirstSchema = R"sql(
CREATE TABLE sounds(
    id INTEGER PRIMARY KEY,
    kind TEXT NOT NULL,
    fingerprint TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL,
    category TEXT NOT NULL,
    favourite INTEGER NOT NULL DEFAULT 0,
    note TEXT NOT NULL DEFAULT '',
    last_seen TEXT NOT NULL);
CREATE INDEX sounds_kind ON sounds(kind);
CREATE INDEX sounds_category ON sounds(category COLLATE NOCASE);
CREATE INDEX sounds_favourite ON sounds(favourite) WHERE favourite <> 0;
CREATE TABLE dumps(
    sound INTEGER PRIMARY KEY REFERENCES sounds(id) ON DELETE CASCADE,
    dump BLOB NOT NULL);
CREATE TABLE names(
    id INTEGER PRIMARY KEY,
    sound INTEGER NOT NULL REFERENCES sounds(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    UNIQUE(sound, name));
CREATE INDEX names_name ON names(name);
CREATE VIRTUAL TABLE names_search USING fts5(name, tokenize = 'trigram');
CREATE TABLE roms(
    sound INTEGER NOT NULL REFERENCES sounds(id) ON DELETE CASCADE,
    rom INTEGER NOT NULL,
    PRIMARY KEY(sound, rom)) WITHOUT ROWID;
CREATE INDEX roms_rom ON roms(rom);
CREATE TABLE places(
    id INTEGER PRIMARY KEY,
    sound INTEGER NOT NULL REFERENCES sounds(id) ON DELETE CASCADE,
    kind TEXT NOT NULL,
    location TEXT NOT NULL,
    slot INTEGER NOT NULL,
    module TEXT NOT NULL,
    device_id INTEGER NOT NULL,
    roms_installed TEXT NOT NULL,
    seen TEXT NOT NULL,
    UNIQUE(sound, kind, location, slot, module, device_id));
CREATE INDEX places_sound ON places(sound);
CREATE INDEX places_location ON places(location);
CREATE TABLE tags(
    sound INTEGER NOT NULL REFERENCES sounds(id) ON DELETE CASCADE,
    tag TEXT NOT NULL,
    PRIMARY KEY(sound, tag)) WITHOUT ROWID;
CREATE INDEX tags_tag ON tags(tag COLLATE NOCASE);
)sql";

constexpr std::array<LibraryMigration, 1> kMigrations = {{{1, kFirstSchema}}};

}  // namespace

std::span<const LibraryMigration> LibraryMigrations() {
    return kMigrations;
}

}  // namespace tonarch
