/*
 * Loads a standard MIDI file and keeps one chosen track as a working copy to edit. It then turns
 * that copy into arp steps. Load reads into a separate object and, on success, resets the track
 * choice and centre note and picks track 0. Prepare quantises the working copy through
 * PrepareTrack. RowTexts formats the rows of the note list, and BuildResult parses those same
 * texts back into ImportedStep values relative to the centre note. Loading or choosing a track
 * clears prepared_, so BuildResult refuses until Prepare has run again.
 */
#include "editors/MidiImport.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstddef>

#include "music/KeyNames.h"
#include "music/NoteValues.h"
#include "music/ScalaScale.h"
#include "platform/text/Format.h"
#include "services/StringTable.h"

namespace tonarch {

namespace {

constexpr int kQuarterNoteValue = 9;
constexpr std::string_view kNoQuantum = "None";
constexpr std::string_view kRestName = "Rest";
constexpr std::int32_t kHighestDurationCode = 19;
// String ids passed to StringText, one for each column in the order RowTexts fills them.
constexpr std::array<int, MidiImport::kColumns> kImportHeaderTexts = {308, 165, 311, 305,
                                                                      306, 307, 310};

// The lengths must match before the characters are compared one by one in lower case. Casting to
// unsigned char keeps tolower's argument in range.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The key a note list text names; -1 for a rest, an empty text or anything else.
int NoteKeyOf(std::string_view text) {
    if (text.empty() || text == kRestName) {
        return -1;
    }
    return ParseNoteName(text);
}

// from_chars parses a leading decimal prefix, so "12x" gives 12. On failure it writes nothing, so
// the result stays 0.
std::int32_t DecimalOf(std::string_view text) {
    std::int32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

// Every start is shifted by the rounded first start and then rounded, so the first note lands at
// 0. The walk below compares each note with the next. An overlap shortens the current note to the
// rounded gap between the starts. A gap longer than quantum gets a rest: with quantum 120, a note
// ending at 480 followed by one at 720 gets a rest of 240 at 480. Two notes that start together
// leave the first with length 0, which the final erase removes.
void PrepareTrack(MidiTrack& track, std::int32_t quantum) {
    std::vector<MidiNote>& notes = track.notes;
    if (notes.empty()) {
        return;
    }
    const std::int32_t origin = TimeSignature::RoundToQuantum(notes.front().start, quantum);
    for (MidiNote& note : notes) {
        note.start = TimeSignature::RoundToQuantum(note.start - origin, quantum);
    }
    for (std::size_t i = 0; i + 1 < notes.size();) {
        MidiNote& current = notes[i];
        const MidiNote& next = notes[i + 1];
        // The end is computed in 64 bits, so start plus duration cannot overflow.
        const std::int64_t end = std::int64_t{current.start} + current.duration;
        if (next.start < end) {
            current.duration = TimeSignature::RoundToQuantum(next.start - current.start, quantum);
            ++i;
        } else if (next.start - end > quantum) {
            const MidiNote rest = {static_cast<std::int32_t>(end), current.channel, kRestKey, 0,
                                   static_cast<std::int32_t>(next.start - end)};
            // The insert may move the vector's storage, but current and next are bound afresh on
            // each pass. Adding 2 to i skips the new rest, so the next comparison is between the
            // following note and the one after it.
            notes.insert(notes.begin() + static_cast<std::ptrdiff_t>(i) + 1, rest);
            i += 2;
        } else {
            ++i;
        }
    }
    std::erase_if(notes, [](const MidiNote& note) { return note.duration <= 0; });
}

// The track names are cleared even when loading fails, as the header states.
bool MidiImport::Load(std::string_view path, std::string& message) {
    trackNames_.clear();
    const std::string trimmed(TrimBlanks(path));
    if (trimmed.empty()) {
        message = kImportNoPath;
        return false;
    }
    // Read aside: a file that fails keeps the one loaded before, and its time base.
    MidiFile read;
    std::string error;
    if (!read.Read(trimmed, error)) {
        message = Format(kImportLoadFailed, trimmed, error);
        return false;
    }
    file_ = std::move(read);
    loaded_ = true;
    // A file without a track to choose leaves nothing to import: the track of the file read
    // before must not stay behind as if it were this one's.
    working_ = {};
    chosenTrack_ = -1;
    prepared_ = false;
    centreNote_.clear();
    for (std::size_t t = 0; t < file_.tracks.size(); ++t) {
        trackNames_.push_back(Format("Track %d", t));
    }
    // A file without tracks makes this return false, which leaves working_ empty and chosenTrack_
    // at -1.
    ChooseTrack(0);
    return true;
}

std::string MidiImport::TimeSignatureText() const {
    if (!loaded_) {
        return "4/4";
    }
    return Format("%d/%d", file_.timeSignature.BeatsPerBar(), file_.timeSignature.BeatUnit());
}

std::string MidiImport::TicksPerBeatText() const {
    return loaded_ ? Format("%d", file_.timeSignature.TicksPerQuarter()) : std::string("480");
}

// Entry 0 is "None" and entry k is note value k-1. That gives eleven entries, matching kQuanta and
// the indices QuantumIndexOf returns.
std::vector<std::string> MidiImport::QuantumNames() const {
    std::vector<std::string> names = {std::string(kNoQuantum)};
    for (int index = 0; index <= kQuarterNoteValue; ++index) {
        names.emplace_back(NoteValueName(index));
    }
    return names;
}

int MidiImport::QuantumIndexOf(std::string_view name) {
    if (EqualsIgnoringCase(name, kNoQuantum)) {
        return 0;
    }
    for (int index = 0; index <= kQuarterNoteValue; ++index) {
        if (EqualsIgnoringCase(name, ModernNoteValueName(index)) ||
            EqualsIgnoringCase(name, TraditionalNoteValueName(index))) {
            return index + 1;
        }
    }
    return -1;
}

// An index outside the list is ignored and keeps the previous choice.
void MidiImport::SelectQuantum(int index) {
    if (index >= 0 && index < kQuanta) {
        quantumIndex_ = index;
    }
}

// Entry 0 yields 1 tick, which leaves starts unchanged when rounding. Other entries yield the note
// value's length at the file's division.
std::int32_t MidiImport::Quantum() const {
    return quantumIndex_ == 0 ? 1 : file_.timeSignature.NoteValueLength(quantumIndex_ - 1);
}

// The working copy is replaced and prepared_ cleared, so BuildResult refuses until Prepare runs on
// this track.
bool MidiImport::ChooseTrack(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= file_.tracks.size()) {
        return false;
    }
    chosenTrack_ = index;
    working_ = file_.tracks[static_cast<std::size_t>(index)];
    prepared_ = false;
    centreNote_.clear();
    if (!working_.notes.empty()) {
        const std::int32_t key = working_.notes.front().key;
        centreNote_ = key == kRestKey ? std::string(kRestName) : NoteName(key, true);
    }
    return true;
}

void MidiImport::Prepare() {
    PrepareTrack(working_, Quantum());
    prepared_ = true;
}

std::array<std::string, MidiImport::kColumns> MidiImport::ColumnHeaders() {
    std::array<std::string, kColumns> headers;
    for (std::size_t c = 0; c < headers.size(); ++c) {
        headers[c] = StringText(kImportHeaderTexts[c]);
    }
    return headers;
}

// A row out of range yields seven empty texts. BuildResult reads column 2 (note), column 4
// (velocity) and column 5 (duration).
std::array<std::string, MidiImport::kColumns> MidiImport::RowTexts(int row) const {
    if (row < 0 || row >= RowCount()) {
        return {};
    }
    const MidiNote& note = working_.notes[static_cast<std::size_t>(row)];
    const TimeSignature& time = file_.timeSignature;
    const std::int32_t quantum = Quantum();
    return {Format("%d", row),
            Format("%d", note.channel),
            note.key == kRestKey ? std::string(kRestName) : NoteName(note.key, true),
            time.FormatPosition(note.start, quantum),
            Format("%d", note.velocity),
            time.FormatDuration(note.duration, quantum),
            std::string(NoteValueName(time.NoteValueOf(note.duration, quantum)))};
}

// Checks run in a fixed order: notes present, a valid centre note, the row count, then prepared.
// Selected rows are filtered to the list, sorted and deduplicated, and an empty selection takes
// every row. Steps are built from the displayed texts and assigned only on success, so a failure
// leaves steps untouched. An offset is the key minus the centre, so key 67 with centre 60 gives 7.
bool MidiImport::BuildResult(const std::vector<int>& selectedRows, const KeyOffsetRange& range,
                             std::vector<ImportedStep>& steps, std::string& message) const {
    if (working_.notes.empty()) {
        message = kImportNoNotes;
        return false;
    }
    const std::string centreText(TrimBlanks(centreNote_));
    if (centreText.empty() || EqualsIgnoringCase(centreText, kRestName) ||
        ParseNoteName(centreText) == -1) {
        message = kImportBadCentre;
        return false;
    }
    const int centre = ParseNoteName(centreText);
    std::vector<int> rows;
    for (const int row : selectedRows) {
        if (row >= 0 && row < RowCount()) {
            rows.push_back(row);
        }
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.empty()) {
        for (int row = 0; row < RowCount(); ++row) {
            rows.push_back(row);
        }
    }
    if (rows.empty() || rows.size() > static_cast<std::size_t>(kMostImportedSteps)) {
        message = kImportTooManyRows;
        return false;
    }
    if (!prepared_) {
        message = kImportNotPrepared;
        return false;
    }
    std::vector<ImportedStep> built;
    for (const int row : rows) {
        const auto texts = RowTexts(row);
        const auto ticks = file_.timeSignature.ParseDuration(texts[5]);
        // The duration code is the note value's index plus one, capped at the highest code. A
        // duration text that fails to parse also gets the highest code.
        const std::int32_t duration =
            ticks ? std::min(file_.timeSignature.NoteValueOf(*ticks, 0) + 1, kHighestDurationCode)
                  : kHighestDurationCode;
        const int key = NoteKeyOf(texts[2]);
        if (key < 0) {
            // A rest keeps only its duration. Its key offset and velocity are 0.
            built.push_back({true, 0, 0, duration});
            continue;
        }
        const std::int32_t offset = key - centre;
        // Below the range the module would take the offset for one of its step markers.
        if (offset < range.lowest || offset > range.highest || (offset >= -52 && offset <= -49)) {
            message = Format(kImportKeyOffsetRefused, row, offset, range.lowest, range.highest);
            return false;
        }
        built.push_back({false, offset, DecimalOf(texts[4]), duration});
    }
    steps = std::move(built);
    return true;
}

}  // namespace tonarch
