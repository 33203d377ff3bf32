/*
 * Reads the library database. FindSounds builds a SELECT holding only the requested filters, with
 * the user's values bound as parameters. The list queries collect ids or groups of shared names,
 * and the loaders read a single sound's rows, its dump, the id for a fingerprint, or the count.
 * Every stepping loop tells a finished result (Step true with no row) from a failed step (Step
 * false). The list functions return nothing on failure, while LoadEntry's secondary lists simply
 * stop at that point.
 */
#include "library/LibraryQueries.h"

namespace tonarch {
namespace {

// The trigram index finds pieces of three characters or more; a shorter piece is looked for
// in every name.
constexpr std::size_t kShortestIndexedPiece = 3;

// The piece as one phrase of the full-text query language, so that none of its characters is
// read as an operator.
std::string AsPhrase(const std::string& text) {
    // Wraps the text in double quotes and doubles any quote inside it, so a"b becomes "a""b".
    std::string phrase = "\"";
    for (const char c : text) {
        phrase.push_back(c);
        if (c == '"') {
            phrase.push_back('"');
        }
    }
    phrase.push_back('"');
    return phrase;
}

// An empty result gives an empty vector, not nothing; only a failed step gives nothing.
std::optional<std::vector<std::int64_t>> Ids(SqliteStatement& statement) {
    std::vector<std::int64_t> ids;
    while (statement.Step()) {
        if (!statement.HasRow()) {
            return ids;
        }
        ids.push_back(statement.Integer(0));
    }
    return std::nullopt;
}

// Parses the comma-joined text from group_concat; any non-digit ends a number, so "3,17,120" gives
// 3, 17 and 120.
std::vector<std::int32_t> SplitNumbers(const std::string& text) {
    std::vector<std::int32_t> numbers;
    std::int32_t number = 0;
    bool any = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            number = number * 10 + (c - '0');
            any = true;
        } else if (any) {
            numbers.push_back(number);
            number = 0;
            any = false;
        }
    }
    if (any) {
        numbers.push_back(number);
    }
    return numbers;
}

}  // namespace

std::optional<std::vector<std::int64_t>> FindSounds(SqliteDatabase& db,
                                                    const LibrarySearch& search) {
    // Only the conditions asked for are part of the query, so that each can use its index; every
    // piece of the text is the program's own, what the user typed is bound.
    const bool indexed = search.text.size() >= kShortestIndexedPiece;
    // WHERE 1 lets each condition below be appended as " AND ...".
    std::string sql = "SELECT s.id FROM sounds s WHERE 1";
    // The length is counted in bytes. "pad" is looked up with MATCH "\"pad\"" through the index,
    // while "pa" uses instr on each lowercased name.
    if (indexed) {
        sql +=
            " AND s.id IN (SELECT n.sound FROM names_search f JOIN names n ON n.id = f.rowid "
            "WHERE names_search MATCH ?1)";
    } else if (!search.text.empty()) {
        // Each condition has a fixed parameter number (?2 to ?7), so the numbers of unused
        // conditions stay unbound, which SQLite allows.
        sql += " AND s.id IN (SELECT sound FROM names WHERE instr(lower(name), lower(?2)) > 0)";
    }
    if (search.kind) {
        sql += " AND s.kind = ?3";
    }
    if (search.category) {
        sql += " AND s.category = ?4 COLLATE NOCASE";
    }
    if (search.rom) {
        sql += " AND s.id IN (SELECT sound FROM roms WHERE rom = ?5)";
    }
    if (search.tag) {
        sql += " AND s.id IN (SELECT sound FROM tags WHERE tag = ?6 COLLATE NOCASE)";
    }
    if (search.favouritesOnly) {
        sql += " AND s.favourite <> 0";
    }
    if (search.place) {
        sql +=
            " AND s.id IN (SELECT sound FROM places WHERE instr(lower(location), lower(?7)) > 0)";
    }
    // Names sort without regard to case, and id breaks ties so that equal names keep a stable
    // order.
    sql += " ORDER BY s.name COLLATE NOCASE, s.id";
    SqliteStatement find(db, sql.c_str());
    // These binds must mirror the conditions appended above; a condition added or renumbered there
    // must change here too.
    if (indexed) {
        find.Bind(1, AsPhrase(search.text));
    } else if (!search.text.empty()) {
        find.Bind(2, search.text);
    }
    if (search.kind) {
        find.Bind(3, SoundKindWord(*search.kind));
    }
    if (search.category) {
        find.Bind(4, *search.category);
    }
    if (search.rom) {
        find.Bind(5, std::int64_t{*search.rom});
    }
    if (search.tag) {
        find.Bind(6, *search.tag);
    }
    if (search.place) {
        find.Bind(7, *search.place);
    }
    return Ids(find);
}

