/*
 * Builds the single sorted table of every parameter the emulated modules may have and looks
 * entries up by number. Each Add function feeds one area of the number space to a TableBuilder in
 * no particular order, and Finish sorts the whole by number, which the binary search in
 * FindParameterSpec depends on. The table is built once, on the first call to ParameterSpecs, and
 * kept for the rest of the program. ModuleProfile then drops entries by their needs and narrows
 * some ranges per module, so ranges here are the widest a lookup starts from.
 */
#include "emulator/model/ParameterTable.h"

#include <algorithm>
#include <array>
#include <vector>

namespace tonarch::emulator {
namespace {

using Scope = ParameterScope;
using Needs = ParameterNeeds;

// The ranges and defaults follow what the family's modules report where that is public; where it
// is not (several effect, arp and envelope ranges, the unnamed channel value 136) the values are
// our own plausible choices, kept inside what the editor can show.
class TableBuilder {
public:
    // readOnly defaults to false and needs to kAlways, so an entry is writable and kept by every
    // profile unless a caller says otherwise; returning the builder lets calls chain.
    TableBuilder& Add(int number, std::string name, int minimum, int maximum, int defaultValue,
                      Scope scope, Needs needs = Needs::kAlways, bool readOnly = false) {
        specs_.push_back(
            {number, std::move(name), minimum, maximum, defaultValue, readOnly, scope, needs});
        return *this;
    }

    // Runs of parameters that share a range: names prefix + n (+ suffix) for n = 0..count-1.
    TableBuilder& Run(int first, const std::string& prefix, const std::string& suffix, int count,
                      int minimum, int maximum, int defaultValue, Scope scope,
                      Needs needs = Needs::kAlways) {
        // For example, Run(142, "MULTI_NAME_CHAR", "", 16, ...) adds MULTI_NAME_CHAR0 to
        // MULTI_NAME_CHAR15 at 142 to 157, all with one range and default.
        for (int n = 0; n < count; ++n) {
            Add(first + n, prefix + std::to_string(n) + suffix, minimum, maximum, defaultValue,
                scope, needs);
        }
        return *this;
    }

