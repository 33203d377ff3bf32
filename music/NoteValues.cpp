#include "music/NoteValues.h"

#include <array>

#include "services/GlobalConfigurations.h"

namespace tonarch {

namespace {

struct NoteValueNames {
    std::string_view traditional;
    std::string_view modern;
};

constexpr std::array<NoteValueNames, kLongestNoteValue + 1> kNames = {{
    {"DemiSemiQuaver", "1/32"},
    {"SemiQuaver Triplet", "1/16 Triplet"},
    {"Dotted DemiSemiQuaver", "Dotted 1/32"},
    {"SemiQuaver", "1/16"},
    {"Quaver Triplet", "1/8 Triplet"},
    {"Dotted SemiQuaver", "Dotted 1/16"},
    {"Quaver", "1/8"},
    {"Crotchet Triplet", "Quarter Triplet"},
    {"Dotted Quaver", "Dotted 1/8"},
    {"Crotchet", "Quarter"},
    {"Minim Triplet", "Half Triplet"},
    {"Dotted Crotchet", "Dotted Quarter"},
    {"Minim", "Half"},
    {"SemiBreve Triplet", "Whole Triplet"},
    {"Dotted Minim", "Dotted Half"},
    {"SemiBreve", "Whole"},
    {"Breve Triplet", "Double Whole Triplet"},
    {"Dotted SemiBreve", "Dotted Whole"},
    {"Breve", "Double Whole"},
}};

constexpr std::string_view kUnknownName = "Unknown";

bool IsNoteValue(int index) {
    return index >= kShortestNoteValue && index <= kLongestNoteValue;
}

}  // namespace

std::int64_t NoteValueLength(int index, std::int64_t q) {
    // The order of the operations matters: each division truncates where it stands, so a dotted
    // thirty-second note at 12 ticks per quarter note is 1 tick (half again of 1), not 36 / 16.
    switch (index) {
        case 0:
            return ((q / 2) / 2) / 2;
        case 1:
            return (q / 2) / 3;
        case 2:
            return (NoteValueLength(0, q) * 3) / 2;
        case 3:
            return (q / 2) / 2;
        case 4:
            return q / 3;
        case 5:
            return (NoteValueLength(3, q) * 3) / 2;
        case 6:
            return q / 2;
        case 7:
            return (2 * q) / 3;
        case 8:
            return (NoteValueLength(6, q) * 3) / 2;
        case 9:
            return q;
        case 10:
            return (4 * q) / 3;
        case 11:
            return (3 * q) / 2;
        case 12:
            return 2 * q;
        case 13:
            return (8 * q) / 3;
        case 14:
            return (2 * q * 3) / 2;
        case 15:
            return 4 * q;
        case 16:
            return (16 * q) / 3;
        case 17:
            return (4 * q * 3) / 2;
        case 18:
            return 8 * q;
        default:
            return 0;
    }
}

std::string_view TraditionalNoteValueName(int index) {
    return IsNoteValue(index) ? kNames[static_cast<std::size_t>(index)].traditional : kUnknownName;
}

std::string_view ModernNoteValueName(int index) {
    return IsNoteValue(index) ? kNames[static_cast<std::size_t>(index)].modern : kUnknownName;
}

std::string_view NoteValueName(int index) {
    return GetConfigurations().GetBool(ConfigOption::UseTradNames) ? TraditionalNoteValueName(index)
                                                                   : ModernNoteValueName(index);
}

}  // namespace tonarch
