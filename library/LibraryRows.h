#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "library/database/SqliteDatabase.h"

namespace tonarch {

// One row of the library's table as a window shows it: name, category, ROMs, places, last seen.
struct LibraryRow {
    std::int64_t id = 0;
    std::string name;
    std::string category;
    std::string roms;  // "2,3"
    int places = 0;
    std::string lastSeen;
};

// Every object's row, by name in any case; nothing on a database failure.
std::optional<std::vector<LibraryRow>> LoadRows(SqliteDatabase& db);
// The memory the rows take: the vector and each row with the text it holds on the heap.
std::size_t RowsMemory(const std::vector<LibraryRow>& rows);

}  // namespace tonarch
