/*
 * Built-in names for the values of the master, multimode, beat and layer settings and of the
 * preset's tempo offset and tuning, gathered into kSettingLists and handed out through
 * SettingLists. Each array pairs a value with its text in ascending value; a value left out has no
 * name. LAYER_LFO_RATE and LAYER_LFO_RATE_TRAD name the same values in two wordings, and
 * ValueNameTables::Table picks the second while the option UseTradNames is on.
 */
#include "catalogue/display/ValueNameDefaults.h"

namespace tonarch::value_names {

namespace {

// The two negative values name fixed states; 0 and 1 name taking the arp from the preset or from
// the master.
constexpr ValueNameDefault kMultimodeArpName[] = {
    {-2, "Arp Off"},
    {-1, "Arp On"},
    {0, "Use Preset Arp"},
    {1, "Use Master Arp"},
};

// -1 names using the preset's own output; 0 to 3 name the four sends.
constexpr ValueNameDefault kMixOutput[] = {
    {-1, "Use Preset Output"}, {0, "Send1->Main"}, {1, "Send2->Main/Sub1"},
    {2, "Send3->Main/Sub2"},   {3, "Send4->Main"},
};

// The text of value v is the note v semitones above C with "+" when positive, or 12 + v above C
// with "-" when negative: 1 gives "C#+", -11 gives 1 and so "C#-", and 12 wraps to "C+"; 0 is
// "None".
constexpr ValueNameDefault kMasterTransposeName[] = {
    {-12, "C-"}, {-11, "C#-"}, {-10, "D-"}, {-9, "Eb-"}, {-8, "E-"}, {-7, "F-"},  {-6, "F#-"},
    {-5, "G-"},  {-4, "Ab-"},  {-3, "A-"},  {-2, "Bb-"}, {-1, "B-"}, {0, "None"}, {1, "C#+"},
    {2, "D+"},   {3, "Eb+"},   {4, "E+"},   {5, "F+"},   {6, "F#+"}, {7, "G+"},   {8, "Ab+"},
    {9, "A+"},   {10, "Bb+"},  {11, "B+"},  {12, "C+"},
};

// Only 1 and 2 are named; value 0 gives an empty string.
constexpr ValueNameDefault kMasterOutputFormat[] = {
    {1, "SPDIF"},
    {2, "AES Pro"},
};

constexpr ValueNameDefault kMasterMidiMode[] = {
    {0, "Omni"},
    {1, "Poly"},
    {2, "Multi"},
};

constexpr ValueNameDefault kMasterVelocityCurve[] = {
    {0, "Linear"},           {1, "Compress"},         {2, "Exp-Lo, Comp-Hi"},
    {3, "Exp. Range 1"},     {4, "Exp. Range 2"},     {5, "Shft Up"},
    {6, "Shft Up & Comp 1"}, {7, "Shft Up & Comp 2"}, {8, "Shft Up & Comp 3"},
    {9, "Extreme Comp 1"},   {10, "Extreme Comp 2"},  {11, "Extreme Comp 3"},
    {12, "Extreme Comp 4"},  {13, "Extreme Exp"},
};

constexpr ValueNameDefault kMasterArpPattern[] = {
    {0, "Up"},  {1, "Down"},    {2, "Up/Down"}, {3, "Fwd"},
    {4, "Bwd"}, {5, "Fwd/Bwd"}, {6, "Random"},  {7, "Pattern"},
};

constexpr ValueNameDefault kMasterArpSongStart[] = {
    {0, "Start None"},
    {1, "Start Arps"},
    {2, "Start Riffs"},
    {3, "Start Both"},
};

// Only these four are named; every other offset gets an empty name from NameOf.
constexpr ValueNameDefault kMasterArpStepKeyOffset[] = {
    {-52, "End"},
    {-51, "Skip"},
    {-50, "Rest"},
    {-49, "Tie"},
};

constexpr ValueNameDefault kBeatMode[] = {
    {0, "Off"},
    {1, "On"},
    {2, "Preset"},
    {3, "Master"},
};

constexpr ValueNameDefault kBeatLatch[] = {
    {0, "Unlatched"},
    {1, "Latched"},
    {2, "1-Bar"},
};

constexpr ValueNameDefault kBeatGroup[] = {
    {0, "None"}, {1, "Group 1"}, {2, "Group 2"}, {3, "Group 3"}, {4, "Group 4"},
};

constexpr ValueNameDefault kLayerSubmix[] = {
    {0, "Send 1"},
    {1, "Send 2"},
    {2, "Send 3"},
    {3, "Send 4"},
};

constexpr ValueNameDefault kLayerSolo[] = {
    {0, "No Solo"},      {1, "Multi Trig."},   {2, "Melody (Last)"},
    {3, "Melody (Low)"}, {4, "Melody (High)"}, {5, "Synth (Last)"},
    {6, "Synth (Low)"},  {7, "Synth (High)"},  {8, "Fing. Glide"},
};

constexpr ValueNameDefault kLayerGroup[] = {
    {0, "Poly All"},  {1, "Poly 16 A"}, {2, "Poly 16 B"}, {3, "Poly 8 A"},  {4, "Poly 8 B"},
    {5, "Poly 8 C"},  {6, "Poly 8 D"},  {7, "Poly 4 A"},  {8, "Poly 4 B"},  {9, "Poly 4 C"},
    {10, "Poly 4 D"}, {11, "Poly 2 A"}, {12, "Poly 2 B"}, {13, "Poly 2 C"}, {14, "Poly 2 D"},
    {15, "Mono A"},   {16, "Mono B"},   {17, "Mono C"},   {18, "Mono D"},   {19, "Mono E"},
    {20, "Mono F"},   {21, "Mono G"},   {22, "Mono H"},   {23, "Mono I"},
};

constexpr ValueNameDefault kLayerLfoShape[] = {
    {-1, "Random"},     {0, "Triangle"},    {1, "Sine"},          {2, "Sawtooth"},
    {3, "Square"},      {4, "33% Pulse"},   {5, "25% Pulse"},     {6, "16% Pulse"},
    {7, "12% Pulse"},   {8, "Pat:Octaves"}, {9, "Pat:5th + Oct"}, {10, "Pat Sus4Trip"},
    {11, "Pat:Neener"}, {12, "Sine 1, 2"},  {13, "Sine 1, 3, 5"}, {14, "Sine + Noise"},
    {15, "HemiQuaver"},
};

// Negative values only, -25 to -1; -v for v from 1 to 19 carries the same text as note value v of
// PRESET_ARP_NOTE, so -1 and 1 are both "32th", and -20 to -25 go beyond that table.
constexpr ValueNameDefault kLayerLfoRate[] = {
    {-25, "Octal Double Whole"},
    {-24, "Dotted Quad Whole"},
    {-23, "Octal Whole Triplet"},
    {-22, "Quad Whole"},
    {-21, "Dotted Double Whole"},
    {-20, "Quad Whole Triplet"},
    {-19, "Double Whole"},
    {-18, "Dotted Whole"},
    {-17, "Double Whole Triplet"},
    {-16, "Whole"},
    {-15, "Dotted Half"},
    {-14, "Whole Triplet"},
    {-13, "Half"},
    {-12, "Dotted Quarter"},
    {-11, "Half Triplet"},
    {-10, "Quarter"},
    {-9, "Dotted 8th"},
    {-8, "Quarter Triplet"},
    {-7, "8th"},
    {-6, "Dotted 16th"},
    {-5, "8th Tripet"},
    {-4, "16th"},
    {-3, "Dotted 32th"},
    {-2, "16th Triplet"},
    {-1, "32th"},
};

// The same 25 values as kLayerLfoRate in the same order, only the wording differs; a value missing
// here would have no name while UseTradNames is on, as Table then reads this table alone.
constexpr ValueNameDefault kLayerLfoRateTrad[] = {
    {-25, "Quad Breve"},    {-24, "Dotted Double Breve"},  {-23, "Quad Breve Triplet"},
    {-22, "Double Breve"},  {-21, "Dotted Breve"},         {-20, "Double Breve Triplet"},
    {-19, "Breve"},         {-18, "Dotted SemiBreve"},     {-17, "Breve Triplet"},
    {-16, "SemiBreve"},     {-15, "Dotted Minim"},         {-14, "SemiBreve Triplet"},
    {-13, "Minim"},         {-12, "Dotted Crotchet"},      {-11, "Minim Triplet"},
    {-10, "Crotchet"},      {-9, "Dotted Quaver"},         {-8, "Crotchet Triplet"},
    {-7, "Quaver"},         {-6, "Dotted SemiQuaver"},     {-5, "Quaver Tripet"},
    {-4, "SemiQuaver"},     {-3, "Dotted DemiSemiQuaver"}, {-2, "SemiQuaver Triplet"},
    {-1, "DemiSemiQuaver"},
};

// Starts at 1; kLayerVolumeEnvelopeMode below adds value 0.
constexpr ValueNameDefault kLayerEnvelopeMode[] = {
    {1, "Time"},
    {2, "Tempo"},
};

constexpr ValueNameDefault kLayerVolumeEnvelopeMode[] = {
    {0, "Factory"},
    {1, "Time"},
    {2, "Tempo"},
};

constexpr ValueNameDefault kLayerLfoSync[] = {
    {0, "Key Sync"},
    {1, "Free Run"},
};

constexpr ValueNameDefault kLayerGlideCurve[] = {
    {0, "Linear"}, {1, "Slowest"}, {2, "Very Slow"}, {3, "Slower"},  {4, "Slow"},
    {5, "Fast"},   {6, "Faster"},  {7, "Very Fast"}, {8, "Fastest"},
};

// Value v reads as a factor of 2 to the power v: -2 is x1/4 and 2 is x4.
constexpr ValueNameDefault kPresetTempoOffset[] = {
    {-2, "Offset x1/4"}, {-1, "Offset x1/2"}, {0, "Offset x1"}, {1, "Offset x2"}, {2, "Offset x4"},
};

// Values 12 to 23 are numbered slots: value v is "Tuning" followed by v - 11.
constexpr ValueNameDefault kPresetTuningName[] = {
    {0, "Equal Temp."}, {1, "Just C"},     {2, "Valloti"},    {3, "19-Tone"},    {4, "Gamelan"},
    {5, "Just C2"},     {6, "Just Cm"},    {7, "Just C3"},    {8, "Werk. III"},  {9, "Kirnberger"},
    {10, "Scarlatti"},  {11, "Rep. Oct."}, {12, "Tuning 1"},  {13, "Tuning 2"},  {14, "Tuning 3"},
    {15, "Tuning 4"},   {16, "Tuning 5"},  {17, "Tuning 6"},  {18, "Tuning 7"},  {19, "Tuning 8"},
    {20, "Tuning 9"},   {21, "Tuning 10"}, {22, "Tuning 11"}, {23, "Tuning 12"},
};

// LAYER_LFO_RATE precedes its _TRAD table as in the enum; the tags pick the slots in
// ValueNameTables and the strings are the keys in the names document.
constexpr ValueNameListDefaults kSettingLists[] = {
    {ValueNameList::MULTIMODE_ARP_NAME, "MULTIMODE_ARP_NAME", kMultimodeArpName},
    {ValueNameList::MIX_OUTPUT, "MIX_OUTPUT", kMixOutput},
    {ValueNameList::MASTER_TRANSPOSE_NAME, "MASTER_TRANSPOSE_NAME", kMasterTransposeName},
    {ValueNameList::MASTER_OUTPUT_FORMAT, "MASTER_OUTPUT_FORMAT", kMasterOutputFormat},
    {ValueNameList::MASTER_MIDI_MODE, "MASTER_MIDI_MODE", kMasterMidiMode},
    {ValueNameList::MASTER_VELOCITY_CURVE, "MASTER_VELOCITY_CURVE", kMasterVelocityCurve},
    {ValueNameList::MASTER_ARP_PATTERN, "MASTER_ARP_PATTERN", kMasterArpPattern},
    {ValueNameList::MASTER_ARP_SONG_START, "MASTER_ARP_SONG_START", kMasterArpSongStart},
    {ValueNameList::MASTER_ARP_STEP_KEY_OFFSET, "MASTER_ARP_STEP_KEY_OFFSET",
     kMasterArpStepKeyOffset},
    {ValueNameList::BEAT_MODE, "BEAT_MODE", kBeatMode},
    {ValueNameList::BEAT_LATCH, "BEAT_LATCH", kBeatLatch},
    {ValueNameList::BEAT_GROUP, "BEAT_GROUP", kBeatGroup},
    {ValueNameList::LAYER_SUBMIX, "LAYER_SUBMIX", kLayerSubmix},
    {ValueNameList::LAYER_SOLO, "LAYER_SOLO", kLayerSolo},
    {ValueNameList::LAYER_GROUP, "LAYER_GROUP", kLayerGroup},
    {ValueNameList::LAYER_LFO_SHAPE, "LAYER_LFO_SHAPE", kLayerLfoShape},
    {ValueNameList::LAYER_LFO_RATE, "LAYER_LFO_RATE", kLayerLfoRate},
    {ValueNameList::LAYER_LFO_RATE_TRAD, "LAYER_LFO_RATE_TRAD", kLayerLfoRateTrad},
    {ValueNameList::LAYER_ENVELOPE_MODE, "LAYER_ENVELOPE_MODE", kLayerEnvelopeMode},
    {ValueNameList::LAYER_VOLUME_ENVELOPE_MODE, "LAYER_VOLUME_ENVELOPE_MODE",
     kLayerVolumeEnvelopeMode},
    {ValueNameList::LAYER_LFO_SYNC, "LAYER_LFO_SYNC", kLayerLfoSync},
    {ValueNameList::LAYER_GLIDE_CURVE, "LAYER_GLIDE_CURVE", kLayerGlideCurve},
    {ValueNameList::PRESET_TEMPO_OFFSET, "PRESET_TEMPO_OFFSET", kPresetTempoOffset},
    {ValueNameList::PRESET_TUNING_NAME, "PRESET_TUNING_NAME", kPresetTuningName},
};

}  // namespace

// A view of the static array, valid for the whole program.
std::span<const ValueNameListDefaults> SettingLists() {
    return kSettingLists;
}

}  // namespace tonarch::value_names
