/*
 * Writes to the SQLite library through SqliteStatement and SqliteTransaction. Add runs one
 * transaction that finds the sound by fingerprint or inserts it with its dump and ROM rows, then
 * records the name and the place. The setters each wrap a single statement in a transaction of
 * their own. Any failing step returns nothing or false before Commit is reached, so no partial
 * change is committed.
 */
#include "library/Library.h"

namespace tonarch {

std::optional<Library::Added> Library::Add(const SoundRecord& record, const SoundPlace& place) {
    SqliteTransaction transaction(db_);
    if (!transaction.IsBegun()) {
        return std::nullopt;
    }
    // place.seen is passed so that a sound already known gets its last_seen raised to this
    // sighting.
    const auto sound = FindOrInsertSound(record, place.seen);
    // The sound comes first because the name and place rows need its id. Short-circuiting stops at
    // the first failure, so Commit runs only when every step succeeded.
    if (!sound || !AddName(sound->id, record.name) || !AddPlace(sound->id, place) ||
        !transaction.Commit()) {
        return std::nullopt;
    }
    return sound;
}

std::optional<Library::Added> Library::FindOrInsertSound(const SoundRecord& record,
                                                         const std::string& seen) {
    SqliteStatement find(db_, "SELECT id FROM sounds WHERE fingerprint = ?1");
    // Step returning false is a failure; true with no row means the fingerprint is not yet stored.
    if (!find.Bind(1, record.fingerprint).Step()) {
        return std::nullopt;
    }
    if (find.HasRow()) {
        const std::int64_t id = find.Integer(0);
        SqliteStatement touch(db_,
                              "UPDATE sounds SET last_seen = max(last_seen, ?2) WHERE id = ?1");
        return touch.Bind(1, id).Bind(2, seen).Run() ? std::optional(Added{id, false})
                                                     : std::nullopt;
    }
    SqliteStatement insert(db_,
                           "INSERT INTO sounds(kind, fingerprint, name, category, last_seen) "
                           "VALUES(?1, ?2, ?3, ?4, ?5)");
    insert.Bind(1, SoundKindWord(record.kind))
        .Bind(2, record.fingerprint)
        .Bind(3, record.name)
        .Bind(4, record.category)
        .Bind(5, seen);
    if (!insert.Run()) {
        return std::nullopt;
    }
    // The id is read right after the sound insert, before the dump and ROM inserts change the last
    // insert id.
    const std::int64_t id = db_.LastInsertId();
    SqliteStatement dump(db_, "INSERT INTO dumps(sound, dump) VALUES(?1, ?2)");
    // The dump is written only with a new sound, so a fingerprint seen again never rewrites its
    // stored dump.
    if (!dump.Bind(1, id).Bind(2, std::span<const std::uint8_t>(record.dump)).Run()) {
        return std::nullopt;
    }
    // OR IGNORE lets a row that the table's constraints reject pass without failing the whole Add.
    SqliteStatement rom(db_, "INSERT OR IGNORE INTO roms(sound, rom) VALUES(?1, ?2)");
    for (const std::int32_t needed : record.roms) {
        // Reset lets the one prepared statement run again with the next ROM's bindings.
        rom.Reset();
        if (!rom.Bind(1, id).Bind(2, std::int64_t{needed}).Run()) {
            return std::nullopt;
        }
    }
    return Added{id, true};
}

bool Library::AddName(std::int64_t sound, std::string_view name) {
    SqliteStatement insert(db_,
                           "INSERT INTO names(sound, name) VALUES(?1, ?2) "
                           "ON CONFLICT DO NOTHING RETURNING id");
    if (!insert.Bind(1, sound).Bind(2, name).Step()) {
        return false;
    }
    if (!insert.HasRow()) {
        return true;  // a name seen before
    }
    const std::int64_t id = insert.Integer(0);
    if (!insert.Run()) {
        return false;
    }
    // The search row takes the same rowid as names.id, which is what the f.rowid = n.id join in
    // FindSounds relies on. Only new names reach this point, so each name is indexed once.
    SqliteStatement search(db_, "INSERT INTO names_search(rowid, name) VALUES(?1, ?2)");
    return search.Bind(1, id).Bind(2, name).Run();
}

bool Library::AddPlace(std::int64_t sound, const SoundPlace& place) {
    // The six conflict columns identify a place; seeing the same place again only renews seen and
    // roms_installed.
    SqliteStatement insert(
        db_,
        "INSERT INTO places(sound, kind, location, slot, module, device_id, roms_installed, seen) "
        "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) "
        "ON CONFLICT(sound, kind, location, slot, module, device_id) "
        "DO UPDATE SET seen = excluded.seen, roms_installed = excluded.roms_installed");
    return insert.Bind(1, sound)
        .Bind(2, place.kind)
        .Bind(3, place.location)
        .Bind(4, std::int64_t{place.slot})
        .Bind(5, place.module)
        .Bind(6, std::int64_t{place.deviceId})
        .Bind(7, place.romsInstalled)
        .Bind(8, place.seen)
        .Run();
}

bool Library::SetTag(std::int64_t sound, std::string_view tag, bool on) {
    SqliteTransaction transaction(db_);
    // With OR IGNORE, setting a tag the sound already has succeeds without a second row.
    SqliteStatement change(db_, on ? "INSERT OR IGNORE INTO tags(sound, tag) VALUES(?1, ?2)"
                                   : "DELETE FROM tags WHERE sound = ?1 AND tag = ?2");
    return transaction.IsBegun() && change.Bind(1, sound).Bind(2, tag).Run() &&
           transaction.Commit();
}

bool Library::SetFavourite(std::int64_t sound, bool favourite) {
    SqliteTransaction transaction(db_);
    SqliteStatement change(db_, "UPDATE sounds SET favourite = ?2 WHERE id = ?1");
    // The flag is stored as 0 or 1, which the favourite filter in FindSounds tests with <> 0.
    return transaction.IsBegun() &&
           change.Bind(1, sound).Bind(2, std::int64_t{favourite ? 1 : 0}).Run() &&
           transaction.Commit();
}

bool Library::SetNote(std::int64_t sound, std::string_view note) {
    SqliteTransaction transaction(db_);
    SqliteStatement change(db_, "UPDATE sounds SET note = ?2 WHERE id = ?1");
    return transaction.IsBegun() && change.Bind(1, sound).Bind(2, note).Run() &&
           transaction.Commit();
}

}  // namespace tonarch
