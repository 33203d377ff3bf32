// The channel messages the module acts on: bank select and program change, which choose a
// channel's preset, and the volume and pan controllers.
#include <algorithm>

#include "emulator/model/ModuleModel.h"
#include "emulator/model/ParameterTable.h"

namespace tonarch::emulator {
namespace {

// Callers pass values that have already been checked as non-negative, such as channels within
// range or offsets from kFirstChannelParameter.
std::size_t Index(int value) {
    return static_cast<std::size_t>(value);
}

}  // namespace

void ModuleModel::ShortMessage(std::span<const std::uint8_t> message, int channelOffset) {
    // Messages under two bytes are ignored, as are those starting with a data byte and system
    // messages from 0xF0 up.
    if (message.size() < 2 || message[0] < 0x80 || message[0] >= 0xF0) {
        return;
    }
    const int status = message[0] & 0xF0;
    // The input's offset is added to the message channel. For example, with an offset of 16, 0xB3
    // reaches channel 19.
    const int channel = (message[0] & 0x0F) + channelOffset;
    // A 16-channel module has nothing behind its B input.
    if (channel < 0 || channel >= profile_.channels) {
        return;
    }
    // A channel's values are indexed by parameter number minus kFirstChannelParameter.
    const ChannelValues& values = Channel(channel);
    // A channel whose MIDI is switched off takes nothing.
    const bool enabled =
        values[Index(ParameterNumber::kChannelEnable - kFirstChannelParameter)] != 0;
    // Bank select is recorded per channel even while the channel is disabled. A later program
    // change uses whatever was stored last.
    auto& bank = bankSelect_[Index(channel)];
    constexpr int kControlChange = 0xB0;
    constexpr int kProgramChange = 0xC0;
    constexpr int kBankSelect = 0;
    constexpr int kBankSelectLow = 32;
    constexpr int kVolume = 7;
    constexpr int kPan = 10;
    if (status == kControlChange && message.size() >= 3) {
        switch (message[1]) {
            case kBankSelect:
                bank[0] = message[2];
                break;
            case kBankSelectLow:
                bank[1] = message[2];
                break;
            case kVolume:
                if (enabled) {
                    SetChannelValue(channel, ParameterNumber::kChannelVolume, message[2]);
                }
                break;
            case kPan:
                if (enabled) {
                    SetChannelValue(channel, ParameterNumber::kChannelPan, message[2]);
                }
                break;
            default:
                break;
        }
        return;
    }
    if (status != kProgramChange || !enabled ||
        values[Index(ParameterNumber::kChannelRecvProgramChange - kFirstChannelParameter)] == 0) {
        return;
    }
    // The low bank byte selects groups of 128 programs. For example, low byte 2 with program 5
    // asks for 2 * 128 + 5 = 261 within the bank given by the high byte.
    SelectChannelPreset(channel, bank[0], bank[1] * 128 + message[1]);
}

// An unknown parameter number is ignored, and a known one is clamped into its spec's range before
// it is stored.
void ModuleModel::SetChannelValue(int channel, int number, int value) {
    const auto spec = Spec(number);
    if (!spec) {
        return;
    }
    Channel(channel)[Index(number - kFirstChannelParameter)] =
        std::clamp(value, spec->minimum, spec->maximum);
}

}  // namespace tonarch::emulator
