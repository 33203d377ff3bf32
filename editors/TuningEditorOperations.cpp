/*
 * Carries the tuning editor's whole-tuning work: downloading the selected user tuning into the
 * set, writing it back on Apply, asking whether to save pending edits, switching replicate, and
 * bringing in Scala scales and tuning files. Selecting a tuning and switching replicate first
 * settle the undo history through ConfirmChanges, so the history never spans a change of tuning or
 * layout. Imports and loads don't write the set directly: they become EditOwn calls, so each key
 * goes through ParameterEdit, is sent at once, and lands in one undo group.
 */
#include <string>

#include "catalogue/parameters/ParameterNumbers.h"
#include "editors/TuningEditor.h"
#include "module/files/SysExFile.h"
#include "music/KeyNames.h"
#include "music/KeyboardMapping.h"
#include "music/ScalaScale.h"
#include "music/TuningDump.h"
#include "platform/UserMessages.h"
#include "services/GlobalConfigurations.h"
#include "services/Logger.h"
#include "services/ShowMessage.h"
#include "services/StringTable.h"

namespace tonarch {
namespace {

constexpr int kFailedToText = 156;
constexpr int kNotADumpFileText = 258;
// The top of a base column's range with replicate off, when it holds the key's base itself.
constexpr std::int32_t kHighestByte = 127;

}  // namespace

// A change of the keyboard tuning, the multimode preset or any parameter asks first; every other
// parameter passes without a question.
bool TuningEditor::OnParameterEditing(const Parameter& parameter) {
    switch (parameter.number) {
        case PRESET_KBD_TUNE:
        case MULTIMODE_PRESET:
        case ANY_PARAMETER:
            return ConfirmChanges(kMessageBoxYesNoCancel);
        default:
            return true;
    }
}

bool TuningEditor::ConfirmChanges(std::uint32_t buttons) {
    // An empty history has nothing to save, so no question is shown.
    if (!History().HasChanges()) {
        return true;
    }
    // The view is shown while the question is open and put back as it was afterwards.
    const bool wasShown = view_->IsShown();
    if (!wasShown) {
        view_->SetShown(true);
    }
    const int answer = GetUserMessages().Show(nullptr, "Tonarch", kSaveQuestion, buttons);
    bool goOn = true;
    // Cancel stops, No takes the edits back, and any other answer, Yes included, applies them.
    if (answer == kButtonCancel) {
        goOn = false;
    } else if (answer == kButtonNo) {
        TakeBackChanges();
    } else {
        goOn = Apply();
    }
    if (!wasShown) {
        view_->SetShown(false);
    }
    return goOn;
}

// Every edit taken back, newest first, without keeping them for redo.
void TuningEditor::TakeBackChanges() {
    // One transaction spans every undo in turn.
    const std::shared_ptr<void> transaction = recorded_.OpenTransaction();
    while (History().CanUndo()) {
        History().Undo(false);
    }
    // Emptying afterwards drops what the undos left to redo.
    History().EmptyHistory();
}

bool TuningEditor::SelectTuning(int selected) {
    // The transaction spans the question, the download and the refresh.
    const std::shared_ptr<void> transaction = recorded_.OpenTransaction();
    // The edits belong to the tuning being edited: they are written to it or taken back from it
    // before the editor moves on, never carried into another tuning.
    if (!ConfirmChanges(kMessageBoxYesNo)) {
        return false;
    }
    // selected_ changes even when the download then fails, and the columns and view are refreshed
    // either way; only the return shows the failure.
    selected_ = selected;
    const bool downloaded = DownloadTuningSet();
    RefreshColumns();
    view_->OnValuesReloaded();
    return downloaded;
}

bool TuningEditor::DownloadTuningSet() {
    // Without tuning dumps nothing changes, the history included.
    if (!host_.CanDumpTunings()) {
        return false;
    }
    if (!IsUserTuning()) {
        // A factory tuning gets a default set and an empty history, since it can't be edited.
        set_ = TuningSet{};
        History().EmptyHistory();
        return true;
    }
    DumpList dump;
    // The program is the tuning less 12: tuning 15 is program 3.
    if (!host_.DownloadTuning(selected_ - kFirstUserTuning, dump) || !WriteTuningSet(dump)) {
        return false;
    }
    History().EmptyHistory();
    return true;
}

bool TuningEditor::WriteTuningSet(const DumpList& dump) {
    // Exactly one block, and not a null one, is accepted.
    if (dump.size() != 1 || !dump.front()) {
        return false;
    }
    const auto message = dump.front()->Bytes();
    const auto program = TuningDumpProgram(message);
    // A dump of another program is logged and refused, leaving the set as it was.
    if (!program || *program != selected_ - kFirstUserTuning) {
        TONARCH_LOG(-2, "The tuning dump read is not a whole dump of tuning program %d",
                    selected_ - kFirstUserTuning);
        return false;
    }
    set_ = *ReadTuningDump(message);
    RefreshColumns();
    return true;
}

bool TuningEditor::ReadTuningSet(DumpList& dump) {
    if (!host_.CanDumpTunings() || !IsUserTuning()) {
        return false;
    }
    dump.clear();
    // The dump's earlier content is replaced by the one built block.
    dump.push_back(
        MakeByteBlock(BuildTuningDump(host_.DeviceId(), selected_ - kFirstUserTuning, set_)));
    return true;
}

bool TuningEditor::Apply() {
    const std::shared_ptr<void> transaction = recorded_.OpenTransaction();
    DumpList dump;
    // A factory tuning or a failed upload refuses Apply, unless the system runs without a module,
    // when it still counts as done.
    const bool written =
        ReadTuningSet(dump) && host_.UploadTuning(selected_ - kFirstUserTuning, dump);
    if (!written && !host_.RunsWithoutModule()) {
        return false;
    }
    // The module now holds the edits, so nothing is left to save or undo.
    History().EmptyHistory();
    return true;
}

bool TuningEditor::SetReplicate(bool on) {
    // Setting the switch to its current state asks nothing.
    if (on == replicate_) {
        return true;
    }
    // Answering No takes back the edits made under the old layout before it changes.
    if (!ConfirmChanges(kMessageBoxYesNoCancel)) {
        return false;
    }
    replicate_ = on;
    Parameter& replicate = *Record(TUNING_REPLICATE);
    replicate.value = on ? 1 : 0;
    for (int column = 1; column <= kColumns; ++column) {
        // The base range switches between offsets, -12 to 12, and the key's own base, 0 to 127.
        Parameter& base = *Record(TUNING_BASE1 + column - 1);
        base.minimum = on ? kBaseOffsetLowest : 0;
        base.maximum = on ? kBaseOffsetHighest : kHighestByte;
    }
    // replicate_ is already set, since ColumnKey and the shown base depend on it.
    RefreshColumns();
    view_->OnValuesReloaded();
    // The history may have been emptied or taken back above.
    UpdateUndoState();
    return true;
}

bool TuningEditor::ImportScala(const std::filesystem::path& scalePath,
                               const std::optional<std::filesystem::path>& mappingPath) {
    ScalaScale scale;
    std::string message;
    if (!ReadScalaFile(scalePath, scale, message)) {
        RecordedEditor::ShowError(message);
        return false;
    }
    // The path is remembered once the scale is read, even if a later step fails.
    GetConfigurations().SetText(ConfigOption::ScalaFile, scalePath.string());
    MappedTuning keys{};
    if (mappingPath) {
        KeyboardMapping mapping;
        if (!ReadKeyboardMappingFile(*mappingPath, mapping, message)) {
            RecordedEditor::ShowError(message);
            return false;
        }
        // An unreadable mapping is reported before the replicate conflict.
        if (replicate_) {
            RecordedEditor::ShowError(kMappingNeedsSingleKeys);
            return false;
        }
        std::string_view problem;
        const auto mapped = MappedScaleTuningBytes(scale, mapping, &problem);
        if (!mapped) {
            RecordedEditor::ShowError(std::string(problem));
            return false;
        }
        keys = *mapped;
    } else {
        if (scale.pitches.size() > static_cast<std::size_t>(kMostScalePitchesPerOctave)) {
            RecordedEditor::ShowError(std::string(kScaleTooLarge));
            return false;
        }
        const auto bytes = ScaleTuningBytes(scale);
        // Keys past the scale's bytes stay empty and are skipped.
        for (std::size_t key = 0; key < bytes.size(); ++key) {
            keys[key] = bytes[key];
        }
    }
    return ApplyTuningChanges(keys);
}

bool TuningEditor::ApplyTuningChanges(const MappedTuning& keys) {
    if (!IsUserTuning()) {
        return false;
    }
    const std::shared_ptr<void> transaction = recorded_.OpenTransaction();
    // Every EditOwn below lands in one group labelled kTuningChangesLabel.
    const UndoGroup group(recorded_.History(), kTuningChangesLabel);
    bool ok = true;
    // Only the first twelve entries are used, one per column; ApplyColumnEdit spreads each over
    // every octave.
    if (replicate_) {
        for (int column = 1; column <= kColumns; ++column) {
            const auto& bytes = keys[static_cast<std::size_t>(column - 1)];
            if (bytes) {
                // EditOwn stands first in each && so every edit is tried even after one fails.
                ok = recorded_.EditOwn(TUNING_BASE1 + column - 1, bytes->base) && ok;
                ok = recorded_.EditOwn(TUNING_COARSE1 + column - 1, bytes->coarse) && ok;
                ok = recorded_.EditOwn(TUNING_FINE1 + column - 1, bytes->fine) && ok;
            }
        }
    } else {
        const int pageBefore = page_;
        for (int key = 0; key < kTuningKeyCount; ++key) {
            const auto& bytes = keys[static_cast<std::size_t>(key)];
            if (!bytes) {
                continue;
            }
            // The page is switched so the key has a column: key 61 needs page 5, column 2.
            if (page_ != key / kKeysPerOctave) {
                ok = recorded_.EditOwn(PAGE_SELECT, key / kKeysPerOctave) && ok;
            }
            const int column = key % kKeysPerOctave + 1;
            ok = recorded_.EditOwn(TUNING_BASE1 + column - 1, bytes->base) && ok;
            ok = recorded_.EditOwn(TUNING_COARSE1 + column - 1, bytes->coarse) && ok;
            ok = recorded_.EditOwn(TUNING_FINE1 + column - 1, bytes->fine) && ok;
        }
        // The page the user was on is restored, as a recorded edit too.
        if (page_ != pageBefore) {
            ok = recorded_.EditOwn(PAGE_SELECT, pageBefore) && ok;
        }
    }
    return ok;
}

bool TuningEditor::LoadTuningFile(const std::filesystem::path& path) {
    DumpList dump;
    OleProps info;
    if (!ReadSysExFile(path, dump, info)) {
        return false;
    }
    // Only the first block of the file is read.
    const auto keys =
        dump.empty() || !dump.front() ? std::nullopt : TuningDumpKeys(dump.front()->Bytes());
    if (!keys) {
        ShowMessage(nullptr, kMessageBoxOk, true, kFailedToText, "load tuning file",
                    StringText(kNotADumpFileText));
        return false;
    }
    GetConfigurations().SetText(ConfigOption::TuningFile, path.string());
    MappedTuning tuning{};
    for (std::size_t key = 0; key < keys->size(); ++key) {
        tuning[key] = (*keys)[key];
    }
    return ApplyTuningChanges(tuning);
}

bool TuningEditor::SaveTuningFile(const std::filesystem::path& path) {
    DumpList dump;
    // ReadTuningSet fails without dumps or on a factory tuning; without a module the dump is built
    // anyway, as program 0 for a factory tuning.
    if (!ReadTuningSet(dump)) {
        if (!host_.RunsWithoutModule()) {
            return false;
        }
        const int program = IsUserTuning() ? selected_ - kFirstUserTuning : 0;
        dump.push_back(MakeByteBlock(BuildTuningDump(host_.DeviceId(), program, set_)));
    }
    if (!WriteSysExFile(path, dump, OleProps{})) {
        return false;
    }
    // The path is remembered only after a successful write.
    GetConfigurations().SetText(ConfigOption::TuningFile, path.string());
    return true;
}

void TuningEditor::ChooseAndRun(TuningFileChoice choice) {
    // Scala files keep their own start path; opening and saving tuning files share one.
    const ConfigOption option =
        choice == TuningFileChoice::kOpenScala ? ConfigOption::ScalaFile : ConfigOption::TuningFile;
    const auto path = view_->ChooseFile(choice, GetConfigurations().GetText(option));
    // A cancelled dialog does nothing.
    if (!path) {
        return;
    }
    // The action shows its own errors, if any, and its result is dropped.
    switch (choice) {
        case TuningFileChoice::kOpenScala:
            ImportScala(*path);
            break;
        case TuningFileChoice::kOpenTuning:
            LoadTuningFile(*path);
            break;
        case TuningFileChoice::kSaveTuning:
            SaveTuningFile(*path);
            break;
    }
}

}  // namespace tonarch
