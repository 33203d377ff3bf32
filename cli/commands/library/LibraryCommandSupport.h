#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "cli/commands/Commands.h"
#include "library/LibraryQueries.h"
#include "library/database/SqliteDatabase.h"

namespace tonarch {

// The library's database for one command, opened in the data folder; what was set aside on
// the way is told on the error stream. False, reported, when it cannot be opened.
bool OpenCliLibrary(CommandContext& context, SqliteDatabase& db);

// The object an operand names by its id; nothing, reported, when there is none.
std::optional<LibraryEntry> EntryOfOperand(CommandContext& context, SqliteDatabase& db,
                                           const std::string& operand);

// A backup folder: a name in the data folder, or a path when it holds a '/'.
std::filesystem::path BackupFolderOfOperand(const std::string& operand);

// Writes one object in JSON: id, name, kind, category, ROMs, names, places, tags, favourite,
// note.
void WriteEntryJson(class JsonWriter& writer, const LibraryEntry& entry);
// One line: id, name, kind, category, ROMs and places.
std::string EntryLine(const LibraryEntry& entry);

// library diff, compare and send.
int RunLibraryDiff(CommandContext& context);
int RunLibraryCompare(CommandContext& context);
int RunLibrarySend(CommandContext& context);

}  // namespace tonarch
