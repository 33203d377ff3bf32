#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "emulator/model/ModuleProfile.h"

namespace tonarch::emulator {

inline constexpr int kBeatTriggers = 24;
inline constexpr int kBeatTriggerValues = 2;  // 160, 161
inline constexpr int kBeatParts = 16;
inline constexpr int kBeatPartValues = 3;  // 164, 165, 166
// A channel keeps parameters 130 to 138: its preset, volume, pan, output, arp, enable, state,
// program-change reception and the preset's ROM id.
inline constexpr int kFirstChannelParameter = 130;
inline constexpr int kChannelValues = 9;

using ChannelValues = std::array<int, kChannelValues>;

// A multi setup: every global setting of the module (master, MIDI, effects, arpeggiator, multi
// settings and the setup's name), the channels and the beat triggers and parts. The module runs
// one of these (the current setup) and stores 64 more.
struct SetupState {
    std::map<int, int> globals;
    std::vector<ChannelValues> channels;
    std::array<std::array<int, kBeatTriggerValues>, kBeatTriggers> triggers{};
    std::array<std::array<int, kBeatPartValues>, kBeatParts> parts{};

    std::string Name() const;
    void SetName(std::string_view name);
    int Global(int number) const;
    bool operator==(const SetupState&) const = default;
};

// The settings a module leaves the factory with; stored setups differ in their names.
SetupState DefaultSetup(const ModuleProfile& profile, std::string_view name);

}  // namespace tonarch::emulator