// A sound is listed when it has more than one name or more than one place. UNION drops repeated
// ids, and ORDER BY 1 sorts by id.
std::optional<std::vector<std::int64_t>> DuplicateSounds(SqliteDatabase& db) {
    SqliteStatement find(db,
                         "SELECT sound FROM names GROUP BY sound HAVING count(*) > 1 "
                         "UNION SELECT sound FROM places GROUP BY sound HAVING count(*) > 1 "
                         "ORDER BY 1");
    return Ids(find);
}

// Rows arrive ordered by name, then sound, so a new group starts whenever the name changes. For
// example (Pad,3), (Pad,9), (Str,2), (Str,5) give Pad [3,9] and Str [2,5].
std::optional<std::vector<SharedName>> SharedNames(SqliteDatabase& db) {
    SqliteStatement find(db,
                         "SELECT n.name, n.sound FROM names n JOIN "
                         "(SELECT name FROM names GROUP BY name HAVING count(*) > 1) m "
                         "ON m.name = n.name ORDER BY n.name, n.sound");
    std::vector<SharedName> shared;
    while (find.Step()) {
        if (!find.HasRow()) {
            return shared;
        }
        std::string name = find.Text(0);
        if (shared.empty() || shared.back().name != name) {
            shared.push_back({std::move(name), {}});
        }
        shared.back().sounds.push_back(find.Integer(1));
    }
    return std::nullopt;
}

std::optional<LibraryEntry> LoadEntry(SqliteDatabase& db, std::int64_t id) {
    SqliteStatement sound(db,
                          "SELECT kind, name, category, fingerprint, favourite, note, last_seen "
                          "FROM sounds WHERE id = ?1");
    if (!sound.Bind(1, id).Step() || !sound.HasRow()) {
        return std::nullopt;
    }
    LibraryEntry entry;
    entry.id = id;
    // A kind word that is not recognised falls back to preset.
    entry.kind = SoundKindOfWord(sound.Text(0)).value_or(SoundKind::kPreset);
    entry.name = sound.Text(1);
    entry.category = sound.Text(2);
    entry.fingerprint = sound.Text(3);
    entry.favourite = sound.Integer(4) != 0;
    entry.note = sound.Text(5);
    entry.lastSeen = sound.Text(6);

    SqliteStatement roms(db,
                         "SELECT group_concat(rom) FROM "
                         "(SELECT rom FROM roms WHERE sound = ?1 ORDER BY rom)");
    // The subquery orders the ROMs, so entry.roms comes out ascending.
    if (roms.Bind(1, id).Step() && roms.HasRow()) {
        entry.roms = SplitNumbers(roms.Text(0));
    }
    SqliteStatement names(db, "SELECT name FROM names WHERE sound = ?1 ORDER BY id");
    // This loop, like those for places and tags, ends on the last row or on a failed step alike. A
    // failure leaves a shorter list, and the entry is still returned.
    for (names.Bind(1, id); names.Step() && names.HasRow();) {
        entry.names.push_back(names.Text(0));
    }
    SqliteStatement places(db,
                           "SELECT kind, location, slot, module, device_id, roms_installed, seen "
                           "FROM places WHERE sound = ?1 ORDER BY seen, id");
    for (places.Bind(1, id); places.Step() && places.HasRow();) {
        entry.places.push_back({places.Text(0), places.Text(1), static_cast<int>(places.Integer(2)),
                                places.Text(3), static_cast<int>(places.Integer(4)), places.Text(5),
                                places.Text(6)});
    }
    SqliteStatement tags(db, "SELECT tag FROM tags WHERE sound = ?1 ORDER BY tag");
    for (tags.Bind(1, id); tags.Step() && tags.HasRow();) {
        entry.tags.push_back(tags.Text(0));
    }
    return entry;
}

std::optional<std::vector<std::uint8_t>> LoadDump(SqliteDatabase& db, std::int64_t id) {
    SqliteStatement dump(db, "SELECT dump FROM dumps WHERE sound = ?1");
    if (!dump.Bind(1, id).Step() || !dump.HasRow()) {
        return std::nullopt;
    }
    return dump.Blob(0);
}

std::optional<std::int64_t> FindFingerprint(SqliteDatabase& db, const std::string& fingerprint) {
    SqliteStatement find(db, "SELECT id FROM sounds WHERE fingerprint = ?1");
    if (!find.Bind(1, fingerprint).Step() || !find.HasRow()) {
        return std::nullopt;
    }
    return find.Integer(0);
}

std::int64_t CountSounds(SqliteDatabase& db) {
    SqliteStatement count(db, "SELECT count(*) FROM sounds");
    // Returns 0 both for an empty table and for a failed query.
    return count.Step() && count.HasRow() ? count.Integer(0) : 0;
}

}  // namespace tonarch
