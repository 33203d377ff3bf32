/*
 * Loads every library object as a display row in one query, with its ROMs joined by group_concat
 * and its places counted per object, and estimates the memory those rows hold.
 */
#include "library/LibraryRows.h"

namespace tonarch {
namespace {

// Text longer than the string's own buffer lives on the heap.
std::size_t HeapOf(const std::string& text) {
    // A capacity above an empty string's counts as heap. With a 15-byte inline buffer, for
    // example, a capacity of 20 counts 21 bytes with the terminator.
    return text.capacity() > std::string().capacity() ? text.capacity() + 1 : 0;
}

}  // namespace

std::optional<std::vector<LibraryRow>> LoadRows(SqliteDatabase& db) {
    SqliteStatement rows(db,
                         "SELECT s.id, s.name, s.category, "
                         "(SELECT group_concat(rom) FROM roms WHERE sound = s.id), "
                         "(SELECT count(*) FROM places WHERE sound = s.id), s.last_seen "
                         "FROM sounds s ORDER BY s.name COLLATE NOCASE, s.id");
    std::vector<LibraryRow> loaded;
    while (rows.Step()) {
        // A step that succeeds with no row ends the results. A failed step gives nothing instead
        // of a partial list.
        if (!rows.HasRow()) {
            return loaded;
        }
        loaded.push_back({rows.Integer(0), rows.Text(1), rows.Text(2), rows.Text(3),
                          static_cast<int>(rows.Integer(4)), rows.Text(5)});
    }
    return std::nullopt;
}

std::size_t RowsMemory(const std::vector<LibraryRow>& rows) {
    // Unused vector capacity is counted too.
    std::size_t bytes = rows.capacity() * sizeof(LibraryRow);
    for (const LibraryRow& row : rows) {
        bytes += HeapOf(row.name) + HeapOf(row.category) + HeapOf(row.roms) + HeapOf(row.lastSeen);
    }
    return bytes;
}

}  // namespace tonarch
