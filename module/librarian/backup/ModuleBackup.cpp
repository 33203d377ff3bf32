// Backup and restore of the module's user memory: the run over every object of the chosen kinds,
// with the edit preset and current setup put back at the end.
#include "module/librarian/backup/ModuleBackup.h"

#include <ctime>
#include <system_error>
#include <vector>

#include "catalogue/ProteusData.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "module/files/BackupFolder.h"
#include "module/librarian/backup/AutoRestoreSetupAndPreset.h"
#include "module/librarian/backup/KeptPutBack.h"
#include "module/link/ModuleLink.h"
#include "module/link/StackedProgress.h"
#include "platform/files/Folders.h"
#include "platform/text/Format.h"
#include "services/CallName.h"
#include "services/Logger.h"

namespace tonarch {
namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kSetupCount = 64;
constexpr std::int32_t kTuningCount = 12;

const char* TrueFalse(bool value) {
    return value ? "true" : "false";
}

const SimmEntry* UserBank(const SimmTable& simms) {
    for (std::size_t i = 0; i < simms.count; ++i) {
        if (simms.rows[i].id == 0) {
            return &simms.rows[i];
        }
    }
    return nullptr;
}

}  // namespace

int ModuleBackup::Object::NameKind() const {
    switch (type) {
        case Type::kSetup:
            return kObjectSetup;
        case Type::kPreset:
            return kObjectPreset;
        case Type::kArp:
            return kObjectArp;
        case Type::kTuning:
        case Type::kBankMap:
            break;
    }
    return 0;
}

BackupKinds ModuleBackup::Supported(BackupKinds kinds) const {
    kinds.setups = kinds.setups && link_.HasCapability(kCapabilitySetupDumps);
    kinds.presets = kinds.presets && link_.HasCapability(kCapabilityPresetDumps);
    kinds.arps = kinds.arps && link_.HasCapability(kCapabilityArps);
    kinds.tunings = kinds.tunings && link_.HasCapability(kCapabilityTuningDumps);
    kinds.bankMap = kinds.bankMap && link_.HasCapability(kCapabilityBankMapDumps);
    return kinds;
}

std::string ModuleBackup::StopWarning() const {
    return Format("%s stopped at %s: %s", isBackup_ ? "Backup" : "Restore", stoppedAt_,
                  stopReason_);
}

bool ModuleBackup::Stop(const std::string& where, const std::string& why) {
    stoppedAt_ = where;
    stopReason_ = why;
    // Once the run could not put the module's own setup back, every stop says where it is.
    if (!putBackNotice_.empty() && why.find(putBackNotice_) == std::string::npos) {
        stopReason_ += "; " + putBackNotice_;
    }
    TONARCH_LOG(kLogWarning, "%s", StopWarning());
    return false;
}

