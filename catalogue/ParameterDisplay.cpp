/*
 * Maps a parameter number to the way the editors show its value, and turns values into text and
 * back. DisplayOf checks the patch-cord number ranges first, then a fixed rule table (kRules plus
 * two arp rule arrays built from one template). It turns a menu's value-name list into the named
 * format that shows it, and swaps in the 32-channel format when the capability bit is set.
 * DisplayText renders a value through an object name, the LFO-rate list for negative note values,
 * or the display format. ValueOfText inverts this by rendering every value in the parameter's
 * range and comparing the folded texts. Every table is constexpr, and nothing changes between
 * calls.
 */
#include "catalogue/ParameterDisplay.h"

#include <array>
#include <optional>
#include <span>

#include "catalogue/ProteusData.h"
#include "catalogue/SimmData.h"
#include "catalogue/display/DisplayFormats.h"
#include "catalogue/display/ValueNameTables.h"
#include "catalogue/parameters/ModuleCapabilities.h"
#include "catalogue/parameters/ParameterNumbers.h"

namespace tonarch {

namespace {

using List = ValueNameList;

// One parameter as an editor control binds it.
struct DisplayRule {
    // The parameter number FindRule compares against. The first rule with a number wins, so a
    // later duplicate would never be used.
    std::int32_t number = 0;
    // Used only when list is empty. Menu and Object rules leave it at 0.
    int format = 0;
    std::optional<ValueNameList> list;  // a menu over this list: its named format
    int format32 = -1;                  // the format on a 32-channel module; -1: format
    // When set, a negative value is shown through the LFO-rate list's named format instead of
    // format.
    bool notesBelowZero = false;
    // Nonzero means the value selects an object of this kind, and DisplayText then ignores every
    // other field. 0 means no object.
    int objectKind = 0;
};

// Each builder sets only the fields its kind of rule needs, leaving the defaults (format 0, no
// list, format32 -1). Being constexpr, they let kRules be built at compile time.
constexpr DisplayRule Format(std::int32_t number, int format) {
    DisplayRule rule;
    rule.number = number;
    rule.format = format;
    return rule;
}
constexpr DisplayRule Menu(std::int32_t number, ValueNameList list) {
    DisplayRule rule;
    rule.number = number;
    rule.list = list;
    return rule;
}
// format16 holds on a 16-channel module. DisplayOf replaces it with format32 only when the
// capabilities carry kCapability32Channels.
constexpr DisplayRule Channel(std::int32_t number, int format16, int format32) {
    DisplayRule rule = Format(number, format16);
    rule.format32 = format32;
    return rule;
}
// For delays and rates whose negative values are note values rather than numbers.
constexpr DisplayRule NoteOr(std::int32_t number, int format) {
    DisplayRule rule = Format(number, format);
    rule.notesBelowZero = true;
    return rule;
}
// An object rule keeps format 0, because DisplayText never reads format for it.
constexpr DisplayRule Object(std::int32_t number, int kind) {
    DisplayRule rule;
    rule.number = number;
    rule.objectKind = kind;
    return rule;
}

// The bindings of the main panel, the master editor and its beats, the preset editor and its
// links and splits. The arps' settings and the patch cords follow rules of their own below.
constexpr DisplayRule kRules[] = {
    Format(ARP_STEP_KEY_OFFSET, kFormatArpStepKeyOffset),
    Menu(ARP_STEP_DURATION, List::PRESET_ARP_DURATION),
    Format(MULTIMODE_PAN, kFormatPanFrom64),
    Channel(MULTIMODE_BASIC_CHANNEL, kFormatChannel, kFormatChannelAndPort),
    Menu(MULTIMODE_MIX_OUTPUT, List::MIX_OUTPUT),
    Menu(MULTIMODE_ARP, List::MULTIMODE_ARP_NAME),
    Menu(MASTER_MIDI_MODE, List::MASTER_MIDI_MODE),
    Format(MASTER_MIDI_SYSEX_DELAY, kFormatMilliseconds),
    Format(MASTER_BEND_RANGE, kFormatBendRange),
    Menu(MASTER_VEL_CURVE, List::MASTER_VELOCITY_CURVE),
    Menu(MASTER_TRANSPOSE, List::MASTER_TRANSPOSE_NAME),
    Format(MASTER_TUNE, kFormatFineTune),
    Format(MASTER_CLOCK_TEMPO, kFormatMidiOrBpm),
    Channel(MULTIMODE_TEMPO_CTRL_CHANNEL, kFormatChannel, kFormatChannelAndPort),
    Format(MASTER_MIDI_TEMPO_CONTROL_UP, kFormatTempoControl),
    Format(MASTER_MIDI_TEMPO_CONTROL_DOWN, kFormatTempoControl),
    Menu(MASTER_OUTPUT_FORMAT, List::MASTER_OUTPUT_FORMAT),
    Channel(MULTIMODE_FX_CTRL_CHANNEL, kFormatMasterOrChannel, kFormatMasterOrChannelAndPort),
    Menu(MASTER_FX_A_ALGORITHM, List::MASTER_FXA_ALGORITHM),
    Menu(MASTER_FX_B_ALGORITHM, List::MASTER_FXB_ALGORITHM),
    NoteOr(MASTER_FX_B_DELAY, kFormatDelay),
    Menu(MASTER_ARP_XMIT_MIDI, List::ARP_XMIT_MIDI),
    Menu(MASTER_ARP_SONG_START, List::MASTER_ARP_SONG_START),
    Menu(BEATS_MODE, List::BEAT_MODE),
    Object(MASTER_BEATS_RIFF_NDX, kObjectRiff),
    Channel(BEATS_CHANNEL, kFormatBasicOrChannel, kFormatBasicOrChannelAndPort),
    Channel(BEATS_TRIGGER_CHANNEL, kFormatBasicOrChannel, kFormatBasicOrChannelAndPort),
    Menu(LAYER_SELECT, List::LAYER_NAME),
    Object(LAYER_INSTRUMENT, kObjectInstrument),
    Menu(LAYER_GROUP, List::LAYER_GROUP),
    Menu(LAYER_SOLO, List::LAYER_SOLO),
    Menu(LAYER_SUBMIX, List::LAYER_SUBMIX),
    Format(LAYER_VOLUME, kFormatDecibels),
    Menu(LAYER_VOL_ENV_MODE, List::LAYER_VOLUME_ENVELOPE_MODE),
    Format(LAYER_PAN, kFormatPan),
    Menu(LAYER_AUX_ENV_MODE, List::LAYER_ENVELOPE_MODE),
    Menu(LAYER_FILT_TYPE, List::FILTER_NAME),
    Menu(LAYER_FILT_ENV_MODE, List::LAYER_ENVELOPE_MODE),
    Format(LAYER_TRANSPOSE, kFormatTranspose),
    Format(LAYER_FTUNE, kFormatFineTune),
    Format(LAYER_DBL_DETUNE, kFormatOffOrNumber),
    Format(LAYER_BEND, kFormatMasterOrBendRange),
    Format(LAYER_GLIDE_RATE, kFormatGlideRate),
    Menu(LAYER_GLIDE_CURVE, List::LAYER_GLIDE_CURVE),
    NoteOr(LAYER_START_DELAY, kFormatDelayNumber),
    Menu(LAYER_LFO1_SYNC, List::LAYER_LFO_SYNC),
    Menu(LAYER_LFO2_SYNC, List::LAYER_LFO_SYNC),
    Menu(LAYER_LFO1_SHAPE, List::LAYER_LFO_SHAPE),
    Menu(LAYER_LFO2_SHAPE, List::LAYER_LFO_SHAPE),
    NoteOr(LAYER_LFO1_RATE, kFormatLfoRate),
    NoteOr(LAYER_LFO2_RATE, kFormatLfoRate),
    NoteOr(LAYER_LFO1_DELAY, kFormatDelayNumber),
    NoteOr(LAYER_LFO2_DELAY, kFormatDelayNumber),
    Format(LAYER_LFO1_VAR, kFormatPercent),
    Format(LAYER_LFO2_VAR, kFormatPercent),
    Object(PRESET_RIFF, kObjectRiff),
    Menu(PRESET_TEMPO_OFFSET, List::PRESET_TEMPO_OFFSET),
    Menu(PRESET_KBD_TUNE, List::PRESET_TUNING_NAME),
    Format(PRESET_CTRL_A, kFormatCurrentOrNumber),
    Format(PRESET_CTRL_B, kFormatCurrentOrNumber),
    Format(PRESET_CTRL_C, kFormatCurrentOrNumber),
    Format(PRESET_CTRL_D, kFormatCurrentOrNumber),
    Format(PRESET_CTRL_E, kFormatCurrentOrNumber),
    Format(PRESET_CTRL_F, kFormatCurrentOrNumber),
    Format(PRESET_CTRL_G, kFormatCurrentOrNumber),
    Format(PRESET_CTRL_H, kFormatCurrentOrNumber),
    Format(PRESET_CTRL_I, kFormatCurrentOrNumber),
    Format(PRESET_CTRL_J, kFormatCurrentOrNumber),
    Format(PRESET_CTRL_K, kFormatCurrentOrNumber),
    Format(PRESET_CTRL_L, kFormatCurrentOrNumber),
    Format(PRESET_CTRL_M, kFormatCurrentOrNumber),
    Format(PRESET_CTRL_N, kFormatCurrentOrNumber),
    Format(PRESET_CTRL_O, kFormatCurrentOrNumber),
    Format(PRESET_CTRL_P, kFormatCurrentOrNumber),
    Menu(PRESET_FX_A_ALGORITHM, List::PRESET_FXA_ALGORITHM),
    Menu(PRESET_FX_B_ALGORITHM, List::PRESET_FXB_ALGORITHM),
    NoteOr(PRESET_FX_B_DELAY, kFormatDelay),
    Object(LINK_1_PRESET, kObjectPreset),
    Object(LINK_2_PRESET, kObjectPreset),
    NoteOr(LINK_1_DELAY, kFormatDelay),
    NoteOr(LINK_2_DELAY, kFormatDelay),
    Format(LINK_1_KEY_LOW, kFormatKey),
    Format(LINK_1_KEY_HIGH, kFormatKey),
    Format(LINK_2_KEY_LOW, kFormatKey),
    Format(LINK_2_KEY_HIGH, kFormatKey),
    Format(LAYER_KEY_LOW, kFormatKey),
    Format(LAYER_KEY_HIGH, kFormatKey),
};

// The settings of one arpeggiator: the master arp and a preset's arp show them alike.
struct ArpParameters {
    std::int32_t mode;
    std::int32_t pattern;
    std::int32_t note;
    std::int32_t velocity;
    std::int32_t gateTime;
    std::int32_t sync;
    std::int32_t preDelay;
    std::int32_t duration;
    std::int32_t postDelay;
    std::int32_t recycle;
    std::int32_t patternSpeed;
    std::int32_t keyLow;
    std::int32_t keyHigh;
};

// One template in a fixed order, so the master arp and a preset's arp differ only in their
// parameter numbers. The array size 13 counts the rules below.
constexpr std::array<DisplayRule, 13> ArpRules(const ArpParameters& arp) {
    return {
        Menu(arp.mode, List::PRESET_ARP_MODE),
        Object(arp.pattern, kObjectArp),
        Menu(arp.note, List::PRESET_ARP_NOTE),
        Format(arp.velocity, kFormatPlayedOrNumber),
        Format(arp.gateTime, kFormatPercent),
        Menu(arp.sync, List::PRESET_ARP_SYNC_SECOND),
        Menu(arp.preDelay, List::PRESET_ARP_DURATION),
        Menu(arp.duration, List::PRESET_ARP_DURATION),
        Menu(arp.postDelay, List::PRESET_ARP_DURATION),
        Menu(arp.recycle, List::PRESET_ARP_RECYCLE),
        Menu(arp.patternSpeed, List::ARP_SPEED),
        Format(arp.keyLow, kFormatKey),
        Format(arp.keyHigh, kFormatKey),
    };
}

// The designated initializers must follow the field order of ArpParameters.
constexpr auto kMasterArpRules = ArpRules({
    .mode = MASTER_ARP_MODE,
    .pattern = MASTER_ARP_PATTERN,
    .note = MASTER_ARP_NOTE,
    .velocity = MASTER_ARP_VEL,
    .gateTime = MASTER_ARP_GATE_TIME,
    .sync = MASTER_ARP_SYNC,
    .preDelay = MASTER_ARP_PREDELAY,
    .duration = MASTER_ARP_DURATION,
    .postDelay = MASTER_ARP_POSTDELAY,
    .recycle = MASTER_ARP_RECYCLE,
    .patternSpeed = MASTER_ARP_PATTERN_SPEED,
    .keyLow = MASTER_ARP_KR_LOW,
    .keyHigh = MASTER_ARP_KR_HIGH,
});

constexpr auto kPresetArpRules = ArpRules({
    .mode = PRESET_ARP_MODE,
    .pattern = PRESET_ARP_PATTERN,
    .note = PRESET_ARP_NOTE,
    .velocity = PRESET_ARP_VEL,
    .gateTime = PRESET_ARP_GATE_TIME,
    .sync = PRESET_ARP_SYNC,
    .preDelay = PRESET_ARP_PREDELAY,
    .duration = PRESET_ARP_DURATION,
    .postDelay = PRESET_ARP_POSTDELAY,
    .recycle = PRESET_ARP_RECYCLE,
    .patternSpeed = PRESET_ARP_PATTERN_SPEED,
    .keyLow = PRESET_ARP_KR_LOW,
    .keyHigh = PRESET_ARP_KR_HIGH,
});

// The rule of a parameter, if it has one.
const DisplayRule* FindRule(std::int32_t number) {
    // Searches kRules first, then the master arp rules, then the preset arp rules. The pointer it
    // returns points into constexpr static storage, so it stays valid for the whole run.
    for (const std::span<const DisplayRule> rules :
         {std::span<const DisplayRule>(kRules), std::span<const DisplayRule>(kMasterArpRules),
          std::span<const DisplayRule>(kPresetArpRules)}) {
        for (const DisplayRule& rule : rules) {
            if (rule.number == number) {
                return &rule;
            }
        }
    }
    // With no rule, DisplayOf keeps its default display.
    return nullptr;
}

// The named format that shows list.
int NamedFormat(ValueNameList list) {
    // Asks NamedFormatList for each format from 35 to 78 and returns the first format whose table
    // is list.
    for (int format = kFirstNamedFormat; format <= kLastDisplayFormat; ++format) {
        if (NamedFormatList(format) == list) {
            return format;
        }
    }
    // A list that no named format shows falls back to format 0.
    return 0;
}

// Patch cords: each is a source, a destination and an amount, one after the other.
std::optional<ValueNameList> CordList(std::int32_t number) {
    // Each cord takes three consecutive numbers, so the preset cords cover 36 numbers from
    // PRESET_CORD_0_SOURCE and the layer cords cover 72 numbers from LAYER_CORD0_SRC.
    constexpr std::int32_t kPresetCords = 12;
    constexpr std::int32_t kLayerCords = 24;
    const auto inCords = [number](std::int32_t first, std::int32_t count) {
        // Example: PRESET_CORD_0_SOURCE + 7 gives offset 7, inside 0 to 35. Then 7 % 3 = 1, so it
        // is cord 2's destination.
        return number >= first && number < first + 3 * count;
    };
    if (inCords(PRESET_CORD_0_SOURCE, kPresetCords)) {
        switch ((number - PRESET_CORD_0_SOURCE) % 3) {
            case 0:
                return List::PRESET_CORD_SOURCE;
            case 1:
                return List::PRESET_CORD_DESTINATION;
            // The amount has no menu. Returning nullopt lets DisplayOf look the number up in the
            // rule tables like any other.
            default:
                return std::nullopt;
        }
    }
    if (inCords(LAYER_CORD0_SRC, kLayerCords)) {
        switch ((number - LAYER_CORD0_SRC) % 3) {
            case 0:
                return List::LAYER_CORD_SOURCE;
            case 1:
                return List::LAYER_CORD_DESTINATION;
            default:
                return std::nullopt;
        }
    }
    return std::nullopt;
}

// Only spaces and tabs are trimmed, and only ASCII A to Z are lowered; every other byte stays as
// it is. Example: "  Off\t" becomes "off".
std::string Folded(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) {
        ++begin;
    }
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) {
        --end;
    }
    // Text that is all blanks leaves begin equal to end, which gives the empty string.
    std::string folded(text.substr(begin, end - begin));
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + ('a' - 'A'));
        }
    }
    return folded;
}

}  // namespace

