#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "music/MidiFile.h"

namespace tonarch {

// One step the import hands to the arp editor: a note (key offset from the centre note and
// velocity) or a rest, with its duration code (1 to 19, a note value's index plus one).
struct ImportedStep {
    bool rest = false;
    std::int32_t keyOffset = 0;
    std::int32_t velocity = 0;
    std::int32_t duration = 1;
    bool operator==(const ImportedStep&) const = default;
};

// The key offsets the module's arp steps take; the reserved values -52 to -49 (End, Skip, Rest,
// Tie) are never a note's.
struct KeyOffsetRange {
    std::int32_t lowest = -48;
    std::int32_t highest = 48;
};

// The messages of the import, as the dialog shows them.
inline constexpr std::string_view kImportNoPath = "You must specify a MIDI file to load";
inline constexpr std::string_view kImportLoadFailed = "Failed to load Midi File %s: %s";
inline constexpr std::string_view kImportNoNotes = "You need to import a MIDI file";
inline constexpr std::string_view kImportBadCentre = "You need to set a valid centre note";
inline constexpr std::string_view kImportTooManyRows = "Arps can only contain up to 32 notes";
inline constexpr std::string_view kImportNotPrepared =
    "You should prepare the track prior to importing it to calculate the\r\npositions of rests, "
    "etc. and then check that these are correct.";
inline constexpr std::string_view kImportKeyOffsetRefused =
    "Row %d: key offset %d cannot be stored in an arp step (the module takes %d to %d, and -49 "
    "to -52 are Tie, Rest, Skip and End)";

inline constexpr int kMostImportedSteps = 32;

// Shifts a track to start at 0 with every start a multiple of quantum (1: none), shortens
// overlapping notes, puts rests into gaps longer than quantum and removes notes of no length.
void PrepareTrack(MidiTrack& track, std::int32_t quantum);

// The import of one track of a standard MIDI file into an arp pattern, without its dialog: the
// loaded file, the chosen track as a working copy, the quantum, the note list's texts and the
// steps OK hands over.
class MidiImport {
public:
    static constexpr int kColumns = 7;
    static constexpr int kQuanta = 11;

    // "Import Midi File": the track list is emptied; the trimmed path is read. On failure the
    // message is set and the loaded file stays as it was.
    bool Load(std::string_view path, std::string& message);
    bool IsLoaded() const { return loaded_; }
    const MidiFile& File() const { return file_; }

    // "Track 0", "Track 1" ...; empty until a file was loaded.
    const std::vector<std::string>& TrackNames() const { return trackNames_; }
    // "4/4" and "480" until a file was loaded, then the file's.
    std::string TimeSignatureText() const;
    std::string TicksPerBeatText() const;

    // "None", then the names of a thirty-second note to a quarter note.
    std::vector<std::string> QuantumNames() const;
    // The entry of the quantise list a text names ("none" or a note value's name, either set of
    // names, any case); -1 for none.
    static int QuantumIndexOf(std::string_view name);
    void SelectQuantum(int index);
    int QuantumIndex() const { return quantumIndex_; }
    // The ticks of the selected entry at the file's division: 1 for "None".
    std::int32_t Quantum() const;

    // The working track becomes a copy of track index; the centre note follows its first note.
    bool ChooseTrack(int index);
    int ChosenTrack() const { return chosenTrack_; }
    const MidiTrack& WorkingTrack() const { return working_; }
    const std::string& CentreNote() const { return centreNote_; }
    void SetCentreNote(std::string text) { centreNote_ = std::move(text); }

    // "Prepare": the working track prepared with the selected quantum.
    void Prepare();
    bool IsPrepared() const { return prepared_; }

    // The note list.
    static std::array<std::string, kColumns> ColumnHeaders();
    int RowCount() const { return static_cast<int>(working_.notes.size()); }
    std::array<std::string, kColumns> RowTexts(int row) const;

    // "OK": the steps of the selected rows (all when none is), built from the texts the list
    // shows. False with the message when the import cannot go on.
    bool BuildResult(const std::vector<int>& selectedRows, const KeyOffsetRange& range,
                     std::vector<ImportedStep>& steps, std::string& message) const;

private:
    MidiFile file_;
    bool loaded_ = false;
    std::vector<std::string> trackNames_;
    MidiTrack working_;
    int chosenTrack_ = -1;
    std::string centreNote_;
    int quantumIndex_ = 0;
    bool prepared_ = false;
};

}  // namespace tonarch