    // Sorting is needed because areas arrive out of order (AddBeats adds 271-278 before AddMaster
    // adds 1); no two entries share a number, so an unstable sort gives one fixed order. The
    // vector is moved out, leaving the builder spent.
    std::vector<ParameterSpec> Finish() {
        std::sort(specs_.begin(), specs_.end(), [](const ParameterSpec& a, const ParameterSpec& b) {
            return a.number < b.number;
        });
        return std::move(specs_);
    }

private:
    std::vector<ParameterSpec> specs_;
};

// Channel ranges reach 31 for the 32-channel members; ModuleProfile::Parameter cuts channel-valued
// entries to the module's last channel.
constexpr int kMaxChannel = 31;
constexpr int kMaxRomId = 8191;
constexpr int kMaxObject = 1023;
// Name characters run from space to 127 and start as spaces, so a new name reads as blank.
constexpr int kSpace = ' ';
constexpr int kLastCharacter = 127;

// Channel-scoped entries act on whichever channel 129 selects; 136 is the only entry in the whole
// table passed as read-only.
void AddMultimode(TableBuilder& t) {
    t.Add(129, "MULTIMODE_CHANNEL_SELECT", 0, kMaxChannel, 0, Scope::kSelector)
        .Add(130, "MULTIMODE_CHANNEL_PRESET", 0, kMaxObject, 0, Scope::kChannel)
        .Add(131, "MULTIMODE_VOLUME", 0, 127, 127, Scope::kChannel)
        .Add(132, "MULTIMODE_PAN", 0, 127, 64, Scope::kChannel)
        .Add(133, "MULTIMODE_MIX_OUTPUT", -1, 3, -1, Scope::kChannel)
        .Add(134, "MULTIMODE_ARP", -2, 1, 0, Scope::kChannel)
        .Add(135, "MULTIMODE_CHANNEL_ENABLE", 0, 1, 1, Scope::kChannel)
        .Add(136, "MULTIMODE_CHANNEL_STATE", 0, 1, 1, Scope::kChannel, Needs::kAlways, true)
        .Add(137, "MULTIMODE_RECV_PROG_CHANGE", 0, 1, 1, Scope::kChannel)
        .Add(138, "MULTIMODE_CHANNEL_PRESET_ROM_ID", 0, kMaxRomId, 0, Scope::kChannel)
        .Add(139, "MULTIMODE_BASIC_CHANNEL", 0, kMaxChannel, 0, Scope::kGlobal)
        .Add(140, "MULTIMODE_FX_CTRL_CHANNEL", -1, kMaxChannel, -1, Scope::kGlobal)
        .Add(141, "MULTIMODE_TEMPO_CTRL_CHANNEL", -1, kMaxChannel, -1, Scope::kGlobal)
        .Run(142, "MULTI_NAME_CHAR", "", 16, kSpace, kLastCharacter, kSpace, Scope::kGlobal);
}

// Every beat entry needs kArps, so a profile without the arpeggiator has none of them; both beat
// channels default to channel 9.
void AddBeats(TableBuilder& t) {
    t.Add(160, "BEAT_TRIGGER_KEY", 0, 127, 36, Scope::kBeatTrigger, Needs::kArps)
        .Add(161, "BEAT_TRIGGER_LATCH", 0, 1, 0, Scope::kBeatTrigger, Needs::kArps)
        .Add(164, "BEATS_VELOCITY", 0, 127, 100, Scope::kBeatPart, Needs::kArps)
        .Add(165, "BEATS_XPOSE", -36, 36, 0, Scope::kBeatPart, Needs::kArps)
        .Add(166, "BEATS_GROUP", 0, 4, 0, Scope::kBeatPart, Needs::kArps)
        .Add(271, "BEATS_MODE", 0, 2, 0, Scope::kGlobal, Needs::kArps)
        .Add(272, "BEATS_CHANNEL", 0, kMaxChannel, 9, Scope::kGlobal, Needs::kArps)
        .Add(273, "BEATS_TRIGGER_CHANNEL", 0, kMaxChannel, 9, Scope::kGlobal, Needs::kArps)
        .Add(274, "BEATS_TRIGGER_OFFSET", -64, 64, 0, Scope::kGlobal, Needs::kArps)
        .Add(275, "BEATS_IGNORE_TEMPO", 0, 1, 0, Scope::kGlobal, Needs::kArps)
        .Add(276, "BEATS_IGNORE_CONTROLLERS", 0, 1, 0, Scope::kGlobal, Needs::kArps)
        .Add(277, "MASTER_BEATS_RIFF_ROM_ID", 0, kMaxRomId, 0, Scope::kGlobal, Needs::kArps)
        .Add(278, "MASTER_BEATS_RIFF_NDX", 0, kMaxObject, 0, Scope::kGlobal, Needs::kArps);
}

// Global settings outside any channel or preset; numbers here are sparse (2-256, 261-263, 270,
// 387, 389-390 are unused).
void AddMaster(TableBuilder& t) {
    t.Add(1, "LCD_VIEW_ANGLE", 0, 15, 8, Scope::kGlobal)
        .Add(257, "MASTER_CLOCK_TEMPO", 25, 300, 120, Scope::kGlobal)
        .Add(258, "MASTER_FX_BYPASS", 0, 1, 0, Scope::kGlobal)
        .Add(259, "MASTER_TRANSPOSE", -12, 12, 0, Scope::kGlobal)
        .Add(260, "MASTER_TUNE", -64, 64, 0, Scope::kGlobal)
        .Add(264, "MASTER_BEND_RANGE", 0, 13, 2, Scope::kGlobal)
        .Add(265, "MASTER_VEL_CURVE", 0, 13, 0, Scope::kGlobal)
        // The digital output speaks one of two formats, SPDIF (1) or AES Pro (2).
        .Add(266, "MASTER_OUTPUT_FORMAT", 1, 2, 1, Scope::kGlobal)
        .Add(267, "MASTER_QUICK_EDIT", 0, 1, 1, Scope::kGlobal)
        .Add(268, "DEEP_EDIT", 0, 1, 0, Scope::kGlobal)
        .Add(269, "EDIT_ALL_LAYERS", 0, 1, 0, Scope::kGlobal)
        .Add(385, "MASTER_MIDI_MODE", 0, 2, 2, Scope::kGlobal)
        .Add(386, "MASTER_MIDI_MODE_CHANGE", 0, 1, 0, Scope::kGlobal)
        .Add(388, "MASTER_MIDI_ID", 0, 126, 0, Scope::kGlobal);
    // Controller assignments A-L: MIDI controller numbers, A-H from 21 up, I-L from 13 up.
    const char* letters = "ABCDEFGH";
    // A-H take 391 to 398 and default to controllers 21 to 28.
    for (int n = 0; n < 8; ++n) {
        t.Add(391 + n, std::string("MASTER_MIDI_") + letters[n] + "_CONTROL", 0, 119, 21 + n,
              Scope::kGlobal);
    }
    t.Add(399, "MASTER_MIDI_FS1_CONTROL", 64, 79, 64, Scope::kGlobal)
        .Add(400, "MASTER_MIDI_FS2_CONTROL", 64, 79, 66, Scope::kGlobal)
        .Add(401, "MASTER_MIDI_FS3_CONTROL", 64, 79, 67, Scope::kGlobal)
        .Add(402, "MASTER_MIDI_TEMPO_CONTROL_UP", 0, 127, 0, Scope::kGlobal)
        .Add(403, "MASTER_MIDI_TEMPO_CONTROL_DOWN", 0, 127, 0, Scope::kGlobal)
        .Add(404, "MASTER_MIDI_KNOB_OUT", 0, 1, 0, Scope::kGlobal)
        .Add(405, "MASTER_MIDI_SYSEX_DELAY", 0, 1000, 300, Scope::kGlobal);
    const char* upper = "IJKL";
    // I-L take 406 to 409 and default to controllers 13 to 16; 410 is not in the table.
    for (int n = 0; n < 4; ++n) {
        t.Add(406 + n, std::string("MASTER_MIDI_") + upper[n] + "_CONTROL", 0, 119, 13 + n,
              Scope::kGlobal);
    }
    const char* extra = "MNOP";
    // M-P take 411 to 414, default to controllers 17 to 20 and exist only on profiles with 16
    // controllers.
    for (int n = 0; n < 4; ++n) {
        t.Add(411 + n, std::string("MASTER_MIDI_") + extra[n] + "_CONTROL", 0, 119, 17 + n,
              Scope::kGlobal, Needs::kSixteenControllers);
    }
}

// Global effect settings at 513 to 528, kept by every profile; FX A algorithms run 0-44, FX B
// 0-32.
void AddMasterEffects(TableBuilder& t) {
    t.Add(513, "MASTER_FX_A_ALGORITHM", 0, 44, 1, Scope::kGlobal)
        .Add(514, "MASTER_FX_A_DECAY", 0, 90, 40, Scope::kGlobal)
        .Add(515, "MASTER_FX_A_HFDAMP", 0, 127, 64, Scope::kGlobal)
        .Add(516, "MASTER_FXB_SEND_FXA", 0, 127, 0, Scope::kGlobal)
        .Add(517, "MASTER_FX_A_MIX_SEND1", 0, 100, 10, Scope::kGlobal)
        .Add(518, "MASTER_FX_A_MIX_SEND2", 0, 100, 20, Scope::kGlobal)
        .Add(519, "MASTER_FX_A_MIX_SEND3", 0, 100, 0, Scope::kGlobal)
        .Add(520, "MASTER_FX_B_ALGORITHM", 0, 32, 1, Scope::kGlobal)
        .Add(521, "MASTER_FX_B_FEEDBACK", 0, 127, 0, Scope::kGlobal)
        .Add(522, "MASTER_FX_B_LFO_RATE", 0, 127, 3, Scope::kGlobal)
        .Add(523, "MASTER_FX_B_DELAY", 0, 127, 30, Scope::kGlobal)
        .Add(524, "MASTER_FX_B_MIX_SEND1", 0, 100, 10, Scope::kGlobal)
        .Add(525, "MASTER_FX_B_MIX_SEND2", 0, 100, 0, Scope::kGlobal)
        .Add(526, "MASTER_FX_B_MIX_SEND3", 0, 100, 0, Scope::kGlobal)
        .Add(527, "MASTER_FX_A_MIX_SEND4", 0, 100, 0, Scope::kGlobal)
        .Add(528, "MASTER_FX_B_MIX_SEND4", 0, 100, 0, Scope::kGlobal);
}

// The arpeggiator settings shared by the master arp and the preset arp, in the order of their
// numbers; the master arp adds MIDI out and song start, the preset arp leaves them out.
void AddArpSettings(TableBuilder& t, int first, const std::string& prefix, Scope scope,
                    bool master) {
    // The lambda advances n by reference, so each setting's number is its position: the master arp
    // takes 641-661 and the preset arp 1025-1043. The two master-only settings come before
    // PATTERN_SPEED, shifting the last three: PATTERN_SPEED is 659 on the master arp but 1041 on
    // the preset arp.
    int n = first;
    auto add = [&](const std::string& name, int minimum, int maximum, int defaultValue) {
        t.Add(n++, prefix + name, minimum, maximum, defaultValue, scope, Needs::kArps);
    };
    add("STATUS", 0, 1, 0);
    add("MODE", 0, 6, 0);
    add("PATTERN", 0, 599, 0);
    add("NOTE", 0, 24, 6);
    add("VEL", 0, 127, 0);
    add("GATE_TIME", 1, 100, 80);
    add("EXT_COUNT", 0, 7, 0);
    add("EXT_INT", -12, 12, 0);
    add("SYNC", 0, 5, 0);
    add("PREDELAY", 0, 25, 0);
    add("DURATION", 0, 25, 0);
    add("RECYCLE", 0, 1, 0);
    add("KBD_THRU", 0, 1, 0);
    add("LATCH", 0, 1, 0);
    add("KR_LOW", 0, 127, 0);
    add("KR_HIGH", 0, 127, 127);
    if (master) {
        add("XMIT_MIDI", 0, 1, 0);
        add("SONG_START", 0, 1, 0);
    }
    add("PATTERN_SPEED", -2, 2, 0);
    add("PATTERN_ROM_ID", 0, kMaxRomId, 0);
    add("POSTDELAY", 0, 25, 0);
}

// 769 and 770 pick the pattern and step that the kArpPattern and kArpStep entries read and write;
// the pattern name takes 12 characters at 771 to 782.
void AddArpPattern(TableBuilder& t) {
    t.Add(769, "ARP_PATTERN_SELECT", 0, 99, 0, Scope::kSelector, Needs::kArps)
        .Add(770, "ARP_PATTERN_STEP_SELECT", 0, 31, 0, Scope::kSelector, Needs::kArps)
        .Run(771, "ARP_NAME_CHAR_", "", 12, kSpace, kLastCharacter, kSpace, Scope::kArpPattern,
             Needs::kArps)
        .Add(783, "ARP_PATTERN_LOOP_POINT", 0, 31, 0, Scope::kArpPattern, Needs::kArps)
        .Add(784, "ARP_STEP_KEY_OFFSET", -52, 48, 0, Scope::kArpStep, Needs::kArps)
        .Add(785, "ARP_STEP_VELOCITY", 0, 127, 100, Scope::kArpStep, Needs::kArps)
        .Add(786, "ARP_STEP_DURATION", 0, 20, 6, Scope::kArpStep, Needs::kArps)
        .Add(787, "ARP_STEP_REPEAT", 0, 15, 0, Scope::kArpStep, Needs::kArps);
}

// Patch cords: source, destination and amount for each cord.
void AddPatchCords(TableBuilder& t, int first, const std::string& prefix,
                   const std::array<const char*, 3>& fields, int count, Scope scope,
                   int highestSource = 99) {
    // Cord n takes three consecutive numbers from first + 3n: preset cord 2 is 937 (source), 938
    // (destination), 939 (amount). Names join prefix, n and field, giving PRESET_CORD_2_SOURCE for
    // presets and LAYER_CORD2_SRC for layers.
    for (int n = 0; n < count; ++n) {
        const std::string cord = prefix + std::to_string(n);
        t.Add(first + 3 * n, cord + fields[0], 0, highestSource, 0, scope)
            .Add(first + 3 * n + 1, cord + fields[1], 0, 99, 0, scope)
            .Add(first + 3 * n + 2, cord + fields[2], -100, 100, 0, scope);
    }
}

// Preset entries span 897 to 970, with controllers split in three runs: A-H at 915-922, I-L at
// 924-927 after PRESET_KBD_TUNE, and M-P at 967-970, only on 16-controller profiles, after the
// twelve cords at 931-966.
void AddPreset(TableBuilder& t) {
    t.Add(897, "PRESET_SELECT", -1, kMaxObject, -1, Scope::kSelector)
        .Add(898, "LAYER_SELECT", -1, 23, 0, Scope::kSelector)
        .Run(899, "PRESET_NAME_CHAR_", "", 16, kSpace, kLastCharacter, kSpace, Scope::kPreset);
    // A controller's initial amount: 0 keeps the controller's current position.
    const char* controls = "ABCDEFGH";
    for (int n = 0; n < 8; ++n) {
        t.Add(915 + n, std::string("PRESET_CTRL_") + controls[n], 0, 127, 0, Scope::kPreset);
    }
    t.Add(923, "PRESET_KBD_TUNE", 0, 23, 0, Scope::kPreset);
    const char* more = "IJKL";
    for (int n = 0; n < 4; ++n) {
        t.Add(924 + n, std::string("PRESET_CTRL_") + more[n], 0, 127, 0, Scope::kPreset);
    }
    // The riff's ROM id is its own entry beside the riff number, as for links and layer
    // instruments.
    t.Add(928, "PRESET_RIFF", -1, kMaxObject, -1, Scope::kPreset)
        .Add(929, "PRESET_RIFF_ROM_ID", 0, kMaxRomId, 0, Scope::kPreset)
        .Add(930, "PRESET_TEMPO_OFFSET", -2, 2, 0, Scope::kPreset);
    AddPatchCords(t, 931, "PRESET_CORD_", {"_SOURCE", "_DEST", "_AMOUNT"}, 12, Scope::kPreset);
    const char* last = "MNOP";
    for (int n = 0; n < 4; ++n) {
        t.Add(967 + n, std::string("PRESET_CTRL_") + last[n], 0, 127, 0, Scope::kPreset,
              Needs::kSixteenControllers);
    }
}

// Preset effects at 1153 to 1168 take the master effects' ranges and defaults, with MAIN and SUB
// sends in place of SEND1 to SEND4.
void AddPresetEffects(TableBuilder& t) {
    t.Add(1153, "PRESET_FX_A_ALGORITHM", 0, 44, 1, Scope::kPreset)
        .Add(1154, "PRESET_FX_A_DECAY", 0, 90, 40, Scope::kPreset)
        .Add(1155, "PRESET_FX_A_HFDAMP", 0, 127, 64, Scope::kPreset)
        .Add(1156, "PRESET_FX_A_B", 0, 127, 0, Scope::kPreset)
        .Add(1157, "PRESET_FX_A_MIX_MAIN", 0, 100, 10, Scope::kPreset)
        .Add(1158, "PRESET_FX_A_MIX_SUB1", 0, 100, 0, Scope::kPreset)
        .Add(1159, "PRESET_FX_A_MIX_SUB2", 0, 100, 0, Scope::kPreset)
        .Add(1160, "PRESET_FX_B_ALGORITHM", 0, 32, 1, Scope::kPreset)
        .Add(1161, "PRESET_FX_B_FEEDBACK", 0, 127, 0, Scope::kPreset)
        .Add(1162, "PRESET_FX_B_LFO_RATE", 0, 127, 3, Scope::kPreset)
        .Add(1163, "PRESET_FX_B_DELAY", 0, 127, 30, Scope::kPreset)
        .Add(1164, "PRESET_FX_B_MIX_MAIN", 0, 100, 10, Scope::kPreset)
        .Add(1165, "PRESET_FX_B_MIX_SUB1", 0, 100, 0, Scope::kPreset)
        .Add(1166, "PRESET_FX_B_MIX_SUB2", 0, 100, 0, Scope::kPreset)
        .Add(1167, "PRESET_FX_A_MIX_SUB3", 0, 100, 0, Scope::kPreset)
        .Add(1168, "PRESET_FX_B_MIX_SUB4", 0, 100, 0, Scope::kPreset);
}

void AddLinks(TableBuilder& t) {
    for (int link = 0; link < 2; ++link) {
        // Link 1 takes 1281-1289 and link 2 1290-1298; their ROM ids come after both blocks, at
        // 1299 and 1300, not inside each block.
        const int first = 1281 + 9 * link;
        const std::string prefix = "LINK_" + std::to_string(link + 1) + "_";
        t.Add(first, prefix + "PRESET", -1, kMaxObject, -1, Scope::kPreset)
            .Add(first + 1, prefix + "VOLUME", -96, 10, 0, Scope::kPreset)
            .Add(first + 2, prefix + "PAN", -64, 63, 0, Scope::kPreset)
            .Add(first + 3, prefix + "TRANSPOSE", -24, 24, 0, Scope::kPreset)
            // Below 0 the delay is a note value of the tempo.
            .Add(first + 4, prefix + "DELAY", -25, 127, 0, Scope::kPreset)
            .Add(first + 5, prefix + "KEY_LOW", 0, 127, 0, Scope::kPreset)
            .Add(first + 6, prefix + "KEY_HIGH", 0, 127, 127, Scope::kPreset)
            .Add(first + 7, prefix + "VEL_LOW", 0, 127, 0, Scope::kPreset)
            .Add(first + 8, prefix + "VEL_HIGH", 0, 127, 127, Scope::kPreset);
    }
    t.Add(1299, "LINK_1_PRESET_ROM_ID", 0, kMaxRomId, 0, Scope::kPreset)
        .Add(1300, "LINK_2_PRESET_ROM_ID", 0, kMaxRomId, 0, Scope::kPreset);
}

void AddLayerGeneral(TableBuilder& t) {
    struct Row {
        const char* name;
        int minimum;
        int maximum;
        int defaultValue;
    };
    // Rows become consecutive numbers from 1409 in listed order, ending with LAYER_INST_ROM_ID at
    // 1439, so inserting a row renumbers every row after it. LAYER_INSTRUMENT's 4095 is cut by
    // ModuleProfile to the largest ROM's instrument count.
    static const Row rows[] = {
        {"LAYER_INSTRUMENT", 0, 4095, 0},
        {"LAYER_VOLUME", -96, 10, 0},
        {"LAYER_PAN", -64, 63, 0},
        {"LAYER_SUBMIX", 0, 3, 0},
        {"LAYER_KEY_LOW", 0, 127, 0},
        {"LAYER_KEY_LOWFADE", 0, 127, 0},
        {"LAYER_KEY_HIGH", 0, 127, 127},
        {"LAYER_KEY_HIGHFADE", 0, 127, 0},
        {"LAYER_VEL_LOW", 0, 127, 0},
        {"LAYER_VEL_LOWFADE", 0, 127, 0},
        {"LAYER_VEL_HIGH", 0, 127, 127},
        {"LAYER_VEL_HIGHFADE", 0, 127, 0},
        {"LAYER_RT_LOW", 0, 127, 0},
        {"LAYER_RT_LOWFADE", 0, 127, 0},
        {"LAYER_RT_HIGH", 0, 127, 127},
        {"LAYER_RT_HIGHFADE", 0, 127, 0},
        {"LAYER_CTUNE", -72, 24, 0},
        {"LAYER_FTUNE", -64, 64, 0},
        {"LAYER_DBL_DETUNE", 0, 100, 0},
        {"LAYER_DBL_DETUNE_WIDTH", 0, 15, 0},
        {"LAYER_TRANSPOSE", -24, 24, 0},
        {"LAYER_NON_TRANSPOSE", 0, 1, 0},
        {"LAYER_BEND", -1, 12, -1},
        {"LAYER_GLIDE_RATE", 0, 127, 0},
        {"LAYER_GLIDE_CURVE", 0, 8, 0},
        {"LAYER_LOOP", 0, 1, 0},
        {"LAYER_START_DELAY", 0, 127, 0},
        {"LAYER_START_OFFSET", 0, 127, 0},
        {"LAYER_SOLO", 0, 8, 0},
        {"LAYER_GROUP", 0, 31, 0},
        {"LAYER_INST_ROM_ID", 0, kMaxRomId, 0},
    };
    int number = 1409;
    for (const Row& row : rows) {
        t.Add(number++, row.name, row.minimum, row.maximum, row.defaultValue, Scope::kLayer);
    }
    // The filter types' codes run from 0 (Classic) to 163 (KlangKling), with gaps.
    t.Add(1537, "LAYER_FILT_TYPE", 0, 163, 0, Scope::kLayer)
        .Add(1538, "LAYER_FILT_FREQ", 0, 255, 255, Scope::kLayer)
        .Add(1539, "LAYER_FILT_Q", 0, 127, 0, Scope::kLayer);
    // LFO 1 takes 1665-1669 and LFO 2 1670-1674.
    for (int lfo = 0; lfo < 2; ++lfo) {
        const int first = 1665 + 5 * lfo;
        const std::string prefix = "LAYER_LFO" + std::to_string(lfo + 1) + "_";
        t.Add(first, prefix + "RATE", -25, 107, 40, Scope::kLayer)
            .Add(first + 1, prefix + "SHAPE", 0, 16, 0, Scope::kLayer)
            .Add(first + 2, prefix + "DELAY", -25, 127, 0, Scope::kLayer)
            .Add(first + 3, prefix + "VAR", 0, 100, 0, Scope::kLayer)
            .Add(first + 4, prefix + "SYNC", 0, 1, 1, Scope::kLayer);
    }
}

void AddEnvelopes(TableBuilder& t) {
    static const char* stages[] = {"ATK1", "DCY1", "RLS1", "ATK2", "DCY2", "RLS2"};
    struct Envelope {
        int modeNumber;
        const char* modeName;
        const char* prefix;
        int levelMinimum;
        int modeMinimum;
        int modeDefault;
    };
    // The volume envelope may follow the instrument's own (Factory, 0); the others run on time
    // (1) or tempo (2).
    static const Envelope envelopes[] = {{1793, "LAYER_VOL_ENV_MODE", "LAYER_VENV_", 0, 0, 0},
                                         {1806, "LAYER_FILT_ENV_MODE", "LAYER_FENV_", -100, 1, 1},
                                         {1819, "LAYER_AUX_ENV_MODE", "LAYER_AENV_", -100, 1, 1}};
    // Each envelope is its mode entry followed by six stages of rate and level, 13 numbers in all:
    // volume 1793-1805, filter 1806-1818, auxiliary 1819-1831; 1832 stays unused before the two
    // repeat switches.
    for (const Envelope& envelope : envelopes) {
        t.Add(envelope.modeNumber, envelope.modeName, envelope.modeMinimum, 2, envelope.modeDefault,
              Scope::kLayer);
        int number = envelope.modeNumber + 1;
        for (const char* stage : stages) {
            const std::string prefix = std::string(envelope.prefix) + stage;
            // The volume envelope opens to full level by default, so a fresh layer sounds.
            const bool fullLevel = envelope.levelMinimum == 0 &&
                                   (std::string(stage) == "ATK1" || std::string(stage) == "DCY1");
            // Only the volume envelope has levelMinimum 0, so only its ATK1 and DCY1 levels (1795
            // and 1797) default to 100; filter and auxiliary levels run from -100 and default to
            // 0.
            t.Add(number, prefix + "_RATE", 0, 127, 0, Scope::kLayer)
                .Add(number + 1, prefix + "_LVL", envelope.levelMinimum, 100, fullLevel ? 100 : 0,
                     Scope::kLayer);
            number += 2;
        }
    }
    t.Add(1833, "LAYER_FENV_REPEAT", 0, 1, 0, Scope::kLayer)
        .Add(1834, "LAYER_AUXENV_REPEAT", 0, 1, 0, Scope::kLayer);
}

// The order of these calls does not change the result, since Finish sorts; what matters is that no
// two areas use the same number.
std::vector<ParameterSpec> BuildTable() {
    TableBuilder t;
    AddMultimode(t);
    AddBeats(t);
    AddMaster(t);
    AddMasterEffects(t);
    AddArpSettings(t, 641, "MASTER_ARP_", Scope::kGlobal, true);
    AddArpPattern(t);
    AddPreset(t);
    AddArpSettings(t, 1025, "PRESET_ARP_", Scope::kPreset, false);
    AddPresetEffects(t);
    AddLinks(t);
    AddLayerGeneral(t);
    AddEnvelopes(t);
    // A layer cord's sources run on to the clocks and the function generators.
    AddPatchCords(t, 1921, "LAYER_CORD", {"_SRC", "_DST", "_AMT"}, 24, Scope::kLayer, 167);
    // Last before sorting come the 24 layer cords at 1921 to 1992, whose sources reach 167 where
    // preset cords stop at 99.
    return t.Finish();
}

}  // namespace

// A function-local static, which C++ initialises exactly once even with concurrent first callers;
// the span views that vector, which lives until program exit.
std::span<const ParameterSpec> ParameterSpecs() {
    static const std::vector<ParameterSpec> table = BuildTable();
    return table;
}

// Binary search over the sorted table: lower_bound gives the first entry not below the number, a
// match only when equal. A gap such as 410 or 1832, or any number past 1992, gives null; a found
// pointer stays valid for the program's life.
const ParameterSpec* FindParameterSpec(int number) {
    const auto specs = ParameterSpecs();
    const auto found =
        std::lower_bound(specs.begin(), specs.end(), number,
                         [](const ParameterSpec& spec, int n) { return spec.number < n; });
    if (found == specs.end() || found->number != number) {
        return nullptr;
    }
    return &*found;
}

}  // namespace tonarch::emulator
