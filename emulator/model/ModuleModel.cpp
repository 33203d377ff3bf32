/*
 * Holds one emulated module's state: the current and stored setups, the edit buffer, user presets,
 * arps and tunings, and the selections that decide where parameter reads and writes land. ROM
 * presets and arps are not stored but rebuilt from their ROM id and number whenever asked for.
 * Writes to selector parameters move the channel, layer, arp pattern or step that later Read and
 * Write calls use. A ROM id sent before a preset number is held back and applied together with it.
 * Whenever the basic channel's preset changes, the edit buffer is reloaded from it.
 */
#include "emulator/model/ModuleModel.h"

#include <algorithm>

#include "emulator/model/GeneratedContent.h"
#include "emulator/model/NameGenerator.h"

namespace tonarch::emulator {
namespace {

// What a real module answers for an empty slot of these kinds, instead of an error.
constexpr const char* kNoArp = "(not instld)";
// Returned as names for demo slots that do not exist, in place of an error.
constexpr const char* kNoDemo = "SSSSSSSSSSSSSSSS";
// The same kind of answer for riff slots that do not exist.
constexpr const char* kNoRiff = "ffffffffffffffff";

std::size_t Index(int value) {
    return static_cast<std::size_t>(value);
}

}  // namespace

// Fills every user slot the profile allows: stored setups, user presets, arps and equal-tempered
// tunings. It then loads channel 0's preset into the edit buffer, so the edit buffer is never
// empty after construction.
ModuleModel::ModuleModel(ModuleProfile profile)
    : profile_(std::move(profile)), current_(DefaultSetup(profile_, "Default Setup")) {
    for (int n = 0; n < profile_.UserSetups(); ++n) {
        stored_.push_back(DefaultSetup(profile_, GeneratedName(ObjectKind::kSetup, 0, n)));
    }
    for (int n = 0; n < profile_.UserPresets(); ++n) {
        userPresets_.push_back(GeneratedPreset(profile_, 0, n));
    }
    for (int n = 0; n < profile_.UserArps(); ++n) {
        userArps_.push_back(GeneratedArpPattern(0, n));
    }
    for (int n = 0; n < profile_.UserTunings(); ++n) {
        tunings_.push_back(EqualTemperament("User Tuning " + std::to_string(n + 1)));
    }
    bankMap_ = DefaultBankMap();
    // One pair per channel, each starting at zero.
    bankSelect_.assign(Index(profile_.channels), {0, 0});
    const ChannelValues& first = Channel(0);
    LoadEditBuffer(first[ParameterNumber::kChannelPresetRomId - kFirstChannelParameter],
                   first[ParameterNumber::kChannelPreset - kFirstChannelParameter]);
}

std::uint8_t ModuleModel::DeviceId() const {
    // The mask keeps the id within 7 bits, whatever the setup holds.
    return static_cast<std::uint8_t>(current_.Global(ParameterNumber::kMidiId) & 0x7F);
}

void ModuleModel::SetDeviceId(std::uint8_t id) {
    // Values above 126 are capped, e.g. 200 is stored as 126.
    current_.globals[ParameterNumber::kMidiId] = std::min<int>(id, 126);
}

// Also writes the id into every stored setup, so recalling one later does not bring back an older
// id.
void ModuleModel::SetHomeDeviceId(std::uint8_t id) {
    SetDeviceId(id);
    for (SetupState& setup : stored_) {
        // Copies the already-capped value from the current setup rather than the raw argument.
        setup.globals[ParameterNumber::kMidiId] = current_.Global(ParameterNumber::kMidiId);
    }
}

bool ModuleModel::SetStoredSetupDeviceId(int number, std::uint8_t id) {
    // Rejects numbers outside the stored setups without changing anything.
    if (number < 0 || number >= static_cast<int>(stored_.size())) {
        return false;
    }
    stored_[static_cast<std::size_t>(number)].globals[ParameterNumber::kMidiId] =
        std::min<int>(id, 126);
    return true;
}

IdentityInfo ModuleModel::Identity() const {
    IdentityInfo identity;
    identity.deviceId = DeviceId();
    identity.member = profile_.member;
    identity.revision = profile_.revision;
    return identity;
}

HardwareConfigReply ModuleModel::Hardware() const {
    HardwareConfigReply config;
    // As real units send it: two general bytes, the user preset count.
    config.generalCount = 2;
    config.userPresets = profile_.UserPresets();
    for (const RomSpec& rom : profile_.roms) {
        config.simms.push_back({rom.id, rom.presets, rom.instruments});
    }
    return config;
}

std::optional<ParameterSpec> ModuleModel::Spec(int number) const {
    return profile_.Parameter(number);
}

ChannelValues& ModuleModel::Channel(int channel) {
    // Out-of-range channels go to the nearest one, e.g. -3 reads channel 0 and 40 on a 32-channel
    // module reads channel 31. std::clamp needs the profile to have at least one channel.
    return current_.channels[Index(std::clamp(channel, 0, profile_.channels - 1))];
}

const ChannelValues& ModuleModel::Channel(int channel) const {
    return current_.channels[Index(std::clamp(channel, 0, profile_.channels - 1))];
}

// Unknown numbers give nullopt; known ones are read wherever the current selections point.
std::optional<int> ModuleModel::Read(int number) const {
    const auto spec = Spec(number);
    if (!spec) {
        return std::nullopt;
    }
    return ReadScoped(*spec);
}

std::optional<int> ModuleModel::ReadScoped(const ParameterSpec& spec) const {
    const int number = spec.number;
    const int layer = selections_.layer;
    switch (spec.scope) {
        case ParameterScope::kGlobal:
            return current_.Global(number);
        case ParameterScope::kChannel:
            return Channel(selections_.channel)[Index(number - kFirstChannelParameter)];
        case ParameterScope::kBeatTrigger:
            // The layer selection doubles as the beat trigger index; if it is out of range, the
            // spec's default comes back.
            if (layer < 0 || layer >= kBeatTriggers) {
                return spec.defaultValue;
            }
            return current_.triggers[Index(layer)][Index(number - 160)];
        case ParameterScope::kBeatPart:
            if (layer < 0 || layer >= kBeatParts) {
                return spec.defaultValue;
            }
            return current_.parts[Index(layer)][Index(number - 164)];
        case ParameterScope::kArpPattern: {
            const ArpPattern& pattern = userArps_[Index(selections_.arpPattern)];
            if (number == ParameterNumber::kArpLoopPoint) {
                return pattern.loopPoint;
            }
            const auto at = Index(number - ParameterNumber::kArpNameFirst);
            // Positions past the end of the stored name read as a space.
            return at < pattern.name.size() ? static_cast<unsigned char>(pattern.name[at]) : ' ';
        }
        case ParameterScope::kArpStep: {
            const ArpStep& step =
                userArps_[Index(selections_.arpPattern)].steps[Index(selections_.arpStep)];
            // The four step parameters are consecutive numbers starting at kArpStepKeyOffset, in
            // the order of this array.
            const int values[] = {step.keyOffset, step.velocity, step.duration, step.repeat};
            return values[Index(number - ParameterNumber::kArpStepKeyOffset)];
        }
        case ParameterScope::kPreset:
            return editBuffer_.Get(number);
        case ParameterScope::kLayer:
            // A layer selection of -1 (all layers) reads layer 0.
            return editBuffer_.Get(number, std::clamp(layer, 0, kLayers - 1));
        case ParameterScope::kSelector:
            switch (number) {
                case ParameterNumber::kChannelSelect:
                    return selections_.channel;
                case ParameterNumber::kPresetSelect:
                    return selections_.preset;
                case ParameterNumber::kLayerSelect:
                    return selections_.layer;
                case ParameterNumber::kArpPatternSelect:
                    return selections_.arpPattern;
                case ParameterNumber::kArpStepSelect:
                    return selections_.arpStep;
                default:
                    return 0;
            }
    }
    // Reached only by a scope value no case handles.
    return std::nullopt;
}

// Returns true for read-only parameters too, but leaves them unchanged. Other values are clamped
// first, e.g. 200 into 0..127 stores 127.
bool ModuleModel::Write(int number, int value) {
    const auto spec = Spec(number);
    if (!spec) {
        return false;
    }
    if (!spec->readOnly) {
        WriteScoped(*spec, std::clamp(value, spec->minimum, spec->maximum));
    }
    return true;
}

void ModuleModel::WriteScoped(const ParameterSpec& spec, int value) {
    const int number = spec.number;
    const int layer = selections_.layer;
    switch (spec.scope) {
        case ParameterScope::kGlobal:
            current_.globals[number] = value;
            // Changing the basic channel also moves the selected channel to it.
            if (number == ParameterNumber::kBasicChannel) {
                selections_.channel = value;
            }
            return;
        case ParameterScope::kChannel:
            // The ROM id is only held until a preset number arrives, so the channel never shows a
            // new ROM paired with the old preset number.
            if (number == ParameterNumber::kChannelPresetRomId) {
                selections_.presetRomId = value;
                return;
            }
            // Commits the held ROM id just before the preset number, so the two change together.
            if (number == ParameterNumber::kChannelPreset && selections_.presetRomId) {
                Channel(selections_.channel)[Index(ParameterNumber::kChannelPresetRomId -
                                                   kFirstChannelParameter)] =
                    *selections_.presetRomId;
                selections_.presetRomId.reset();
            }
            Channel(selections_.channel)[Index(number - kFirstChannelParameter)] = value;
            // Only the basic channel's preset feeds the edit buffer; other channels just record
            // the number.
            if (number == ParameterNumber::kChannelPreset &&
                selections_.channel == current_.Global(ParameterNumber::kBasicChannel)) {
                const ChannelValues& channel = Channel(selections_.channel);
                LoadEditBuffer(
                    channel[Index(ParameterNumber::kChannelPresetRomId - kFirstChannelParameter)],
                    value);
            }
            return;
        case ParameterScope::kBeatTrigger:
            if (layer >= 0 && layer < kBeatTriggers) {
                current_.triggers[Index(layer)][Index(number - 160)] = value;
            }
            return;
        case ParameterScope::kBeatPart:
            if (layer >= 0 && layer < kBeatParts) {
                current_.parts[Index(layer)][Index(number - 164)] = value;
            }
            return;
        case ParameterScope::kArpPattern: {
            ArpPattern& pattern = userArps_[Index(selections_.arpPattern)];
            if (number == ParameterNumber::kArpLoopPoint) {
                pattern.loopPoint = value;
                return;
            }
            const auto at = Index(number - ParameterNumber::kArpNameFirst);
            // Writing past the name's end first pads it with spaces, e.g. "Arp" written at index 5
            // becomes "Arp  " plus the new character.
            pattern.name.resize(std::max(pattern.name.size(), at + 1), ' ');
            pattern.name[at] = static_cast<char>(value);
            return;
        }
        case ParameterScope::kArpStep: {
            ArpStep& step =
                userArps_[Index(selections_.arpPattern)].steps[Index(selections_.arpStep)];
            int* fields[] = {&step.keyOffset, &step.velocity, &step.duration, &step.repeat};
            *fields[Index(number - ParameterNumber::kArpStepKeyOffset)] = value;
            return;
        }
        case ParameterScope::kPreset:
            editBuffer_.Set(number, 0, value);
            return;
        case ParameterScope::kLayer:
            // Layer -1 writes the value to every layer; selections at or past kLayers are ignored.
            if (layer < 0) {
                for (int l = 0; l < kLayers; ++l) {
                    editBuffer_.Set(number, l, value);
                }
            } else if (layer < kLayers) {
                editBuffer_.Set(number, layer, value);
            }
            return;
        case ParameterScope::kSelector:
            AfterSelectorWrite(number, value);
            return;
    }
}

// Applies a write to a selector parameter, which moves the target of later reads and writes rather
// than changing any stored value.
void ModuleModel::AfterSelectorWrite(int number, int value) {
    switch (number) {
        case ParameterNumber::kChannelSelect:
            selections_.channel = value;
            return;
        case ParameterNumber::kPresetSelect: {
            selections_.preset = value;
            // A negative preset selection is recorded, but it leaves the channel's preset alone.
            if (value >= 0) {
                const int romId =
                    selections_.presetRomId.value_or(Channel(selections_.channel)[Index(
                        ParameterNumber::kChannelPresetRomId - kFirstChannelParameter)]);
                selections_.presetRomId.reset();
                SelectChannelPreset(selections_.channel, romId, value);
            }
            return;
        }
        case ParameterNumber::kLayerSelect:
            selections_.layer = value;
            return;
        case ParameterNumber::kArpPatternSelect:
            // Capped at the last user arp so that later arp reads and writes index an existing
            // pattern; there is no lower bound.
            selections_.arpPattern = std::min(value, profile_.UserArps() - 1);
            return;
        case ParameterNumber::kArpStepSelect:
            selections_.arpStep = value;
            return;
        default:
            return;
    }
}

// Does nothing when the ROM has no such preset. Otherwise it sets the channel's preset and ROM,
// and reloads the edit buffer when the channel is the basic channel.
void ModuleModel::SelectChannelPreset(int channel, int romId, int number) {
    if (!PresetAt(romId, number)) {
        return;
    }
    ChannelValues& values = Channel(channel);
    values[Index(ParameterNumber::kChannelPreset - kFirstChannelParameter)] = number;
    values[Index(ParameterNumber::kChannelPresetRomId - kFirstChannelParameter)] = romId;
    if (channel == current_.Global(ParameterNumber::kBasicChannel)) {
        LoadEditBuffer(romId, number);
    }
}

std::optional<std::string> ModuleModel::NameOf(int kind, int romId, int number) const {
    const RomSpec* rom = profile_.FindRom(romId);
    // ROM id 0 is the user bank and has no RomSpec, so rom is null for it. Each case below checks
    // user before it touches rom.
    if (romId != 0 && rom == nullptr) {
        return std::nullopt;
    }
    const bool user = romId == 0;
    switch (kind) {
        case ObjectKind::kPreset: {
            const auto preset = PresetAt(romId, number);
            // Number -1 would give the edit buffer from PresetAt, but it is rejected here.
            if (!preset || number < 0) {
                return std::nullopt;
            }
            return preset->Name();
        }
        case ObjectKind::kInstrument:
            if (user || number < 0 || number >= rom->instruments) {
                return std::nullopt;
            }
            return GeneratedName(kind, romId, number);
        case ObjectKind::kArp: {
            const auto arp = ArpAt(romId, number);
            // A missing arp gets the module's placeholder name instead of nullopt.
            return arp ? arp->name : kNoArp;
        }
        case ObjectKind::kSetup:
            if (!user || number < 0 || number >= profile_.UserSetups()) {
                return std::nullopt;
            }
            return stored_[Index(number)].Name();
        case ObjectKind::kDemo:
            // User demos and out-of-range numbers get the placeholder rather than nullopt; riffs
            // below work the same way.
            if (user || number < 0 || number >= rom->demos) {
                return kNoDemo;
            }
            return GeneratedName(kind, romId, number);
        case ObjectKind::kRiff:
            if (user || number < 0 || number >= rom->riffs) {
                return kNoRiff;
            }
            return GeneratedName(kind, romId, number);
        default:
            return std::nullopt;
    }
}

// Returns a copy. ROM presets are rebuilt on every call from their ROM id and number, so repeated
// calls give the same preset.
std::optional<PresetData> ModuleModel::PresetAt(int romId, int number) const {
    // In the user bank, -1 is the edit buffer.
    if (romId == 0) {
        if (number == -1) {
            return editBuffer_;
        }
        if (number < 0 || number >= profile_.UserPresets()) {
            return std::nullopt;
        }
        return userPresets_[Index(number)];
    }
    const RomSpec* rom = profile_.FindRom(romId);
    if (rom == nullptr || number < 0 || number >= rom->presets) {
        return std::nullopt;
    }
    return GeneratedPreset(profile_, romId, number);
}

// Only the edit buffer (-1) and user presets can be written; ROM numbers and anything out of range
// fail.
bool ModuleModel::StorePreset(int number, const PresetData& preset) {
    if (number == -1) {
        editBuffer_ = preset;
        return true;
    }
    if (number < 0 || number >= profile_.UserPresets()) {
        return false;
    }
    userPresets_[Index(number)] = preset;
    return true;
}

// On failure the edit buffer keeps its old contents.
bool ModuleModel::LoadEditBuffer(int romId, int number) {
    auto preset = PresetAt(romId, number);
    if (!preset) {
        return false;
    }
    editBuffer_ = std::move(*preset);
    return true;
}

bool ModuleModel::HasArp(int romId, int number) const {
    // In the user bank, slots are limited by the profile's user arp count; a ROM's arps are
    // limited by its own count.
    if (romId == 0) {
        return number >= 0 && number < profile_.UserArps();
    }
    const RomSpec* rom = profile_.FindRom(romId);
    return rom != nullptr && number >= 0 && number < rom->arps;
}

std::optional<ArpPattern> ModuleModel::ArpAt(int romId, int number) const {
    if (!HasArp(romId, number)) {
        return std::nullopt;
    }
    if (romId == 0) {
        return userArps_[Index(number)];
    }
    // ROM arps are generated on demand, like ROM presets.
    return GeneratedArpPattern(romId, number);
}

bool ModuleModel::StoreArp(int number, const ArpPattern& pattern) {
    if (!HasArp(0, number)) {
        return false;
    }
    userArps_[Index(number)] = pattern;
    return true;
}

// Out-of-range programs fall back to a fresh equal-tempered table, not an error.
TuningTable ModuleModel::TuningAt(int program) const {
    if (program >= 0 && program < static_cast<int>(tunings_.size())) {
        return tunings_[Index(program)];
    }
    return EqualTemperament("Equal Temperament");
}

bool ModuleModel::StoreTuning(int program, const TuningTable& table) {
    if (program < 0 || program >= static_cast<int>(tunings_.size())) {
        return false;
    }
    // 7F 7F 7F, in a dump or a single-note change, leaves the key as it was.
    constexpr int kNoChangeSemitone = 127;
    constexpr int kNoChangeFraction = 16383;
    TuningTable& stored = tunings_[Index(program)];
    // Keeps the old values, so keys marked "no change" can be restored after the table is
    // replaced.
    const TuningTable before = stored;
    stored = table;
    for (std::size_t key = 0; key < stored.semitone.size(); ++key) {
        // Both parts must carry the marker. Example: semitone 127 with fraction 16383 keeps the
        // key, while semitone 127 with fraction 0 is stored as given. The incoming table must have
        // at least as many keys as the stored one.
        if (table.semitone[key] == kNoChangeSemitone && table.fraction[key] == kNoChangeFraction) {
            stored.semitone[key] = before.semitone[key];
            stored.fraction[key] = before.fraction[key];
        }
    }
    return true;
}

std::optional<SetupState> ModuleModel::StoredSetup(int number) const {
    // -1 means the current setup, returned by value.
    if (number == -1) {
        return current_;
    }
    if (number < 0 || number >= static_cast<int>(stored_.size())) {
        return std::nullopt;
    }
    return stored_[Index(number)];
}

void ModuleModel::SetCurrentSetup(const SetupState& setup) {
    current_ = setup;
    // Fits the channel list to the module; added channels copy the last one. For example, a
    // 16-channel setup loaded into a 32-channel module fills channels 16–31 from channel 15.
    current_.channels.resize(Index(profile_.channels), current_.channels.empty()
                                                           ? ChannelValues{}
                                                           : current_.channels.back());
    // The selected channel follows the setup's basic channel, clamped into the module's range.
    selections_.channel =
        std::clamp(current_.Global(ParameterNumber::kBasicChannel), 0, profile_.channels - 1);
}

}  // namespace tonarch::emulator
