#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/dialogs/ModalDialog.h"
#include "controls/kinds/ListCtrl.h"
#include "editors/MidiImport.h"

namespace tonarch {

class FileChooser;

// "Import Midi" without its window: one track of a standard MIDI file made into the steps of an
// arp pattern. The path (kept in the option MidiFile), the file's track list, the quantum, the
// preparation, the centre note and the note list, whose selected rows (all when none is) OK
// hands to the arp editor. The rules are the import's (MidiImport); this dialog shows its texts
// and says what stops it in message boxes.
class ImportMidiFilePresenter : public ModalDialog {
public:
    static constexpr const char* kCaption = "Import Midi";
    static constexpr const char* kHelpTopic = "ImportMidi.htm";
    static constexpr const char* kBrowseTitle = "Select a MIDI File";
    // The window's buttons and the labels beside its fields.
    static constexpr const char* kBrowseText = "...";
    static constexpr const char* kLoadText = "Import Midi File";
    static constexpr const char* kPrepareText = "Prepare";
    static constexpr const char* kFileLabel = "Midi File to Import:";
    static constexpr const char* kTimeSignatureLabel = "Time Signature:";
    static constexpr const char* kTicksLabel = "Ticks/Beat:";
    static constexpr const char* kTrackLabel = "Track:";
    static constexpr const char* kQuantiseLabel = "Quantise:";
    static constexpr const char* kCentreNoteLabel = "Centre Note:";
    static constexpr std::array<int, MidiImport::kColumns> kNoteColumnWidths{61, 61, 61, 101,
                                                                             61, 61, 106};

    // range: the key offsets the module's arp steps take.
    ImportMidiFilePresenter(ControlListener* parent, KeyOffsetRange range);

    // The view hears of every change of what the dialog shows.
    void SetChangedHook(std::function<void()> hook) { changed_ = std::move(hook); }

    const std::string& Path() const { return path_; }
    void SetPath(std::string path) { path_ = std::move(path); }
    // "...": a MIDI file chosen from the path in the field goes into the field and the option.
    bool Browse(FileChooser& files);
    // "Import Midi File": the track list is emptied, then the file of the path is read.
    bool LoadFile();
    // Everything but the path waits for a file.
    bool IsLoaded() const { return import_.IsLoaded(); }

    const std::vector<std::string>& TrackNames() const { return import_.TrackNames(); }
    int ChosenTrack() const { return import_.ChosenTrack(); }
    void ChooseTrack(int index);
    std::vector<std::string> QuantumNames() const { return import_.QuantumNames(); }
    int QuantumIndex() const { return import_.QuantumIndex(); }
    void SelectQuantum(int index);
    void Prepare();
    bool IsPrepared() const { return import_.IsPrepared(); }
    std::string TimeSignatureText() const { return import_.TimeSignatureText(); }
    std::string TicksPerBeatText() const { return import_.TicksPerBeatText(); }
    const std::string& CentreNote() const { return import_.CentreNote(); }
    void SetCentreNote(std::string text) { import_.SetCentreNote(std::move(text)); }
    ListCtrl& NoteList() { return noteList_; }

    // "OK": the steps of the rows taken; false (the message shown) keeps the dialog open.
    bool Ok();
    const std::vector<ImportedStep>& Result() const { return result_; }

private:
    void FillNotes();
    void Tell(std::string_view text, bool warning) const;
    void Changed() const;

    KeyOffsetRange range_;
    MidiImport import_;
    std::string path_;
    ListCtrl noteList_{*this, ListCtrl::Selection::kMany};
    std::vector<ImportedStep> result_;
    std::function<void()> changed_;
};

}  // namespace tonarch
