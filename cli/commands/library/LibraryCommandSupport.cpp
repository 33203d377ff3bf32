#include "cli/commands/library/LibraryCommandSupport.h"

#include "cli/output/CliConsole.h"
#include "cli/output/JsonWriter.h"
#include "library/compare/RomCheck.h"
#include "library/database/LibraryFile.h"
#include "platform/files/Folders.h"
#include "platform/text/Format.h"

namespace tonarch {

bool OpenCliLibrary(CommandContext& context, SqliteDatabase& db) {
    const LibraryOpening opening = OpenLibraryFile(db, DefaultLibraryFile());
    for (const std::string& notice : opening.notices) {
        context.err << notice << '\n';
    }
    if (!opening.ok) {
        context.console.Error(Format("the library cannot be opened: %s", opening.error));
    }
    return opening.ok;
}

std::optional<LibraryEntry> EntryOfOperand(CommandContext& context, SqliteDatabase& db,
                                           const std::string& operand) {
    const auto id = ParseCliNumber(operand);
    auto entry = id ? LoadEntry(db, *id) : std::nullopt;
    if (!entry) {
        context.console.Error(
            Format("the library has no object %s (see tonarch-cli library find)", operand));
    }
    return entry;
}

std::filesystem::path BackupFolderOfOperand(const std::string& operand) {
    if (operand.find('/') != std::string::npos) {
        return operand;
    }
    return DataFolder() / operand;
}

void WriteEntryJson(JsonWriter& writer, const LibraryEntry& entry) {
    writer.BeginObject()
        .Field("id", entry.id)
        .Field("name", entry.name)
        .Field("kind", SoundKindWord(entry.kind))
        .Field("category", entry.category)
        .Key("roms")
        .BeginArray();
    for (const std::int32_t rom : entry.roms) {
        writer.Number(rom);
    }
    writer.EndArray().Key("names").BeginArray();
    for (const std::string& name : entry.names) {
        writer.String(name);
    }
    writer.EndArray().Key("places").BeginArray();
    for (const SoundPlace& place : entry.places) {
        writer.BeginObject()
            .Field("kind", place.kind)
            .Field("location", place.location)
            .Field("slot", place.slot)
            .Field("module", place.module)
            .Field("deviceId", place.deviceId)
            .Field("romsInstalled", place.romsInstalled)
            .Field("seen", place.seen)
            .EndObject();
    }
    writer.EndArray().Key("tags").BeginArray();
    for (const std::string& tag : entry.tags) {
        writer.String(tag);
    }
    writer.EndArray()
        .Field("favourite", entry.favourite)
        .Field("note", entry.note)
        .Field("lastSeen", entry.lastSeen)
        .EndObject();
}

std::string EntryLine(const LibraryEntry& entry) {
    std::string places;
    for (const SoundPlace& place : entry.places) {
        places += places.empty() ? "" : "; ";
        places += place.slot >= 0 ? Format("%s %s #%d", place.kind, place.location, place.slot)
                                  : Format("%s %s", place.kind, place.location);
    }
    const std::string roms = RomIdsText(entry.roms);
    return Format("%5d  %-16s  %-6s  %-10s  ROMs %-8s  %s", entry.id, entry.name,
                  SoundKindWord(entry.kind), entry.category.empty() ? "-" : entry.category,
                  roms.empty() ? "-" : roms, places);
}

}  // namespace tonarch
