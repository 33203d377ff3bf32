/*
 * Built-in names for the arpeggiator settings' values, one array per list, gathered into kArpLists
 * and handed out through ArpLists. Each array pairs a value with its text; a value left out has no
 * name, so NameOf gives it an empty string. The duration tables reuse the note tables, and the two
 * sync tables share one document key, so the later one takes the names the earlier one registered.
 */
#include <array>
#include <cstddef>

#include "catalogue/display/ValueNameDefaults.h"

namespace tonarch::value_names {

namespace {

constexpr ValueNameDefault kPresetArpSync[] = {
    {0, "Key Sync"},
    {1, "Quantised"},
};

constexpr ValueNameDefault kPresetArpMode[] = {
    {0, "Up"},         {1, "Down"},        {2, "Up/Down"},
    {3, "Fwd Assign"}, {4, "Back Assign"}, {5, "Fwd/Back Assign"},
    {6, "Random"},     {7, "Pattern"},
};

constexpr ValueNameDefault kPresetArpNote[] = {
    {1, "32th"},
    {2, "16th Triplet"},
    {3, "Dotted 32th"},
    {4, "16th"},
    {5, "8th Tripet"},
    {6, "Dotted 16th"},
    {7, "8th"},
    {8, "Quarter Triplet"},
    {9, "Dotted 8th"},
    {10, "Quarter"},
    {11, "Half Triplet"},
    {12, "Dotted Quarter"},
    {13, "Half"},
    {14, "Whole Triplet"},
    {15, "Dotted Half"},
    {16, "Whole"},
    {17, "Double Whole Triplet"},
    {18, "Dotted Whole"},
    {19, "Double Whole"},
};

constexpr ValueNameDefault kPresetArpNoteTrad[] = {
    {1, "DemiSemiQuaver"}, {2, "SemiQuaver Triplet"}, {3, "Dotted DemiSemiQuaver"},
    {4, "SemiQuaver"},     {5, "Quaver Tripet"},      {6, "Dotted SemiQuaver"},
    {7, "Quaver"},         {8, "Crotchet Triplet"},   {9, "Dotted Quaver"},
    {10, "Crotchet"},      {11, "Minim Triplet"},     {12, "Dotted Crotchet"},
    {13, "Minim"},         {14, "SemiBreve Triplet"}, {15, "Dotted Minim"},
    {16, "SemiBreve"},     {17, "Breve Triplet"},     {18, "Dotted SemiBreve"},
    {19, "Breve"},
};

// Kept under the key PRESET_ARP_SYNC like kPresetArpSync, so its texts count only where the
// document lacks a value: once the first table has registered {1, "Quantised"}, building this
// table finds value 1 in the document and shows that text instead of its own; with no document,
// each table shows its own.
constexpr ValueNameDefault kPresetArpSyncSecond[] = {
    {0, "Key Sync"},
    {1, "Quantized"},
};

// A duration is off or one of the note values.
template <std::size_t N>
constexpr std::array<ValueNameDefault, N + 1> OffOrNote(const ValueNameDefault (&notes)[N]) {
    // Value 0 is free for "Off" because every note value starts at 1; the notes follow in their
    // own order, so the result stays in ascending value: 19 notes give 20 entries, values 0 to 19.
    std::array<ValueNameDefault, N + 1> names{};
    names[0] = {0, "Off"};
    for (std::size_t i = 0; i < N; ++i) {
        names[i + 1] = notes[i];
    }
    return names;
}

constexpr auto kPresetArpDuration = OffOrNote(kPresetArpNote);
constexpr auto kPresetArpDurationTrad = OffOrNote(kPresetArpNoteTrad);

// Lower values are faster: value v reads as a factor of 2 to the power -v, so -2 is 4X and 2 is
// 1/4X.
constexpr ValueNameDefault kArpSpeed[] = {
    {-2, "4X"}, {-1, "2X"}, {0, "1X"}, {1, "1/2X"}, {2, "1/4X"},
};

constexpr ValueNameDefault kArpXmitMidi[] = {
    {0, "Off"},
    {1, "Xmit Arps"},
    {2, "Xmit Riffs"},
    {3, "Xmit Both"},
};

constexpr ValueNameDefault kPresetArpSongStarts[] = {
    {0, "Off"},
    {1, "Start Arps"},
    {2, "Start Riffs"},
    {3, "Start Both"},
};

constexpr ValueNameDefault kPresetArpRecycle[] = {
    {0, "Off"},
    {1, "On"},
    {2, "On (No Predelay)"},
};

// PRESET_ARP_SYNC comes before PRESET_ARP_SYNC_SECOND here, so it is built first.
constexpr ValueNameListDefaults kArpLists[] = {
    {ValueNameList::PRESET_ARP_SYNC, "PRESET_ARP_SYNC", kPresetArpSync},
    {ValueNameList::PRESET_ARP_MODE, "PRESET_ARP_MODE", kPresetArpMode},
    {ValueNameList::PRESET_ARP_NOTE, "PRESET_ARP_NOTE", kPresetArpNote},
    {ValueNameList::PRESET_ARP_NOTE_TRAD, "PRESET_ARP_NOTE_TRAD", kPresetArpNoteTrad},
    {ValueNameList::PRESET_ARP_SYNC_SECOND, "PRESET_ARP_SYNC", kPresetArpSyncSecond},
    {ValueNameList::PRESET_ARP_DURATION, "PRESET_ARP_DURATION", kPresetArpDuration},
    {ValueNameList::PRESET_ARP_DURATION_TRAD, "PRESET_ARP_DURATION_TRAD", kPresetArpDurationTrad},
    {ValueNameList::ARP_SPEED, "ARP_SPEED", kArpSpeed},
    {ValueNameList::ARP_XMIT_MIDI, "ARP_XMIT_MIDI", kArpXmitMidi},
    {ValueNameList::PRESET_ARP_SONG_STARTS, "PRESET_ARP_SONG_STARTS", kPresetArpSongStarts},
    {ValueNameList::PRESET_ARP_RECYCLE, "PRESET_ARP_RECYCLE", kPresetArpRecycle},
};

}  // namespace

std::span<const ValueNameListDefaults> ArpLists() {
    return kArpLists;
}

}  // namespace tonarch::value_names