// The cord ranges are checked before the rule tables, so a cord number is never looked up in
// kRules.
ParameterDisplay DisplayOf(std::int32_t number, std::uint32_t capabilities) {
    ParameterDisplay display;
    if (const auto list = CordList(number)) {
        display.format = NamedFormat(*list);
        return display;
    }
    if (const DisplayRule* rule = FindRule(number)) {
        // A menu rule shows its list through the named format that displays that list. Otherwise
        // the rule's own format applies.
        display.format = rule->list ? NamedFormat(*rule->list) : rule->format;
        // A format32 of -1 means the rule has no 32-channel variant.
        if (rule->format32 >= 0 && (capabilities & kCapability32Channels) != 0) {
            display.format = rule->format32;
        }
        display.notesBelowZero = rule->notesBelowZero;
        display.objectKind = rule->objectKind;
    }
    return display;
}

std::string DisplayText(const ProteusData& data, const ParameterDisplay& display,
                        std::int32_t value, std::int32_t romId) {
    // An object kind takes precedence over notesBelowZero and the format.
    if (display.objectKind != 0) {
        // A negative object number is the "none" of links and riffs.
        return value < 0 ? std::string("(none)")
                         : data.LookupObjectName(display.objectKind, romId, value);
    }
    // Negative note values always use the LFO-rate list's format, whatever format the parameter
    // itself has.
    if (display.notesBelowZero && value < 0) {
        return data.FormatValue(NamedFormat(List::LAYER_LFO_RATE), value);
    }
    return data.FormatValue(display.format, value);
}

std::optional<std::int32_t> ValueOfText(const ProteusData& data, const ParameterDisplay& display,
                                        const Parameter& parameter, std::string_view text) {
    const std::string wanted = Folded(text);
    // Empty or blank-only text matches nothing, even a value whose display text is empty. A named
    // format gives empty text for a value without a name.
    if (wanted.empty()) {
        return std::nullopt;
    }
    // Counting in 64 bits keeps ++value from overflowing when maximum is INT32_MAX. Each value in
    // the range costs one DisplayText call, and a full scan happens when nothing matches. When
    // minimum exceeds maximum the loop never runs and the result is nullopt.
    for (std::int64_t value = parameter.minimum; value <= parameter.maximum; ++value) {
        const auto candidate = static_cast<std::int32_t>(value);
        if (Folded(DisplayText(data, display, candidate, parameter.romId)) == wanted) {
            // The scan runs upward, so the first match is the lowest matching value.
            return candidate;
        }
    }
    return std::nullopt;
}

}  // namespace tonarch
