#include "catalogue/display/DisplayFormats.h"

#include <array>
#include <cstdlib>

#include "catalogue/display/DisplayFormatTables.h"
#include "catalogue/parameters/ModuleCapabilities.h"
#include "music/KeyNames.h"
#include "platform/text/Format.h"

namespace tonarch {

namespace {

// The tables of formats 35 to 78, in format order. The enumeration is opened for this table
// alone: a file built together with this one may name parameters alike.
constexpr std::array kNamedFormatLists = [] {
    using enum ValueNameList;
    return std::array{
        MODULE_NAME,
        SIMM_NAME,
        FILTER_NAME,
        LAYER_NAME,
        PRESET_FXA_ALGORITHM,
        PRESET_FXB_ALGORITHM,
        MASTER_FXA_ALGORITHM,
        MASTER_FXB_ALGORITHM,
        PRESET_CORD_SOURCE,
        PRESET_CORD_DESTINATION,
        LAYER_CORD_SOURCE,
        LAYER_CORD_DESTINATION,
        MULTIMODE_ARP_NAME,
        MIX_OUTPUT,
        MASTER_TRANSPOSE_NAME,
        MASTER_OUTPUT_FORMAT,
        MASTER_MIDI_MODE,
        MASTER_VELOCITY_CURVE,
        MASTER_ARP_PATTERN,
        MASTER_ARP_SONG_START,
        MASTER_ARP_STEP_KEY_OFFSET,
        BEAT_MODE,
        BEAT_LATCH,
        BEAT_GROUP,
        LAYER_SUBMIX,
        LAYER_SOLO,
        LAYER_GROUP,
        LAYER_LFO_SHAPE,
        LAYER_LFO_RATE,
        LAYER_ENVELOPE_MODE,
        LAYER_VOLUME_ENVELOPE_MODE,
        LAYER_LFO_SYNC,
        LAYER_GLIDE_CURVE,
        PRESET_TEMPO_OFFSET,
        PRESET_TUNING_NAME,
        PRESET_ARP_SYNC,
        PRESET_ARP_MODE,
        PRESET_ARP_NOTE,
        PRESET_ARP_SYNC_SECOND,
        PRESET_ARP_DURATION,
        ARP_SPEED,
        ARP_XMIT_MIDI,
        PRESET_ARP_SONG_STARTS,
        PRESET_ARP_RECYCLE,
    };
}();
static_assert(kNamedFormatLists.size() == kLastDisplayFormat - kFirstNamedFormat + 1);

// Values are widened before any arithmetic, so that no value of 32 bits overflows a rule.
std::string Decimal(std::int64_t value) {
    return Format("%lld", value);
}

std::string Pan(std::int64_t offset) {
    if (offset == 0) {
        return "C";
    }
    return Format("%lld %s", std::llabs(offset), offset < 0 ? "L" : "R");
}

std::string Key(std::int32_t value, bool withOctave) {
    if (value < kLowestKey || value > kHighestKey) {
        return Decimal(value);
    }
    return NoteName(value, withOctave);
}

// A key without its octave; an offset of up to an octave down (a replicated tuning's base)
// names the key it lands on followed by "-" ("B-" for -1, "C-" for -12), and the octave up
// "C+", so that it does not read as the unison's "C".
std::string KeyWithoutOctave(std::int32_t value) {
    if (value >= -kKeysPerOctave && value < 0) {
        return NoteName(value + kKeysPerOctave, false) + "-";
    }
    if (value == kKeysPerOctave) {
        return NoteName(value, false) + "+";
    }
    return Key(value, false);
}

// A transpose in semitones: the key within the octave and the whole octaves counted toward zero
// ("B 0" for -1, "B -1" for -13). The twelve octaves added first name the key of a transpose
// down as the key it lands on.
std::string Transpose(std::int32_t value) {
    const std::int64_t inOctave = std::llabs((std::int64_t{value} + 144) % kKeysPerOctave);
    const std::string_view name = kKeyNamesInOctave[static_cast<std::size_t>(inOctave)];
    return Format("%s %d", name, value / kKeysPerOctave);
}

std::string GlideRate(std::int32_t value) {
    const std::optional<std::int32_t> entry = GlideRateEntry(value);
    if (!entry) {
        return Decimal(value);
    }
    const std::int32_t milliseconds = 2 * *entry;
    return Format("%2d.%03d sec/oct", milliseconds / 1000, milliseconds % 1000);
}

std::string FineTune(std::int32_t value) {
    const std::int64_t magnitude = std::llabs(std::int64_t{value});
    // A magnitude beyond a semitone shows as no detune.
    const std::optional<std::string> text =
        FineTuneText(magnitude <= 64 ? static_cast<std::int32_t>(magnitude) : 0);
    return Format("%s%s cents", value < 0 ? "-" : "+", *text);
}

std::string LfoRate(std::int32_t value) {
    const std::optional<std::int32_t> entry = LfoRateEntry(value);
    if (!entry) {
        return Decimal(value);
    }
    return Format("%2d.%02d Hz", *entry / 100, *entry % 100);
}

// Channels are never negative apart from the named -1 of some formats; any other negative value
// shows as its number rather than as a channel that does not exist.
std::string Channel(std::int32_t value) {
    if (value < 0) {
        return Decimal(value);
    }
    return Decimal(value % kChannelsPerPort + 1);
}

std::string ChannelAndPort(std::int32_t value) {
    if (value < 0) {
        return Decimal(value);
    }
    return Format("%d%c", value % kChannelsPerPort + 1, value < kChannelsPerPort ? 'A' : 'B');
}

std::string BendRange(std::int32_t value) {
    return Format("+/-%d semis", value);
}

std::string ArpStepKeyOffset(std::int32_t value) {
    switch (value) {
        case -52:
            return "End";
        case -51:
            return "Skip";
        case -50:
            return "Rest";
        case -49:
            return "Tie";
        default:
            return Transpose(value);
    }
}

std::string BeatTrigger(std::int32_t value) {
    if (value < 16) {
        return Format("Part %lld", std::int64_t{value} + 1);
    }
    if (value <= 19) {
        return Format("Group %d", value - 15);
    }
    switch (value) {
        case 20:
            return "Start/Stop";
        case 21:
            return "Clear";
        case 22:
            return "Mute";
        default:
            return "Hold";
    }
}

std::string TempoControl(std::int32_t value) {
    switch (value) {
        case -3:
            return "Off";
        case -2:
            return "Mpr";
        case -1:
            return "PWh";
        default:
            return Decimal(value);
    }
}

}  // namespace

std::optional<ValueNameList> NamedFormatList(int format) {
    if (format < kFirstNamedFormat || format > kLastDisplayFormat) {
        return std::nullopt;
    }
    return kNamedFormatLists[static_cast<std::size_t>(format - kFirstNamedFormat)];
}

std::string FormatValue(const ValueNameTables& names, int format, std::int32_t value) {
    if (const std::optional<ValueNameList> list = NamedFormatList(format)) {
        return names.Name(*list, value);
    }
    const std::int64_t wide = value;
    switch (format) {
        case kFormatFromOne:
            return Decimal(wide + 1);
        case kFormatDecibels:
            return Format("%d dB", value);
        case kFormatPan:
            return Pan(wide);
        case kFormatPanFrom64:
            return Pan(wide - 64);
        case kFormatMilliseconds:
            return Format("%d ms", value);
        case kFormatPercent:
            return Format("%d %%", value);
        case kFormatKey:
            return Key(value, true);
        case kFormatKeyWithoutOctave:
            return KeyWithoutOctave(value);
        case kFormatTranspose:
            return Transpose(value);
        case kFormatGlideRate:
            return GlideRate(value);
        case kFormatMidiOrBpm:
            return value == 0 ? "Midi" : Format("%d bpm", value);
        case kFormatFineTune:
            return FineTune(value);
        case kFormatCurrentOrNumber:
            return value == 0 ? "Current" : Decimal(wide);
        case kFormatOffOrNumber:
            return value == 0 ? "Off" : Decimal(wide);
        case kFormatLfoRate:
            return LfoRate(value);
        case kFormatTempoControl:
            return TempoControl(value);
        case kFormatChannel:
            return Channel(value);
        case kFormatChannelAndPort:
            return ChannelAndPort(value);
        case kFormatMasterOrChannel:
            return value == -1 ? "Master" : Channel(value);
        case kFormatMasterOrChannelAndPort:
            return value == -1 ? "Master" : ChannelAndPort(value);
        case kFormatDelay:
            return value < 0 ? Decimal(wide) : Format("%3lld ms", wide * 5);
        case kFormatBendRange:
            return BendRange(value);
        case kFormatMasterOrBendRange:
            return value == -1 ? "Master" : BendRange(value);
        case kFormatPlayedOrNumber:
            return value == 0 ? "Played" : Decimal(wide);
        case kFormatArpStepKeyOffset:
            return ArpStepKeyOffset(value);
        case kFormatBeatTrigger:
            return BeatTrigger(value);
        case kFormatAsTriggerOrPercent:
            return value == -1 ? "As Trigger" : Format("%d%%", value);
        case kFormatBasicOrChannel:
            return value == -1 ? "Basic" : Channel(value);
        case kFormatBasicOrChannelAndPort:
            return value == -1 ? "Basic" : ChannelAndPort(value);
        case kFormatNoneOrTranspose:
            return value == 0 ? "None" : Transpose(value);
        case kFormatBpm:
            return Format("%d bpm", value);
        case kFormatEmpty:
            return {};
        case kFormatTuningCents:
            return Format("%.4f cents", static_cast<double>(value) * 100.0 / 16384.0);
        default:  // 0, 16 and any number that is no format: the plain number
            return Decimal(wide);
    }
}

}  // namespace tonarch
