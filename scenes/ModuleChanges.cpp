#include "scenes/ModuleChanges.h"

#include <algorithm>

#include "catalogue/parameters/ParameterNumbers.h"
#include "protocol/ProteusProtocol.h"
#include "protocol/ProteusRequestDecoders.h"

namespace tonarch {
namespace {
constexpr std::size_t kCommandAt = 5;
constexpr std::size_t kMtsCommandAt = 3;
constexpr std::uint8_t kBankSelectMsb = 0x00;
constexpr std::uint8_t kBankSelectLsb = 0x20;
// The preset ROM a selection names, sent with the channel and preset selected.
constexpr int kPresetRomSelect = 138;

// What the editor selects before it reads or edits (a channel, a preset, a layer, an arp and
// its step) changes nothing a scene holds.
bool IsSelector(int number) {
    return number == MULTIMODE_CHANNEL_SELECT || number == kPresetRomSelect ||
           number == PRESET_SELECT || number == LAYER_SELECT || number == ARP_PATTERN_SELECT ||
           number == ARP_PATTERN_STEP_SELECT;
}

bool EditsAValue(std::span<const std::uint8_t> message) {
    const auto pairs = DecodeParameterEdits(message);
    return !pairs || std::any_of(pairs->begin(), pairs->end(),
                                 [](const ParameterPair& pair) { return !IsSelector(pair.id); });
}
}  // namespace

bool ChangesTheModule(std::span<const std::uint8_t> message) {
    if (message.size() > kCommandAt && message[0] == SysExByte::kStart &&
        message[1] == SysExByte::kManufacturer && message[2] == SysExByte::kFamily &&
        message[4] == SysExByte::kEditorByte) {
        const std::uint8_t command = message[kCommandAt];
        return (command == ProteusCommand::kParameterValue && EditsAValue(message)) ||
               command == ProteusCommand::kPresetDump || command == ProteusCommand::kBankMap ||
               command == ProteusCommand::kArpDump || command == ProteusCommand::kSetupDump ||
               (command >= ProteusCommand::kCopyPreset && command <= ProteusCommand::kCopySetup) ||
               command == ProteusCommand::kRandomise;
    }
    // A bulk tuning dump or a single-note change of the MIDI Tuning Standard.
    return message.size() > kMtsCommandAt + 1 && message[0] == SysExByte::kStart &&
           (message[1] == SysExByte::kUniversalNonRealTime ||
            message[1] == SysExByte::kUniversalRealTime) &&
           message[kMtsCommandAt] == SysExByte::kMidiTuning &&
           (message[kMtsCommandAt + 1] == SysExByte::kBulkTuningDump ||
            message[kMtsCommandAt + 1] == SysExByte::kSingleNoteTuningChange);
}

bool ShortMessageChangesTheModule(std::uint32_t message) {
    const std::uint8_t status = message & 0xF0;
    const std::uint8_t first = (message >> 8) & 0x7F;
    return status == 0xC0 ||
           (status == 0xB0 && (first == kBankSelectMsb || first == kBankSelectLsb));
}

}  // namespace tonarch
