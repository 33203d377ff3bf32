// library: the library of every object seen. import, find, show, dups and tag here; diff,
// compare and send in CommandLibraryCompare.cpp.
#include <array>
#include <ostream>

#include "cli/commands/Commands.h"
#include "cli/commands/library/LibraryCommandSupport.h"
#include "cli/output/CliConsole.h"
#include "cli/output/JsonWriter.h"
#include "cli/session/CliEnvironment.h"
#include "library/Library.h"
#include "library/LibraryImport.h"
#include "library/database/LocalTime.h"
#include "platform/text/Format.h"

namespace tonarch {

namespace {

struct LibrarySubcommand {
    std::string_view name;
    std::size_t operands;  // after the subcommand's word; the most for find (its TEXT)
    int (*run)(CommandContext& context);
};

int PrintEntries(CommandContext& context, SqliteDatabase& db,
                 const std::optional<std::vector<std::int64_t>>& ids) {
    if (!ids) {
        context.console.Error(Format("the library cannot be read: %s", db.LastError()));
        return kCliFailed;
    }
    if (context.request.options.json) {
        JsonWriter writer(context.out);
        writer.BeginArray();
        for (const std::int64_t id : *ids) {
            if (const auto entry = LoadEntry(db, id)) {
                WriteEntryJson(writer, *entry);
            }
        }
        writer.EndArray();
        context.out << '\n';
        return kCliOk;
    }
    for (const std::int64_t id : *ids) {
        if (const auto entry = LoadEntry(db, id)) {
            context.out << EntryLine(*entry) << '\n';
        }
    }
    return kCliOk;
}

int RunImport(CommandContext& context) {
    SqliteDatabase db;
    if (!OpenCliLibrary(context, db)) {
        return kCliFailed;
    }
    Library library(db);
    const ImportReport report =
        ImportFolder(library, context.request.operands[1], LocalTimestamp());
    if (context.request.options.json) {
        JsonWriter writer(context.out);
        writer.BeginObject()
            .Field("files", report.files)
            .Field("new", report.newSounds)
            .Field("seenAgain", report.seenAgain)
            .Key("skipped")
            .BeginArray();
        for (const auto& skipped : report.skipped) {
            writer.BeginObject()
                .Field("file", skipped.file)
                .Field("reason", skipped.reason)
                .EndObject();
        }
        writer.EndArray().Key("unreadable").BeginArray();
        for (const std::string& folder : report.unreadableFolders) {
            writer.String(folder);
        }
        writer.EndArray().Field("ok", report.ok).Field("error", report.error).EndObject();
        context.out << '\n';
    } else {
        context.out << Format("%d files: %d new, %d seen before, %d skipped\n", report.files,
                              report.newSounds, report.seenAgain, report.skipped.size());
        for (const auto& skipped : report.skipped) {
            context.out << Format("skipped %s: %s\n", skipped.file, skipped.reason);
        }
        for (const std::string& folder : report.unreadableFolders) {
            context.out << Format("not imported: %s\n", folder);
        }
    }
    if (!report.ok) {
        context.console.Error(report.error);
        return kCliFailed;
    }
    return kCliOk;
}

int RunFind(CommandContext& context) {
    const CliRequest& request = context.request;
    LibrarySearch search;
    if (request.operands.size() > 1) {
        search.text = request.operands[1];
    }
    if (request.kind) {
        search.kind = SoundKindOfWord(*request.kind);
    }
    search.category = request.category;
    search.rom = request.rom;
    search.tag = request.tag;
    search.favouritesOnly = request.favourite;
    search.place = request.place;
    SqliteDatabase db;
    if (!OpenCliLibrary(context, db)) {
        return kCliFailed;
    }
    return PrintEntries(context, db, FindSounds(db, search));
}

int RunShow(CommandContext& context) {
    SqliteDatabase db;
    if (!OpenCliLibrary(context, db)) {
        return kCliFailed;
    }
    const auto entry = EntryOfOperand(context, db, context.request.operands[1]);
    if (!entry) {
        return kCliFailed;
    }
    if (context.request.options.json) {
        JsonWriter writer(context.out);
        WriteEntryJson(writer, *entry);
        context.out << '\n';
        return kCliOk;
    }
    context.out << Format("%s (%s), id %d\n", entry->name, SoundKindWord(entry->kind), entry->id);
    context.out << Format("category: %s\n", entry->category);
    std::string roms;
    for (const std::int32_t rom : entry->roms) {
        roms += Format(roms.empty() ? "%d" : ", %d", rom);
    }
    context.out << Format("ROMs needed: %s\n", roms.empty() ? "none" : roms);
    for (const std::string& name : entry->names) {
        context.out << Format("name: %s\n", name);
    }
    for (const SoundPlace& place : entry->places) {
        context.out << Format("place: %s %s slot %d, seen %s\n", place.kind, place.location,
                              place.slot, place.seen);
    }
    for (const std::string& tag : entry->tags) {
        context.out << Format("tag: %s\n", tag);
    }
    context.out << Format("favourite: %s\nnote: %s\n", entry->favourite ? "yes" : "no",
                          entry->note);
    return kCliOk;
}

int RunDups(CommandContext& context) {
    SqliteDatabase db;
    if (!OpenCliLibrary(context, db)) {
        return kCliFailed;
    }
    const auto duplicates = DuplicateSounds(db);
    const auto shared = SharedNames(db);
    if (!duplicates || !shared) {
        context.console.Error(Format("the library cannot be read: %s", db.LastError()));
        return kCliFailed;
    }
    if (context.request.options.json) {
        JsonWriter writer(context.out);
        writer.BeginObject().Key("duplicates").BeginArray();
        for (const std::int64_t id : *duplicates) {
            if (const auto entry = LoadEntry(db, id)) {
                WriteEntryJson(writer, *entry);
            }
        }
        writer.EndArray().Key("sharedNames").BeginArray();
        for (const SharedName& name : *shared) {
            writer.BeginObject().Field("name", name.name).Key("sounds").BeginArray();
            for (const std::int64_t id : name.sounds) {
                writer.Number(id);
            }
            writer.EndArray().EndObject();
        }
        writer.EndArray().EndObject();
        context.out << '\n';
        return kCliOk;
    }
    context.out << "One sound under several names or in several places:\n";
    for (const std::int64_t id : *duplicates) {
        if (const auto entry = LoadEntry(db, id)) {
            context.out << EntryLine(*entry) << '\n';
            for (const std::string& name : entry->names) {
                context.out << Format("         as %s\n", name);
            }
        }
    }
    context.out << "One name, several sounds:\n";
    for (const SharedName& name : *shared) {
        std::string ids;
        for (const std::int64_t id : name.sounds) {
            ids += Format(ids.empty() ? "%d" : ", %d", id);
        }
        context.out << Format("  %s: %s\n", name.name, ids);
    }
    return kCliOk;
}

int RunTag(CommandContext& context) {
    const CliRequest& request = context.request;
    SqliteDatabase db;
    if (!OpenCliLibrary(context, db)) {
        return kCliFailed;
    }
    const auto entry = EntryOfOperand(context, db, request.operands[1]);
    if (!entry) {
        return kCliFailed;
    }
    Library library(db);
    bool ok = true;
    if (request.operands.size() > 2) {
        ok = library.SetTag(entry->id, request.operands[2], !request.remove);
    }
    if (ok && (request.favourite || request.unfavourite)) {
        ok = library.SetFavourite(entry->id, request.favourite);
    }
    if (ok && request.note) {
        ok = library.SetNote(entry->id, *request.note);
    }
    if (!ok) {
        context.console.Error(Format("the library was not changed: %s", db.LastError()));
        return kCliFailed;
    }
    return kCliOk;
}

constexpr std::array<LibrarySubcommand, 8> kLibrarySubcommands = {{
    {"import", 1, &RunImport},
    {"find", 1, &RunFind},
    {"show", 1, &RunShow},
    {"dups", 0, &RunDups},
    {"diff", 2, &RunLibraryDiff},
    {"compare", 2, &RunLibraryCompare},
    {"send", 1, &RunLibrarySend},
    {"tag", 2, &RunTag},
}};

const LibrarySubcommand* FindSubcommand(const CliRequest& request) {
    if (request.operands.empty()) {
        return nullptr;
    }
    for (const LibrarySubcommand& subcommand : kLibrarySubcommands) {
        if (subcommand.name == request.operands[0]) {
            return &subcommand;
        }
    }
    return nullptr;
}

}  // namespace

std::string CheckLibrary(const CliRequest& request) {
    const LibrarySubcommand* subcommand = FindSubcommand(request);
    if (subcommand == nullptr) {
        return "library takes import, find, show, dups, diff, compare, send or tag";
    }
    const std::size_t operands = request.operands.size() - 1;
    const std::string name(subcommand->name);
    if (name == "find" || name == "dups") {
        if (operands > subcommand->operands) {
            return "library " + name + " takes at most " + std::to_string(subcommand->operands) +
                   " operand";
        }
    } else if (name == "tag") {
        if (operands < 1 || operands > 2) {
            return "library tag takes ID [TAG]";
        }
    } else if (name == "diff" && request.module) {
        if (operands != 1) {
            return "library diff --module takes one backup";
        }
    } else if (operands != subcommand->operands) {
        return "library " + name + " takes " + std::to_string(subcommand->operands) +
               (subcommand->operands == 1 ? " operand" : " operands");
    }
    if (request.kind && !SoundKindOfWord(*request.kind)) {
        return "--kind takes preset, arp, setup or tuning, not '" + *request.kind + "'";
    }
    return {};
}

int RunLibrary(CommandContext& context) {
    // Operand 0 is the subcommand; CheckLibrary found it.
    return FindSubcommand(context.request)->run(context);
}

}  // namespace tonarch