bool ModuleBackup::BackupModule(const fs::path& folder, bool isBackup, BackupKinds wanted,
                                Into into) {
    stoppedAt_.clear();
    stopReason_.clear();
    putBackNotice_.clear();
    lastStaged_.clear();
    lastSetupDump_.clear();
    isBackup_ = isBackup;
    if (!link_.IsUsable()) {
        stoppedAt_ = "the start";
        stopReason_ = "the module is not connected";
        return false;
    }
    TONARCH_LOG_CALL(kLogCalls, "(%s, %s, %s, %s, %s, %s, %s)", folder.string(),
                     TrueFalse(isBackup), TrueFalse(wanted.setups), TrueFalse(wanted.presets),
                     TrueFalse(wanted.arps), TrueFalse(wanted.tunings), TrueFalse(wanted.bankMap));
    TONARCH_LOG(4, "%s %s", isBackup ? "Backing up module to " : "Restoring module from ",
                folder.string());
    BackupKinds kinds = Supported(wanted);
    const SimmEntry* user = UserBank(data_.Simms());
    if (user != nullptr && user->arps <= 0) {
        kinds.arps = false;
    }

    // A backup is written beside its folder and moved into place only when complete.
    std::optional<PartialBackupFolder> partial;
    fs::path work = folder;
    if (isBackup) {
        // The user's own files are no business of a backup unless the user said so.
        if (into == Into::kEmptyOrBackup && HoldsFilesButNoBackup(folder)) {
            return Stop("the folder", Format("it holds files and no %s", kBackupMarkerName));
        }
        // An earlier version kept the module's own setup in the backup's hidden folder after a
        // lost port; making that folder afresh would lose the only copy.
        const fs::path hidden = PartialBackupFolder::PathFor(folder);
        if (!KeptPutBack::NoteIn(hidden).empty()) {
            return Stop("the start", Format("the module's own current setup is still kept in %s: "
                                            "put it back as its %s says, then remove the folder",
                                            hidden.string(), KeptPutBack::kNoteFile));
        }
        partial.emplace(folder);
        std::string error;
        if (!partial->Begin(error)) {
            TONARCH_LOG(kLogWarning, "Cannot make the backup folder %s: %s",
                        partial->Path().string(), error);
            return Stop("the folder", "it cannot be made");
        }
        work = partial->Path();
    } else {
        std::error_code error;
        if (!fs::is_directory(folder, error)) {
            return Stop("the folder", "it is no folder");
        }
    }

    bool putBackFailed = false;
    if (user != nullptr) {
        const int total = (kinds.setups ? kSetupCount : 0) + (kinds.presets ? user->presets : 0) +
                          (kinds.arps ? user->arps : 0) + (kinds.tunings ? kTuningCount : 0) +
                          (kinds.bankMap ? 1 : 0);
        StackedProgress progress(link_, true, 0, total, "%s",
                                 isBackup ? "Backing Up Module" : "Restoring Backup");
        // The copies the run puts back live on disk until the module holds them again: a run
        // that stops part way, a module switched off or a program that dies leaves them there.
        KeptPutBack kept;
        std::string keptError;
        if (!kept.Begin(DataFolder(), std::time(nullptr), keptError)) {
            return Stop("the start",
                        Format("the module's current setup and edit preset cannot "
                               "be kept in %s: %s",
                               (DataFolder() / KeptPutBack::kKeptFolder).string(), keptError));
        }
        AutoRestoreSetupAndPreset guard({link_, data_, parts_.dumps, parts_.otherDumps});
        if (!guard.Take(kinds.setups) && !link_.TestUI()) {
            return Stop("the start", "the edit preset or current setup could not be read");
        }
        const std::string job =
            (isBackup ? "the backup into " : "the restore from ") + folder.string();
        if (!kept.Write(job, guard.SavedSetup(), guard.SavedPreset(), keptError)) {
            return Stop("the start", Format("the module's current setup and edit preset cannot "
                                            "be kept in %s: %s",
                                            kept.Folder().string(), keptError));
        }
        lastSetupDump_ = guard.SavedSetup();
        // Error replies from before the run are none of its business.
        link_.TakeUnclaimedErrors();
        const bool done = RunKinds(work, isBackup, kinds, progress, *user);
        const bool putBack = guard.PutBack();
        if (putBack) {
            kept.Remove();
        } else {
            std::string failure = guard.Failure();
            if (guard.PortLost() && !lastStaged_.empty()) {
                failure += Format("; its current setup is now %s", lastStaged_);
            }
            kept.SetFailure(failure);
            putBackNotice_ = Format("%s. %s", failure, kept.Summary());
            TONARCH_LOG(kLogWarning, "%s", putBackNotice_);
        }
        if (!done) {
            if (!putBack) {
                // Where the run stopped, and where the module's own setup is now.
                Stop(stoppedAt_, stopReason_);
            }
            return false;
        }
        if (!isBackup) {
            if (!putBack) {
                return Stop("the end", putBackNotice_);
            }
            // One last round trip: an error reply to what was put back has come by its end.
            if (!RoundTrip()) {
                return Stop("the end", "the module no longer answers");
            }
            if (!NoErrorReplies("the end")) {
                return false;
            }
        } else if (!putBack) {
            putBackFailed = true;
        }
    }
    if (isBackup) {
        // Restore finds backups by the marker alone: without it the backup is not complete.
        if (!WriteMarker(work)) {
            return Stop("the marker", "it cannot be written");
        }
        std::string error;
        if (!partial->Commit(error)) {
            TONARCH_LOG(kLogWarning, "Cannot move the backup into %s: %s", folder.string(), error);
            return Stop("the folder", "the backup cannot be moved into place");
        }
        if (putBackFailed) {
            return Stop("the end", "the backup is complete, but " + putBackNotice_);
        }
    }
    return true;
}

