#pragma once

#include <cstddef>
#include <cstdint>

namespace tonarch {

// The windows' buttons, switches and own values, each named once. Their records carry these
// numbers (the system's own, 9000 and up, which never reach the wire); SystemParameters names
// them for the logs and the mapping documents. A series (the controllers, the triggers, the
// setup columns, the colours) is named by its first member and reached with CommandNumber's
// offset.
enum class WindowCommand : std::int32_t {
    // The main panel.
    kEditPreset = 9016,
    kSoundsOff = 9018,
    kEditControllers = 9019,
    kEditArp = 9020,
    kKeyboardLatch = 9021,
    kKeyboardRepeat = 9022,
    kKeyboardChord = 9023,
    kKeyboardClear = 9024,
    kEditSetup = 9025,
    // The bank map's sixteen lines.
    kFirstBankMapLine = 9030,
    // The controllers: A to P, FS1 to FS3, then modulation, expression and portamento time.
    kFirstController = 9050,
    kFirstControllerMToP = 9062,
    kFirstFootswitch = 9066,
    kModulation = 9069,
    kExpression = 9070,
    kPortamento = 9071,
    kResetControllers = 9072,
    // The beat triggers: sixteen parts, four groups, start/stop, clear and mute.
    kFirstTrigger = 9073,
    kLastPartOrGroupTrigger = 9092,
    kClearTrigger = 9094,
    kLastTrigger = 9095,
    kTriggerVelocity = 9096,
    // The librarian's dialogs.
    kCopyArpSource = 9098,
    kCopyPresetSource = 9100,
    kCopyPresetDestination = 9101,
    kDumpPreset = 9110,
    kExportPreset = 9130,
    kClosedLoop = 9131,
    kSavePreset = 9160,
    // The preset editor's four layer mutes, and its links' Off buttons.
    kFirstLayerMute = 9120,
    kLastLayerMute = 9123,
    kLink1Off = 9135,
    kLink2Off = 9136,
    // Configure Keyboard.
    kChordDiatonic = 9180,
    kFirstChordNote = 9181,
    kRepeatSpeed = 9185,
    kSendClock = 9186,
    kFirstMacro = 9187,
    // The setups.
    kSelectSetup = 9195,
    kLoadSetup = 9200,
    kSaveSetup = 9201,
    kStoreSetup = 9202,
    kRestoreSetup = 9203,
    // The setup editor's columns, eight rows each.
    kFirstSetupVolume = 9210,
    kFirstSetupPan = 9218,
    kFirstSetupPreset = 9226,
    kFirstSetupMixOutput = 9234,
    kFirstSetupChannelEnable = 9242,
    kFirstSetupProgramChange = 9250,
    kFirstSetupArp = 9258,
    // Options: the switches, nine colours in the values' colour order, the buttons.
    kScreenReader = 9330,
    kSkipLcd = 9331,
    kFirstColour = 9332,
    kRecreateCache = 9341,
    kEditMappings = 9342,
    kCacheUserData = 9343,
    kTraditionalNames = 9344,
    kEditNames = 9345,
    kBackgroundBitmap = 9346,
    kBrowseBitmap = 9347,
};

// The record number of command, or of the member offset places after it in its series.
constexpr std::int32_t CommandNumber(WindowCommand command, std::size_t offset = 0) {
    return static_cast<std::int32_t>(command) + static_cast<std::int32_t>(offset);
}

// The same, short, for the control tables: +kSoundsOff under `using enum WindowCommand`.
constexpr std::int32_t operator+(WindowCommand command) {
    return CommandNumber(command);
}

// The command a record number stands for; a number that is none gives a value no case names.
constexpr WindowCommand CommandOf(std::int32_t number) {
    return static_cast<WindowCommand>(number);
}

// Whether number lies in the series from first to last, both included.
constexpr bool InCommands(std::int32_t number, WindowCommand first, WindowCommand last) {
    return number >= CommandNumber(first) && number <= CommandNumber(last);
}

}  // namespace tonarch
