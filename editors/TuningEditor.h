#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/parameters/Parameter.h"
#include "editors/RecordedEditor.h"
#include "editors/TuningEditorHost.h"
#include "editors/UndoRedo.h"
#include "module/transfers/ByteBlock.h"
#include "music/ScaleTuning.h"
#include "music/Tuning.h"

namespace tonarch {

// The tuning editor without its window: one user tuning of the module, shown twelve keys at a
// time (or one octave replicated over the keyboard), every edit sent at once as single-note
// changes and kept in the undo history, the whole tuning written back on Apply, tuning files,
// and Scala import. The selected tuning is given (0 to 11 factory, 12 to 23 the user tunings);
// factory tunings are shown as equal temperament and cannot be edited.
class TuningEditor : private RecordedEditorOwner {
public:
    using Tuning = tonarch::Tuning;
    using TuningSet = tonarch::TuningSet;

    static constexpr int kColumns = 12;
    static constexpr int kLastPage = 10;
    static constexpr int kFirstUserTuning = 12;
    static constexpr int kLastUserTuning = 23;
    // The range of a base column's value while the column holds an offset from its key.
    static constexpr std::int32_t kBaseOffsetLowest = -12;
    static constexpr std::int32_t kBaseOffsetHighest = 12;
    static constexpr const char* kTuningChangesLabel = "Tuning Changes";
    static constexpr const char* kSaveQuestion = "Do you want to save the tuning changes?";
    static constexpr const char* kMappingNeedsSingleKeys =
        "A keyboard mapping tunes each key on its own: switch Replicate off to import it";

    // The numbers of a column's (1 to 12) base, coarse and fine parameters.
    static std::int32_t BaseParameter(int column);
    static std::int32_t CoarseParameter(int column);
    static std::int32_t FineParameter(int column);

    explicit TuningEditor(TuningEditorHost& host, TuningEditorView* view = nullptr);
    ~TuningEditor() override;
    TuningEditor(const TuningEditor&) = delete;
    TuningEditor& operator=(const TuningEditor&) = delete;

    // The one entry point of every edit: buttons, undo and redo, Apply, the replicate switch,
    // imports and files are handled here; every other number is applied and, when applied,
    // recorded. All of it inside one transaction. False refuses the edit.
    bool ParameterEdit(Parameter& parameter) override;

    // The tuning to edit (the value of PRESET_KBD_TUNE when the editor is shown and after every
    // change of it; the command line's user tuning). Unsaved edits of the tuning being edited are
    // first applied or taken back, as the user answers; then the new tuning is downloaded.
    // False when the user's Apply failed (the editor stays on its tuning) or the download failed.
    bool SelectTuning(int selected);
    // The question before a guarded parameter changes elsewhere: false when the user cancels.
    bool OnParameterEditing(const Parameter& parameter);
    // Asks whether to save unsaved changes (kMessageBoxYesNo or kMessageBoxYesNoCancel): Yes
    // applies them, No takes them back; false on Cancel or a failed Apply.
    bool ConfirmChanges(std::uint32_t buttons);

    bool DownloadTuningSet();
    // The set from a downloaded dump: exactly one 408-byte bulk dump of the selected program.
    bool WriteTuningSet(const DumpList& dump);
    // The bulk dump of the set for the selected user tuning.
    bool ReadTuningSet(DumpList& dump);
    bool Apply();
    // Every unsaved edit taken back on the module, newest first; nothing left to redo.
    void TakeBackChanges();
    bool SetReplicate(bool on);

    // Imports a Scala scale, laid over the keys by the degree table or by a keyboard mapping,
    // as one undo group of edits. Failures are shown; a failed read changes and sends nothing.
    bool ImportScala(const std::filesystem::path& scale,
                     const std::optional<std::filesystem::path>& mapping = std::nullopt);
    bool LoadTuningFile(const std::filesystem::path& path);
    bool SaveTuningFile(const std::filesystem::path& path);

    // State for the window.
    int SelectedTuning() const { return selected_; }
    bool IsUserTuning() const;
    int Page() const { return page_; }
    bool Replicate() const { return replicate_; }
    const TuningSet& Set() const { return set_; }
    UndoRedo& History() { return recorded_.History(); }
    const UndoRedo& History() const { return recorded_.History(); }
    // The editor's own record of number (its columns, switches and buttons); null for others.
    Parameter* Record(std::int32_t number) { return recorded_.Record(number); }
    // The key a column (1 to 12) edits; -1 past key 127.
    int ColumnKey(int column) const;
    bool IsColumnEnabled(int column) const;
    bool IsPreviousPageEnabled() const;
    bool IsNextPageEnabled() const;
    bool IsApplyEnabled() const { return recorded_.History().HasChanges(); }
    // The display format of the base parameters: note names without octave (an offset) with
    // replicate on, with octave with it off.
    int BaseDisplayFormat() const;
    std::string ColumnHead(int column) const;
    std::string CentsText(int column) const;
    std::string UndoCaption() const;
    std::string RedoCaption() const;

private:
    // RecordedEditorOwner
    bool ApplyParameter(Parameter& entry) override;
    void UpdateUndoState() override;

    bool HandleButton(const Parameter& parameter, bool& result);
    bool ApplyColumnEdit(const Parameter& entry);
    bool ApplyPage(std::int32_t page);
    // The column records read from the set again.
    void RefreshColumns();
    // Edits the keys that have bytes as one group; the first octave only with replicate on.
    bool ApplyTuningChanges(const MappedTuning& keys);
    void ChooseAndRun(TuningFileChoice choice);

    TuningEditorHost& host_;
    TuningEditorView* view_;
    TuningEditorView silentView_;
    RecordedEditor recorded_{host_, *this};
    TuningSet set_;
    int selected_ = 0;
    int page_ = 2;
    bool replicate_ = true;
};

}  // namespace tonarch