std::vector<std::string> ModuleBackup::KeptPutBackNotes() {
    return KeptPutBack::Notes(DataFolder());
}

bool ModuleBackup::RunKinds(const fs::path& folder, bool isBackup, BackupKinds kinds,
                            StackedProgress& progress, const SimmEntry& user) {
    std::vector<Object> objects;
    auto add = [&objects](Type type, std::int32_t count, const char* label, const char* file) {
        for (std::int32_t i = 0; i < count; ++i) {
            objects.push_back({type, i, Format("%s %d", label, i), Format("%s%d.sysex", file, i)});
        }
    };
    if (kinds.setups) {
        add(Type::kSetup, kSetupCount, "Setup", "Setup");
    }
    if (kinds.presets) {
        add(Type::kPreset, user.presets, "Preset", "Preset");
    }
    if (kinds.arps) {
        add(Type::kArp, user.arps, "Arp", "Arp");
    }
    if (kinds.tunings) {
        add(Type::kTuning, kTuningCount, "Tuning", "Tuning");
    }
    if (kinds.bankMap) {
        objects.push_back({Type::kBankMap, 0, "Bank Map", "BankMap.sysex"});
    }
    for (const Object& object : objects) {
        // Between objects only: a half-moved object would leave its file or its place torn.
        if (cancelled_ && cancelled_()) {
            return Stop(object.label, kCancelled);
        }
        progress.SetText("%s %s", isBackup ? "Backing Up" : "Restoring", object.label);
        if (!RunObject(object, folder, isBackup)) {
            return false;
        }
        progress.Step();
    }
    return true;
}

bool ModuleBackup::RunObject(const Object& object, const fs::path& folder, bool isBackup) {
    const int tries = link_.ReadTries();
    for (int attempt = 1;; ++attempt) {
        // Only the last try's failure is the user's business; the ones before are logged.
        const bool quietBefore = link_.WarningsSuppressed();
        link_.SetWarningsSuppressed(quietBefore || attempt < tries);
        const bool done = isBackup ? BackUp(object, folder) : Restore(object, folder);
        link_.SetWarningsSuppressed(quietBefore);
        if (done) {
            return true;
        }
        // A file that cannot be read or written stays so; a lost port is for the caller.
        const bool linkFailed = stopReason_.rfind("its file", 0) != 0;
        if (attempt >= tries || !linkFailed || !link_.IsUsable()) {
            return false;
        }
        TONARCH_LOG(kLogWarning, "%s %s stopped (%s) - doing it again (try %d of %d)",
                    isBackup ? "Backing up" : "Restoring", object.label, stopReason_, attempt + 1,
                    tries);
        // Reading again is harmless, and every upload replaces the whole object, so a second
        // run of the object from its start leaves it whole. The link gets time to empty first,
        // and what the module refused meanwhile is no answer to the next run.
        link_.LetLineSettle(link_.ResponseTimeout() * ModuleLink::kStallQuietFactor);
        link_.TakeUnclaimedErrors();
        stoppedAt_.clear();
        stopReason_.clear();
    }
}

}  // namespace tonarch
