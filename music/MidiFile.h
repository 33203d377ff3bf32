#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "music/TimeSignature.h"

namespace tonarch {

// One note of a track: where it starts and how long it lasts, in ticks. A key of -1 is a rest
// (only the import's preparation makes rests); a duration of 0 is a note still open.
struct MidiNote {
    std::int32_t start = 0;
    std::int32_t channel = 0;
    std::int32_t key = 0;
    std::int32_t velocity = 0;
    std::int32_t duration = 0;
    bool operator==(const MidiNote&) const = default;
};

inline constexpr std::int32_t kRestKey = -1;

// The notes of a track in the order their note-ons were read.
struct MidiTrack {
    std::vector<MidiNote> notes;
    bool operator==(const MidiTrack&) const = default;
};

// A standard MIDI file reduced to its notes: tracks of notes and the file's time signature.
// Everything that is not a note is read past.
struct MidiFile {
    std::filesystem::path fileName;
    std::vector<MidiTrack> tracks;
    TimeSignature timeSignature;

    // Reads path into this model (emptied first). On failure error holds a message for the user
    // and the tracks completed before it stay.
    bool Read(const std::filesystem::path& path, std::string& error);
    // Writes the first track as a format-0 file; an existing file stays as it was on failure.
    bool Write(const std::filesystem::path& path, std::string& error) const;
};

// What Read reports.
inline constexpr std::string_view kMidiNotValid = "File is not a valid MIDI file";
inline constexpr std::string_view kMidiBadHeader = "File contains an invalid Midi file header";
inline constexpr std::string_view kMidiBadTrackHeader = "Bad MTrk header";
inline constexpr std::string_view kMidiBadTempo = "Meta Event Tempo len != 3";
inline constexpr std::string_view kMidiBadTimeSignature = "Meta Event Time Signature len != 4";
inline constexpr std::string_view kMidiUnknownEvent = "Unknown event";
inline constexpr std::string_view kMidiNoTimeBase = "File has no usable time base";
inline constexpr std::string_view kMidiTooLarge = "File is larger than 16 MB";
inline constexpr std::string_view kMidiTooManyNotes = "File holds more than 1000000 notes";
inline constexpr std::string_view kMidiTooLong = "File lasts longer than 2147483647 ticks";
// What Write reports when the notes cannot be written as they are.
inline constexpr std::string_view kMidiNotesUnwritable =
    "Notes overlap, lie beyond 268435455 ticks or have keys or velocities outside 0 to 127";

// Real files of notes are far smaller; larger ones are refused before they are read.
inline constexpr std::size_t kLargestMidiFile = 16 * 1024 * 1024;
inline constexpr std::size_t kMostMidiNotes = 1000000;
// The largest variable-length quantity (four bytes of seven bits).
inline constexpr std::int32_t kLargestMidiQuantity = (1 << 28) - 1;
// The division every written file has.
inline constexpr std::int32_t kWrittenTicksPerQuarter = 96;

// Reads standard MIDI files (formats 0, 1 and 2 alike).
class MidiFileReader {
public:
    bool Read(const std::filesystem::path& path, MidiFile& file, std::string& error);
    // The same for a file's bytes already in memory.
    bool Read(std::span<const std::uint8_t> bytes, MidiFile& file, std::string& error);
};

// Writes the first track of a model as a format-0 file of one track at 96 ticks per quarter
// note, every note on channel 1.
class MidiFileWriter {
public:
    bool Write(const std::filesystem::path& path, const MidiFile& file, std::string& error);
    // The file's bytes; false (error set) when a note cannot be written: its start before the
    // previous note's end, a time beyond a four-byte quantity, a key or velocity outside 0..127.
    static bool Bytes(const MidiFile& file, std::vector<std::uint8_t>& bytes, std::string& error);
};

}  // namespace tonarch
