// The beat data cache: the beat settings of the 24 beat parts, the trigger channel and offset,
// and the preset (with its riff) that the beat channel plays.
#include "catalogue/parameters/ParameterNumbers.h"
#include "module/Proteus.h"
#include "module/link/ModuleTexts.h"
#include "services/Logger.h"
#include "services/StringTable.h"

namespace tonarch {

namespace {
// Beat parts 16-23 are the group, start/stop and other triggers: they have no velocity,
// transposition or group of their own.
constexpr std::size_t kPartsWithSettings = 16;
// Before it is read, a part's trigger key is the key of its place above the lowest octave.
constexpr std::int32_t kFirstTriggerKey = 12;
constexpr const char* kUnknownRiff = "BTS-Unknown";
}  // namespace

bool Proteus::SetupBufferPresetOfChannel(std::int32_t channel, Parameter& preset) {
    return setupBuffer_.GetSetupParameter(channel, preset);
}

bool Proteus::GetBeatData(std::int32_t channel, BeatPreset& preset) {
    TONARCH_LOG(4, "Downloading Beat Data for Channel %d", channel);
    if (!IsUsable()) {
        return false;
    }
    if (channel == -1) {
        channel = FindParameter(MULTIMODE_BASIC_CHANNEL).value;
    }
    Parameter channelPreset = FindParameter(MULTIMODE_PRESET);
    const bool known = SetupBufferPresetOfChannel(channel, channelPreset);
    if (!known && !TestUI()) {
        return false;
    }
    preset = BeatPreset();
    preset.simmId = channelPreset.romId;
    preset.preset = channelPreset.value;
    preset.name = LookupObjectName(kObjectPreset, preset.simmId, preset.preset);
    // Without a module (TestUI) nobody answers a riff's dump.
    if (!known || !HasCapability(kCapabilitySectionDumps)) {
        preset.riffName = kUnknownRiff;
        return true;
    }
    RiffData riff;
    if (!dumpTransfers_.DownloadRiffData(preset.simmId, preset.preset, riff)) {
        return false;
    }
    preset.riffSimmId = riff.romId;
    preset.riff = riff.number;
    preset.riffName = riff.name;
    return true;
}

void Proteus::ReadBeatData(std::int32_t channel) {
    BeatPreset preset;
    if (GetBeatData(channel, preset)) {
        beats_.channel = channel;
        beats_.preset = preset;
    }
}

bool Proteus::BeatPartFromSetup(std::size_t part) {
    const auto index = static_cast<std::int32_t>(part);
    const auto key = setupBuffer_.HeldValueOf(0, BEAT_TRIGGER_KEY, index);
    const auto latch = setupBuffer_.HeldValueOf(0, BEAT_TRIGGER_LATCH, index);
    if (!key || !latch) {
        return false;
    }
    std::int32_t settings[3] = {};
    if (part < kPartsWithSettings) {
        const std::int32_t numbers[] = {BEATS_VELOCITY, BEATS_XPOSE, BEATS_GROUP};
        for (std::size_t i = 0; i < 3; ++i) {
            const auto held = setupBuffer_.HeldValueOf(0, numbers[i], index);
            if (!held) {
                return false;
            }
            settings[i] = held->value;
        }
    }
    beats_.triggerKey[part] = key->value;
    beats_.triggerLatch[part] = latch->value;
    beats_.velocity[part] = settings[0];
    beats_.transpose[part] = settings[1];
    beats_.group[part] = settings[2];
    return true;
}

void Proteus::UpdateBeatDataCache() {
    if (!HasCapability(kCapabilityArps)) {
        return;
    }
    TONARCH_LOG(4, "Updating Beat Data Cache");
    RequestWindow::Run run(ReadWindow());
    StackedProgress progress(Link(), true, 0, static_cast<int>(BeatData::kParts), "%s",
                             StringText(kTextBeatsParameters));
    const std::int32_t beatChannel = FindParameter(BEATS_CHANNEL).value;
    BeatPreset preset;
    GetBeatData(beatChannel, preset);
    beats_.channel = beatChannel;
    beats_.preset = preset;
    beats_.triggerChannel = FindParameter(BEATS_TRIGGER_CHANNEL).value;
    beats_.triggerOffset = FindParameter(BEATS_TRIGGER_OFFSET).value;
    // The setup taken a moment ago for the connection's values holds every part's trigger and
    // settings: a part it holds needs no selection and no reads.
    const bool fromSetup = warmStart_.TakeSetupForBeats() && setupBuffer_.ValidateSetupBuffer();
    for (std::size_t part = 0; part < BeatData::kParts; ++part) {
        if (fromSetup && BeatPartFromSetup(part)) {
            progress.Step();
            continue;
        }
        Parameter select = FindParameter(BEAT_LAYER_SELECT);
        select.previousValue = select.value;
        select.value = static_cast<std::int32_t>(part);
        // Confirmed first: a lost selection would keep the part before's values as this one's.
        if (!Link().SelectConfirmed(select)) {
            TONARCH_LOG(kLogWarning, "Beat part %d could not be selected", static_cast<int>(part));
            break;
        }
        // The part's values are asked together, after the edit that selects the part.
        std::vector<RequestEngine::Read> reads;
        for (const std::int32_t number :
             {BEAT_TRIGGER_KEY, BEAT_TRIGGER_LATCH, BEATS_VELOCITY, BEATS_XPOSE, BEATS_GROUP}) {
            if (number == BEAT_TRIGGER_KEY || number == BEAT_TRIGGER_LATCH ||
                part < kPartsWithSettings) {
                reads.push_back(ValueRead(number));
            }
        }
        ReadWindow().Plan(std::move(reads));
        Parameter key = FindParameter(BEAT_TRIGGER_KEY);
        key.value = static_cast<std::int32_t>(part) + kFirstTriggerKey;
        Parameter latch = FindParameter(BEAT_TRIGGER_LATCH);
        Parameter velocity = FindParameter(BEATS_VELOCITY);
        Parameter transpose = FindParameter(BEATS_XPOSE);
        Parameter group = FindParameter(BEATS_GROUP);
        bool read = ParameterRequest(key) && ParameterRequest(latch);
        if (part < kPartsWithSettings) {
            read = read && ParameterRequest(velocity) && ParameterRequest(transpose) &&
                   ParameterRequest(group);
        } else {
            velocity.value = 0;
            transpose.value = 0;
            group.value = 0;
        }
        beats_.triggerKey[part] = key.value;
        beats_.triggerLatch[part] = latch.value;
        beats_.velocity[part] = velocity.value;
        beats_.transpose[part] = transpose.value;
        beats_.group[part] = group.value;
        progress.Step();
        // Each read was asked again before it failed: the module is not answering, and the
        // parts left keep the values they had.
        if (!read) {
            TONARCH_LOG(kLogWarning, "Beat data of part %d could not be read",
                        static_cast<int>(part));
            break;
        }
    }
    Parameter select = FindParameter(BEAT_LAYER_SELECT);
    select.previousValue = select.value;
    select.value = 0;
    (void)Link().SelectConfirmed(select);
}

void Proteus::KeepParameterChange(const Parameter& parameter) {
    setupBuffer_.ParameterChanged(parameter);
    const std::int32_t basicChannel = FindParameter(MULTIMODE_BASIC_CHANNEL).value;
    // A new beat channel is read as itself; a new preset on the basic channel while that is the
    // beat channel (or none is known yet) as the basic channel.
    if (parameter.number == BEATS_CHANNEL) {
        ReadBeatData(parameter.value);
    } else if (parameter.number == MULTIMODE_PRESET &&
               (beats_.channel == -1 || beats_.channel == basicChannel)) {
        ReadBeatData(basicChannel);
    }
    KeepBeatValue(parameter);
}

void Proteus::KeepBeatValue(const Parameter& parameter) {
    switch (parameter.number) {
        case BEATS_TRIGGER_CHANNEL:
            beats_.triggerChannel = parameter.value;
            return;
        case BEATS_TRIGGER_OFFSET:
            beats_.triggerOffset = parameter.value;
            return;
        default:
            break;
    }
    // Only a beat part (0..23) has a place in the cache; all layers (-1) has none.
    if (CurrentLayer() < 0 || static_cast<std::size_t>(CurrentLayer()) >= BeatData::kParts) {
        return;
    }
    const auto part = static_cast<std::size_t>(CurrentLayer());
    switch (parameter.number) {
        case BEAT_TRIGGER_KEY:
            beats_.triggerKey[part] = parameter.value;
            break;
        case BEAT_TRIGGER_LATCH:
            beats_.triggerLatch[part] = parameter.value;
            break;
        case BEATS_VELOCITY:
            beats_.velocity[part] = parameter.value;
            break;
        case BEATS_XPOSE:
            beats_.transpose[part] = parameter.value;
            break;
        case BEATS_GROUP:
            beats_.group[part] = parameter.value;
            break;
        default:
            break;
    }
}

}  // namespace tonarch
