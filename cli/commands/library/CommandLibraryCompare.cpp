// library diff, compare and send: what two backups differ in, two presets side by side, and a
// library object sent to the module after the ROM check.
#include <ostream>

#include "catalogue/ProteusData.h"
#include "cli/commands/Commands.h"
#include "cli/commands/library/LibraryCommandSupport.h"
#include "cli/output/CliConsole.h"
#include "cli/output/JsonWriter.h"
#include "cli/output/NoToQuestions.h"
#include "cli/session/CliEnvironment.h"
#include "library/LibrarySend.h"
#include "library/compare/BackupDiff.h"
#include "library/compare/PresetCompare.h"
#include "library/compare/RomCheck.h"
#include "module/librarian/backup/BackupDialogs.h"
#include "platform/text/Format.h"

namespace tonarch {

namespace {

std::optional<PresetValues> PresetOfEntry(CommandContext& context, SqliteDatabase& db,
                                          const LibraryEntry& entry) {
    const auto dump = LoadDump(db, entry.id);
    auto values = dump ? ReadPresetValuesFromBytes(*dump) : std::nullopt;
    if (!values) {
        context.console.Error(Format("%d (%s) is no preset", entry.id, entry.name));
    }
    return values;
}

// What the module holds now differs from backup in: the kinds the backup holds, backed up into
// a hidden folder beside it that is removed afterwards. Nothing, reported, when that fails.
std::optional<BackupDiff> ModuleNow(CommandContext& context, const std::filesystem::path& backup) {
    ModuleConnection connection(context);
    if (!connection.Open()) {
        return std::nullopt;
    }
    Proteus& module = connection.Module();
    const std::filesystem::path now =
        backup.parent_path() / ("." + backup.filename().string() + ".module-now");
    struct RemoveAfter {
        std::filesystem::path folder;
        ~RemoveAfter() {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    } removeAfter{now};
    std::error_code error;
    std::filesystem::create_directories(now, error);
    bool done = false;
    {
        NoToQuestions answers(context.console);
        done =
            !error && module.Backup().BackupModule(
                          now, true, RestoreDialogSwitches(module.Capabilities(), backup).Chosen());
    }
    connection.Progress().Clear();
    if (!done) {
        context.console.ErrorWithDetail(
            Format("what the module holds now could not be read: %s", module.Backup().StoppedAt()));
        return std::nullopt;
    }
    return DiffBackups(backup, now);
}

std::string LayerWord(int layer) {
    return layer < 0 ? std::string("preset") : Format("layer %d", layer + 1);
}

}  // namespace

int RunLibraryDiff(CommandContext& context) {
    const auto first = BackupFolderOfOperand(context.request.operands[1]);
    std::error_code error;
    if (!std::filesystem::is_directory(first, error)) {
        context.console.Error(Format("there is no backup %s", first.string()));
        return kCliFailed;
    }
    BackupDiff diff;
    if (context.request.module) {
        auto now = ModuleNow(context, first);
        if (!now) {
            return kCliFailed;
        }
        diff = std::move(*now);
    } else {
        const auto second = BackupFolderOfOperand(context.request.operands[2]);
        if (!std::filesystem::is_directory(second, error)) {
            context.console.Error(Format("there is no backup %s", second.string()));
            return kCliFailed;
        }
        diff = DiffBackups(first, second);
    }
    if (!diff.error.empty()) {
        context.console.Error(diff.error);
        return kCliFailed;
    }
    const std::vector<BackupChange>& changes = diff.changes;
    if (context.request.options.json) {
        JsonWriter writer(context.out);
        writer.BeginArray();
        for (const BackupChange& change : changes) {
            writer.BeginObject()
                .Field("change", BackupChangeWord(change.change))
                .Field("file", change.file)
                .Field("before", change.before)
                .Field("after", change.after);
            if (change.change == BackupChange::Kind::kNotCompared) {
                writer.Field("reason", change.reason);
            }
            writer.EndObject();
        }
        writer.EndArray();
        context.out << '\n';
        return kCliOk;
    }
    bool compared = false;
    for (const BackupChange& change : changes) {
        if (change.change == BackupChange::Kind::kNotCompared) {
            context.out << Format("%-8s %-20s %s\n", BackupChangeWord(change.change), change.file,
                                  change.reason);
            continue;
        }
        compared = true;
        context.out << Format(
            "%-8s %-20s %s%s%s\n", BackupChangeWord(change.change), change.file, change.before,
            change.change == BackupChange::Kind::kChanged ? " -> " : "", change.after);
    }
    if (!compared) {
        context.out << "The backups hold the same objects.\n";
    }
    return kCliOk;
}

int RunLibraryCompare(CommandContext& context) {
    SqliteDatabase db;
    if (!OpenCliLibrary(context, db)) {
        return kCliFailed;
    }
    const auto first = EntryOfOperand(context, db, context.request.operands[1]);
    const auto second =
        first ? EntryOfOperand(context, db, context.request.operands[2]) : std::nullopt;
    if (!first || !second) {
        return kCliFailed;
    }
    const auto a = PresetOfEntry(context, db, *first);
    const auto b = a ? PresetOfEntry(context, db, *second) : std::nullopt;
    if (!a || !b) {
        return kCliFailed;
    }
    // Without a module the built-in names and formats show the values.
    const ProteusData data;
    const auto rows = ComparePresets(data, 0, *a, *b, !context.request.all);
    if (context.request.options.json) {
        JsonWriter writer(context.out);
        writer.BeginArray();
        for (const ParameterComparison& row : rows) {
            writer.BeginObject()
                .Field("parameter", row.parameter)
                .Field("layer", row.layer)
                .Field("first", row.first)
                .Field("second", row.second)
                .Field("differs", row.differs)
                .EndObject();
        }
        writer.EndArray();
        context.out << '\n';
        return kCliOk;
    }
    context.out << Format("%-28s %-8s %-20s %s\n", "parameter", "where", first->name, second->name);
    for (const ParameterComparison& row : rows) {
        context.out << Format("%-28s %-8s %-20s %s%s\n", row.parameter, LayerWord(row.layer),
                              row.first, row.second, row.differs ? "" : "  (same)");
    }
    if (rows.empty()) {
        context.out << "The presets sound the same.\n";
    }
    return kCliOk;
}

int RunLibrarySend(CommandContext& context) {
    const CliRequest& request = context.request;
    SendRequest send;
    send.confirmed = request.confirm;
    if (request.to) {
        const auto destination = ParsePresetWord(*request.to);
        if (!destination) {
            context.console.Error(
                Format("--to takes edit or a slot number, not '%s'", *request.to));
            return kCliUsage;
        }
        send.destination = *destination;
    }
    SqliteDatabase db;
    if (!OpenCliLibrary(context, db)) {
        return kCliFailed;
    }
    const auto entry = EntryOfOperand(context, db, request.operands[1]);
    const auto dump = entry ? LoadDump(db, entry->id) : std::nullopt;
    const auto record = dump ? ReadSoundFromFile(*dump) : std::nullopt;
    if (!record) {
        return kCliFailed;
    }
    // Refused before the module is asked anything: without a number an arp or a tuning would go
    // into the user slot its dump came from, overwriting what is there now.
    if (const std::string refusal = SendRefusal(*record, send); !refusal.empty()) {
        context.console.Error(record->kind == SoundKind::kSetup ? refusal + ": --confirm sends it"
                                                                : refusal + ": --to N");
        return kCliFailed;
    }
    ModuleConnection connection(context);
    if (!connection.Open()) {
        return kCliFailed;
    }
    Proteus& module = connection.Module();
    const SendResult result = SendToModule(module, *record, send);
    if (!result.sent) {
        context.console.Error(result.missingRoms.empty() || request.confirm
                                  ? result.message
                                  : result.message + " (--confirm sends it anyway)");
        return kCliFailed;
    }
    if (!result.missingRoms.empty()) {
        context.err << Format("sent although the module lacks %s\n",
                              RomsText(module, result.missingRoms));
    }
    // The library learns the module's new place of it from the transfer, as of every other.
    if (record->kind == SoundKind::kSetup) {
        context.out << Format("sent %s as the current setup\n", record->name);
    } else if (send.destination < 0) {
        context.out << Format("sent %s to the edit buffer\n", record->name);
    } else {
        context.out << Format("sent %s to slot %d\n", record->name, send.destination);
    }
    return kCliOk;
}

}  // namespace tonarch
