/*
 * Presents the MIDI import dialog around a MidiImport. The path starts from the MidiFile option,
 * and Browse and LoadFile fill it and read the file. Track, quantum and prepare calls then change
 * the import. After each of them the note list is rebuilt from the import's rows, and the view's
 * hook is called. Ok builds the steps from the selected rows within range_.
 */
#include "windows/importmidi/ImportMidiFilePresenter.h"

#include "platform/UserMessages.h"
#include "services/GlobalConfigurations.h"
#include "services/Logger.h"
#include "windows/filedialogs/FileChooser.h"

namespace tonarch {

namespace {

// The note list's velocity and duration stand right-aligned, as numbers do.
constexpr std::size_t kImportVelocityColumn = 4;
constexpr std::size_t kImportDurationColumn = 5;

}  // namespace

ImportMidiFilePresenter::ImportMidiFilePresenter(ControlListener* parent, KeyOffsetRange range)
    : ModalDialog(kCaption, false, parent, kHelpTopic),
      range_(range),
      path_(GetConfigurations().GetText(ConfigOption::MidiFile)) {
    std::vector<ListColumn> columns;
    const auto headers = MidiImport::ColumnHeaders();
    // kNoteColumnWidths has MidiImport::kColumns entries, so the header list must be no longer
    // than that.
    for (std::size_t c = 0; c < headers.size(); ++c) {
        const bool right = c == kImportVelocityColumn || c == kImportDurationColumn;
        columns.push_back({headers[c], kNoteColumnWidths[c],
                           right ? ListColumn::Alignment::kRight : ListColumn::Alignment::kLeft});
    }
    noteList_.SetColumns(std::move(columns));
    noteList_.SetCaption("Notes");
}

bool ImportMidiFilePresenter::Browse(FileChooser& files) {
    FileRequest request;
    request.title = kBrowseTitle;
    request.filters = {"Midi Files (*.mid)", "All Files (*)"};
    request.defaultExtension = "mid";
    request.initialPath = path_;
    // On cancel neither the path nor the option changes.
    const auto chosen = files.Choose(request);
    if (!chosen) {
        return false;
    }
    path_ = chosen->path.string();
    // Stored in the option so the next dialog starts from the file chosen.
    GetConfigurations().SetText(ConfigOption::MidiFile, path_);
    Changed();
    return true;
}

bool ImportMidiFilePresenter::LoadFile() {
    std::string message;
    const bool loaded = import_.Load(path_, message);
    if (loaded) {
        FillNotes();
    }
    // The view is told before any message is shown, even after a failed load, because the load may
    // have emptied the track list.
    Changed();
    if (!loaded) {
        // Only a file that could not be read is a warning; an empty field is a reminder.
        Tell(message, message != kImportNoPath);
    }
    return loaded;
}

void ImportMidiFilePresenter::ChooseTrack(int index) {
    // Notes are rebuilt and the view told only when the import accepts the index.
    if (import_.ChooseTrack(index)) {
        FillNotes();
        Changed();
    }
}

void ImportMidiFilePresenter::SelectQuantum(int index) {
    import_.SelectQuantum(index);
    FillNotes();
    Changed();
}

void ImportMidiFilePresenter::Prepare() {
    import_.Prepare();
    FillNotes();
    Changed();
}

bool ImportMidiFilePresenter::Ok() {
    std::string message;
    std::vector<ImportedStep> steps;
    // On failure result_ keeps its old steps and the message is shown without the warning icon.
    if (!import_.BuildResult(noteList_.SelectedRows(), range_, steps, message)) {
        Tell(message, false);
        return false;
    }
    result_ = std::move(steps);
    return true;
}

void ImportMidiFilePresenter::FillNotes() {
    std::vector<ListCtrl::Row> rows;
    // The whole list is replaced from the import's current rows each time, so the selection is not
    // kept across a rebuild.
    for (int row = 0; row < import_.RowCount(); ++row) {
        const auto texts = import_.RowTexts(row);
        rows.emplace_back(texts.begin(), texts.end());
    }
    noteList_.SetRows(std::move(rows));
}

void ImportMidiFilePresenter::Tell(std::string_view text, bool warning) const {
    // Warnings go to the log as warnings and get the exclamation icon, and other messages are
    // logged as info. The box has no owner window.
    TONARCH_LOG(warning ? kLogWarning : kLogInfo, "%s", std::string(text));
    GetUserMessages().Show(nullptr, kCaption, std::string(text),
                           kMessageBoxOk | (warning ? kMessageBoxIconExclamation : 0));
}

void ImportMidiFilePresenter::Changed() const {
    // Until the view sets a hook, changes are not reported to anyone.
    if (changed_) {
        changed_();
    }
}

}  // namespace tonarch
