#pragma once

#include <cstdint>
#include <string_view>

namespace tonarch {

// Note values by length, from a thirty-second note (0) to a double whole note (18), with the
// dotted and triplet values between. The module's arp duration codes are these indexes plus one.
inline constexpr int kShortestNoteValue = 0;
inline constexpr int kLongestNoteValue = 18;
// Stands for any length beyond a double whole note.
inline constexpr int kUnknownNoteValue = 19;

// The length of a note value in ticks, at ticksPerQuarter ticks per quarter note. Each length is
// computed the way the module counts it, every division truncating: at 96 ticks per quarter note
// a thirty-second note is 12 ticks and a sixteenth triplet 16. 0 for an index outside 0 to 18.
std::int64_t NoteValueLength(int index, std::int64_t ticksPerQuarter);

// "DemiSemiQuaver" ... "Breve", and "1/32" ... "Double Whole"; "Unknown" outside 0 to 18.
std::string_view TraditionalNoteValueName(int index);
std::string_view ModernNoteValueName(int index);

// The traditional name when the option UseTradNames is on, else the modern one. The option is
// read at every call, so a change shows at the next redraw.
std::string_view NoteValueName(int index);

}  // namespace tonarch
