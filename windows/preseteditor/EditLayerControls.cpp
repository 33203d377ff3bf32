/*
 * Declares the preset editor's layer rows as constant tables, one for each heading from the layer
 * strip to LFO 2, and hands them out through LayerControlGroups. SetupOf turns any row into the
 * ControlSetup its control is made from, taking the menu's value-name table from the caller.
 * EnvelopeRecordNumbers expands an envelope row's single record into its twelve records, ordered
 * so rates and levels each come in stage order.
 */
#include <array>

#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/WindowCommands.h"
#include "windows/preseteditor/EditControls.h"

namespace tonarch {

namespace {

// Opened for the tables alone: files built together with this one have names alike.
using enum ControlClass;
using enum EditDependencies;
using Names = ValueNameList;

// These are the Instrument selector's objectKind and popupCaption, the only nonzero ones in these
// tables.
constexpr int kInstrumentKind = 2;
constexpr int kSelectInstrumentCaption = 172;

// Layer, bound to LAYER_SELECT, follows kPreset, while the strip's other bound rows follow kLayer
// or none. The four mute buttons are bound to the editor's own records from
// CommandNumber(WindowCommand::kFirstLayerMute): button n (1 to 4) sits at item 1202 + n with
// record first + n - 1, matching the layout EditPopup walks. The Layer Patch Cords switch names
// LayerPatchCordsPopup's kName.
constexpr std::array kLayerStripRows{
    EditControlRow{1022, "Layer", kMenu, LAYER_SELECT, kPreset, 0, 20141, {}, Names::LAYER_NAME},
    EditControlRow{1023, "Instrument", kSelect, LAYER_INSTRUMENT, kLayer, 0, 20142,
                   "InstrumentSelection", Names::MODULE_NAME, kInstrumentKind,
                   kSelectInstrumentCaption},
    EditControlRow{1207, "Mute:", kLabel},
    EditControlRow{1203, "&1", kLitButton, CommandNumber(WindowCommand::kFirstLayerMute) + 0, kNone,
                   0, 20219},
    EditControlRow{1204, "&2", kLitButton, CommandNumber(WindowCommand::kFirstLayerMute) + 1, kNone,
                   0, 20220},
    EditControlRow{1205, "&3", kLitButton, CommandNumber(WindowCommand::kFirstLayerMute) + 2, kNone,
                   0, 20221},
    EditControlRow{1206, "&4", kLitButton, CommandNumber(WindowCommand::kFirstLayerMute) + 3, kNone,
                   0, 20222},
    EditControlRow{1034, "Group", kMenu, LAYER_GROUP, kLayer, 0, 20143, {}, Names::LAYER_GROUP},
    EditControlRow{1036, "Solo", kMenu, LAYER_SOLO, kLayer, 0, 20144, {}, Names::LAYER_SOLO},
    EditControlRow{1035, "Submix", kMenu, LAYER_SUBMIX, kLayer, 0, 20145, {}, Names::LAYER_SUBMIX},
    EditControlRow{1020, "Splits", kPopupSwitch, 0, kNone, 0, 20146, "Splits"},
    EditControlRow{1018, "Layer Patch Cords", kPopupSwitch, 0, kLayer, 0, 20147, "LayerPatchCords"},
};

// The Volume Envelope row binds only its attack 1 rate record; EnvelopeRecordNumbers derives the
// other eleven records, as it does for the filter and auxiliary envelopes.
constexpr std::array kAmplifierRows{
    EditControlRow{1050, "&Volume", kTracker, LAYER_VOLUME, kLayer, 2, 20148},
    EditControlRow{1051, "&Pan", kTracker, LAYER_PAN, kLayer, 3, 20151},
    EditControlRow{1041, "Volume Envelope", kEnvelope, LAYER_VENV_ATK1_RATE, kLayer, 0, 20149},
    EditControlRow{1043,
                   "Mode",
                   kMenu,
                   LAYER_VOL_ENV_MODE,
                   kLayer,
                   0,
                   20150,
                   {},
                   Names::LAYER_VOLUME_ENVELOPE_MODE},
};

// Frequency is the only row in these tables on the kFilter dependency set. The filter envelope's
// Mode shares the LAYER_ENVELOPE_MODE names with the auxiliary envelope, unlike the volume
// envelope's Mode.
constexpr std::array kFilterRows{
    EditControlRow{
        1017, "&Filter", kMenu, LAYER_FILT_TYPE, kLayer, 0, 20155, {}, Names::FILTER_NAME},
    EditControlRow{1019, "Frequency", kTracker, LAYER_FILT_FREQ, kFilter, 0, 20156},
    EditControlRow{1037, "Filter &Q", kTracker, LAYER_FILT_Q, kLayer, 0, 20157},
    EditControlRow{1040, "Filter Envelope", kEnvelope, LAYER_FENV_ATK1_RATE, kLayer, 0, 20158},
    EditControlRow{
        1042, "Mode", kMenu, LAYER_FILT_ENV_MODE, kLayer, 0, 20159, {}, Names::LAYER_ENVELOPE_MODE},
    EditControlRow{1045, "Repeat", kLitButton, LAYER_FENV_REPEAT, kLayer, 0, 20160},
};

constexpr std::array kAuxiliaryRows{
    EditControlRow{1039, "&Auxilliary Envelope", kEnvelope, LAYER_AENV_ATK1_RATE, kLayer, 0, 20152},
    EditControlRow{
        1044, "Mode", kMenu, LAYER_AUX_ENV_MODE, kLayer, 0, 20153, {}, Names::LAYER_ENVELOPE_MODE},
    EditControlRow{1046, "Repeat", kLitButton, LAYER_AUXENV_REPEAT, kLayer, 0, 20154},
};

// Follow Kbd is the only kUnLitButton here, bound to LAYER_NON_TRANSPOSE. Glide Curve must fill
// names, objectKind, popupCaption and characters by position to reach pictures, the only picture
// set in these tables.
constexpr std::array kPitchRows{
    EditControlRow{1112, "Follow Kbd", kUnLitButton, LAYER_NON_TRANSPOSE, kLayer, 0, 20161},
    EditControlRow{1111, "Transpose", kTracker, LAYER_TRANSPOSE, kLayer, 9, 20162},
    EditControlRow{1109, "Coarse Tune", kTracker, LAYER_CTUNE, kLayer, 0, 20163},
    EditControlRow{1110, "Fine Tune", kTracker, LAYER_FTUNE, kLayer, 12, 20164},
    EditControlRow{1113, "Chorus", kTracker, LAYER_DBL_DETUNE, kLayer, 14, 20165},
    EditControlRow{1114, "Chorus Width", kTracker, LAYER_DBL_DETUNE_WIDTH, kLayer, 0, 20166},
    EditControlRow{1115, "Bend", kTracker, LAYER_BEND, kLayer, 24, 20167},
    EditControlRow{1117, "Glide Rate", kTracker, LAYER_GLIDE_RATE, kLayer, 10, 20168},
    EditControlRow{1116,
                   "Glide Curve",
                   kMenu,
                   LAYER_GLIDE_CURVE,
                   kLayer,
                   0,
                   20169,
                   {},
                   Names::LAYER_GLIDE_CURVE,
                   0,
                   0,
                   0,
                   MenuPictureSet::kGlideCurves},
};

// Start Delay offers the LFO rate names with format 16, like the Delay rows of both LFOs.
constexpr std::array kSampleRows{
    EditControlRow{1119, "Loop:", kLitButton, LAYER_LOOP, kLayer, 0, 20223},
    EditControlRow{1118,
                   "Start Delay",
                   kMenuWithOther,
                   LAYER_START_DELAY,
                   kLayer,
                   16,
                   20170,
                   {},
                   Names::LAYER_LFO_RATE},
    EditControlRow{1120, "Start Offset", kTracker, LAYER_START_OFFSET, kLayer, 0, 20171},
};

// The two LFOs pair up row by row: LFO 1's item, record and tooltip, then LFO 2's.
constexpr std::array kLfo1Rows{
    EditControlRow{
        1026, "Sync", kMenu, LAYER_LFO1_SYNC, kLayer, 0, 20172, {}, Names::LAYER_LFO_SYNC},
    EditControlRow{
        1024, "Shape", kMenu, LAYER_LFO1_SHAPE, kLayer, 0, 20173, {}, Names::LAYER_LFO_SHAPE},
    EditControlRow{1025,
                   "Rate",
                   kMenuWithOther,
                   LAYER_LFO1_RATE,
                   kLayer,
                   15,
                   20174,
                   {},
                   Names::LAYER_LFO_RATE},
    EditControlRow{1028,
                   "Delay",
                   kMenuWithOther,
                   LAYER_LFO1_DELAY,
                   kLayer,
                   16,
                   20175,
                   {},
                   Names::LAYER_LFO_RATE},
    EditControlRow{1027, "Variation", kTracker, LAYER_LFO1_VAR, kLayer, 6, 20176},
};

// LFO 2 uses items 1029 to 1033 and tooltips 20177 to 20181, each tooltip five above its LFO 1
// partner.
constexpr std::array kLfo2Rows{
    EditControlRow{
        1031, "Sync", kMenu, LAYER_LFO2_SYNC, kLayer, 0, 20177, {}, Names::LAYER_LFO_SYNC},
    EditControlRow{
        1029, "Shape", kMenu, LAYER_LFO2_SHAPE, kLayer, 0, 20178, {}, Names::LAYER_LFO_SHAPE},
    EditControlRow{1030,
                   "Rate",
                   kMenuWithOther,
                   LAYER_LFO2_RATE,
                   kLayer,
                   15,
                   20179,
                   {},
                   Names::LAYER_LFO_RATE},
    EditControlRow{1033,
                   "Delay",
                   kMenuWithOther,
                   LAYER_LFO2_DELAY,
                   kLayer,
                   16,
                   20180,
                   {},
                   Names::LAYER_LFO_RATE},
    EditControlRow{1032, "Variation", kTracker, LAYER_LFO2_VAR, kLayer, 6, 20181},
};

// Each of the eight groups puts a heading over one table above. All these arrays have static
// storage, so the span LayerControlGroups returns stays valid.
const std::array kLayerGroups{
    EditControlGroup{"LAYER", kLayerStripRows},
    EditControlGroup{"AMPLIFIER", kAmplifierRows},
    EditControlGroup{"FILTER", kFilterRows},
    EditControlGroup{"AUXILIARY ENVELOPE", kAuxiliaryRows},
    EditControlGroup{"PITCH", kPitchRows},
    EditControlGroup{"SAMPLE", kSampleRows},
    EditControlGroup{"LFO 1", kLfo1Rows},
    EditControlGroup{"LFO 2", kLfo2Rows},
};

}  // namespace

std::span<const EditControlGroup> LayerControlGroups() {
    return kLayerGroups;
}

// The row's display settings are copied into the setup, but names is passed in rather than read
// from row.names. The item, record, dependencies, format and characters stay behind, and every
// setup made here has showRom set. Fields not named take their defaults, and the designators must
// follow ControlSetup's member order.
ControlSetup SetupOf(const EditControlRow& row, const ValueNameTable* names) {
    return {.kind = row.kind,
            .caption = row.caption,
            .tooltip = row.tooltip,
            .names = names,
            .pictures = row.pictures,
            .objectKind = row.objectKind,
            .popup = row.popup,
            .popupCaption = row.popupCaption,
            .showRom = true};
}

// For firstRate 500, the result holds the rates 500, 506, 502, 508, 504 and 510, then the levels
// 501, 507, 503, 509, 505 and 511.
std::array<std::int32_t, 12> EnvelopeRecordNumbers(std::int32_t firstRate) {
    // The records of an envelope alternate rate and level by stage: attack 1, decay 1,
    // release 1, attack 2, decay 2, release 2.
    constexpr std::array<std::int32_t, 12> kOffsets{0, 6, 2, 8, 4, 10, 1, 7, 3, 9, 5, 11};
    // The array is zero-filled first, and the loop then overwrites all twelve entries.
    std::array<std::int32_t, 12> records{};
    for (std::size_t i = 0; i < records.size(); ++i) {
        records[i] = firstRate + kOffsets[i];
    }
    return records;
}

}  // namespace tonarch
