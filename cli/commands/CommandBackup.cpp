// backup and restore: the module's whole user memory to and from a folder of SysEx files, and
// the list of the backups in the data folder.
#include <array>
#include <ostream>
#include <sstream>
#include <string>

#include "cli/commands/Commands.h"
#include "cli/output/CliConsole.h"
#include "cli/output/NoToQuestions.h"
#include "cli/session/CliEnvironment.h"
#include "module/files/BackupFolder.h"
#include "module/librarian/backup/BackupDialogs.h"
#include "module/link/ModuleTexts.h"
#include "platform/UserMessages.h"
#include "platform/files/Folders.h"
#include "platform/text/Format.h"
#include "services/StringTable.h"

namespace tonarch {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kKindWords[] = {"setups", "presets", "arps", "tunings", "bankmap"};

// The flags in the order of the words.
template <typename Kinds>
auto& KindFlag(Kinds& kinds, std::size_t index) {
    const std::array flags = {&kinds.setups, &kinds.presets, &kinds.arps, &kinds.tunings,
                              &kinds.bankMap};
    return *flags[index];
}

// "setups,presets": the kinds named, separated by commas; nothing when a word is no kind.
std::optional<BackupKinds> ParseKinds(const std::string& text) {
    BackupKinds kinds{false, false, false, false, false};
    std::istringstream words(text);
    bool any = false;
    for (std::string word; std::getline(words, word, ',');) {
        bool known = false;
        for (std::size_t i = 0; i < std::size(kKindWords); ++i) {
            if (word == kKindWords[i]) {
                KindFlag(kinds, i) = true;
                known = true;
            }
        }
        if (!known) {
            return std::nullopt;
        }
        any = true;
    }
    return any ? std::optional<BackupKinds>(kinds) : std::nullopt;
}

BackupKinds Both(BackupKinds a, const BackupKinds& b) {
    for (std::size_t i = 0; i < std::size(kKindWords); ++i) {
        KindFlag(a, i) = KindFlag(a, i) && KindFlag(b, i);
    }
    return a;
}

std::string KindList(BackupKinds kinds) {
    std::string list;
    for (std::size_t i = 0; i < std::size(kKindWords); ++i) {
        if (KindFlag(kinds, i)) {
            list += (list.empty() ? "" : ", ") + std::string(kKindWords[i]);
        }
    }
    return list.empty() ? std::string("nothing") : list;
}

// A name in the data folder, or a path when it holds a "/".
std::optional<fs::path> BackupFolderOf(const std::string& operand) {
    if (operand.find('/') != std::string::npos) {
        return fs::path(operand);
    }
    const auto name = CheckedBackupName(operand);
    if (!name) {
        return std::nullopt;
    }
    return DataFolder() / *name;
}

int List(CommandContext& context) {
    std::string unreadable;
    for (const std::string& name : ListBackups(DataFolder(), &unreadable)) {
        context.out << name << '\n';
    }
    if (!unreadable.empty()) {
        // The list may lack the backups of the folders that could not be read.
        context.console.Error(unreadable);
        return kCliFailed;
    }
    return kCliOk;
}

int Run(CommandContext& context, bool isBackup) {
    const CliRequest& request = context.request;
    const fs::path folder = *BackupFolderOf(request.operands[0]);
    const std::string shown = folder.string();
    std::string unreadable;
    const bool exists = HoldsBackupMarker(folder, &unreadable);
    if (!unreadable.empty()) {
        // Whether a backup is there cannot be told.
        context.console.Error(unreadable);
        return kCliFailed;
    }
    if (isBackup && exists && !request.overwrite) {
        context.console.Error(Format("a backup exists at %s (--overwrite replaces it)", shown));
        return kCliFailed;
    }
    if (isBackup && HoldsFilesButNoBackup(folder) && !request.overwrite) {
        context.console.Error(
            Format("%s holds files and is no backup (--overwrite writes the "
                   "backup into it, replacing only files of its names)",
                   shown));
        return kCliFailed;
    }
    if (!isBackup && !exists) {
        context.console.Error(Format("no backup at %s", shown));
        return kCliFailed;
    }
    ModuleConnection connection(context);
    if (!connection.Open()) {
        return kCliFailed;
    }
    Proteus& proteus = connection.Module();
    const BackupKinds wanted = request.only ? *ParseKinds(*request.only) : BackupKinds{};
    // A restore takes the kinds the backup holds; a backup every kind the module has.
    const BackupSwitches switches = isBackup
                                        ? BackupDialogSwitches(proteus.Capabilities())
                                        : RestoreDialogSwitches(proteus.Capabilities(), folder);
    const BackupKinds kinds = Both(wanted, switches.Chosen());
    bool done = false;
    {
        NoToQuestions answers(context.console);
        done =
            proteus.Backup().BackupModule(folder, isBackup, kinds,
                                          request.overwrite ? ModuleBackup::Into::kAnyFolder
                                                            : ModuleBackup::Into::kEmptyOrBackup);
    }
    connection.Progress().Clear();
    if (!done) {
        const ModuleBackup& run = proteus.Backup();
        const std::string what =
            Format("%s at %s", StringText(isBackup ? kTextBackupFailed : kTextRestoreFailed),
                   run.StoppedAt());
        // The box of the step that failed says more than the run's own warning; the run's
        // reason then still says where the module's own setup is kept when it was not put back.
        const std::string detail = context.console.Detail();
        std::string said;
        if (detail == run.StopWarning()) {
            context.console.WriteNotes();
            said = what + ": " + run.StopReason();
            context.console.Error(said);
        } else {
            context.console.ErrorWithDetail(what);
            said = detail;
        }
        // What the module was left with, when the run could not put it back as it was (and the
        // line above did not already say it).
        if (!run.PutBackNotice().empty() && said.find(run.PutBackNotice()) == std::string::npos) {
            context.console.Error(run.PutBackNotice());
        }
        return kCliFailed;
    }
    context.out << Format("%s %s: %s\n", isBackup ? "backed up to" : "restored from", shown,
                          KindList(kinds));
    return kCliOk;
}

std::string CheckFolderOperand(const CliRequest& request) {
    if (request.operands.size() != 1) {
        return request.command + " needs one FOLDER";
    }
    if (!BackupFolderOf(request.operands[0])) {
        return "'" + request.operands[0] +
               "' names no backup: a name may not be empty, begin with a dot, nor hold control "
               "characters";
    }
    if (request.only && !ParseKinds(*request.only)) {
        return "--only takes a list of setups, presets, arps, tunings, bankmap, not '" +
               *request.only + "'";
    }
    return {};
}

}  // namespace

std::string CheckBackup(const CliRequest& request) {
    if (request.list) {
        if (!request.operands.empty() || request.only || request.overwrite) {
            return "backup --list takes no FOLDER, --only or --overwrite";
        }
        return {};
    }
    return CheckFolderOperand(request);
}

int RunBackup(CommandContext& context) {
    return context.request.list ? List(context) : Run(context, true);
}

std::string CheckRestore(const CliRequest& request) {
    return CheckFolderOperand(request);
}

int RunRestore(CommandContext& context) {
    return Run(context, false);
}

}  // namespace tonarch
