#pragma once

#include <span>
#include <string>

namespace tonarch::emulator {

// Where the module keeps a parameter's value, and so what selects the copy an edit or request
// reaches.
enum class ParameterScope {
    kGlobal,       // one value for the module (master settings, multi settings, setup name)
    kChannel,      // one per MIDI channel, chosen by MULTIMODE_CHANNEL_SELECT (129)
    kBeatTrigger,  // one per beat trigger (0-23), chosen by LAYER_SELECT (898)
    kBeatPart,     // one per beat part (0-15), chosen by LAYER_SELECT (898)
    kArpPattern,   // one per user arp pattern, chosen by ARP_PATTERN_SELECT (769)
    kArpStep,      // one per step of that pattern, chosen by ARP_PATTERN_STEP_SELECT (770)
    kPreset,       // the edit buffer's preset-wide settings
    kLayer,        // one per layer of the edit buffer, chosen by LAYER_SELECT (898)
    kSelector,     // a selector the module keeps for the session
};

// Which modules of the family have a parameter at all: a module without it answers a request
// for it with an error reply, which is how the editor learns the module's traits.
enum class ParameterNeeds { kAlways, kArps, kSixteenControllers };

struct ParameterSpec {
    int number = 0;
    std::string name;
    int minimum = 0;
    int maximum = 0;
    int defaultValue = 0;
    bool readOnly = false;
    ParameterScope scope = ParameterScope::kGlobal;
    ParameterNeeds needs = ParameterNeeds::kAlways;
};

// Every parameter a module of the family answers, in ascending number. Ranges that depend on the
// module (channel counts, object counts) hold the widest value here; ModuleProfile narrows them.
std::span<const ParameterSpec> ParameterSpecs();

// Nothing for a number no module of the family knows.
const ParameterSpec* FindParameterSpec(int number);

// Parameter numbers the emulator's own code refers to.
struct ParameterNumber {
    static constexpr int kChannelSelect = 129;
    static constexpr int kChannelPreset = 130;
    static constexpr int kChannelVolume = 131;
    static constexpr int kChannelPan = 132;
    static constexpr int kChannelEnable = 135;
    static constexpr int kChannelRecvProgramChange = 137;
    static constexpr int kChannelPresetRomId = 138;
    static constexpr int kBasicChannel = 139;
    static constexpr int kFxControlChannel = 140;
    static constexpr int kTempoControlChannel = 141;
    static constexpr int kMultiNameFirst = 142;
    static constexpr int kBeatTriggerKey = 160;
    static constexpr int kBeatTriggerLatch = 161;
    static constexpr int kBeatsVelocity = 164;
    static constexpr int kBeatsTranspose = 165;
    static constexpr int kBeatsGroup = 166;
    static constexpr int kBeatsRiffRomId = 277;
    static constexpr int kBeatsRiff = 278;
    static constexpr int kMidiId = 388;
    static constexpr int kSysExPacketDelay = 405;
    static constexpr int kArpStatus = 641;
    static constexpr int kArpPatternSelect = 769;
    static constexpr int kArpStepSelect = 770;
    static constexpr int kArpNameFirst = 771;
    static constexpr int kArpLoopPoint = 783;
    static constexpr int kArpStepKeyOffset = 784;
    static constexpr int kPresetSelect = 897;
    static constexpr int kLayerSelect = 898;
    static constexpr int kPresetNameFirst = 899;
    static constexpr int kPresetRiff = 928;
    static constexpr int kPresetRiffRomId = 929;
    static constexpr int kLayerInstrument = 1409;
    static constexpr int kLayerInstrumentRomId = 1439;
};

}  // namespace tonarch::emulator
