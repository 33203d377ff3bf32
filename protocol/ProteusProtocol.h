#pragma once

#include <cstddef>
#include <cstdint>

namespace tonarch {

// Framing bytes of the module family's messages: F0 18 0F dd 55 command ... F7.
struct SysExByte {
    static constexpr std::uint8_t kStart = 0xF0;
    static constexpr std::uint8_t kEnd = 0xF7;
    static constexpr std::uint8_t kManufacturer = 0x18;
    static constexpr std::uint8_t kFamily = 0x0F;
    static constexpr std::uint8_t kEditorByte = 0x55;
    // Universal messages: F0 7E dd ... (non-real-time) and F0 7F dd ... (real-time).
    static constexpr std::uint8_t kUniversalNonRealTime = 0x7E;
    static constexpr std::uint8_t kUniversalRealTime = 0x7F;
    static constexpr std::uint8_t kGeneralInformation = 0x06;
    static constexpr std::uint8_t kIdentityRequest = 0x01;
    static constexpr std::uint8_t kIdentityReply = 0x02;
    static constexpr std::uint8_t kMidiTuning = 0x08;
    static constexpr std::uint8_t kBulkTuningDumpRequest = 0x00;
    static constexpr std::uint8_t kBulkTuningDump = 0x01;
    static constexpr std::uint8_t kSingleNoteTuningChange = 0x02;
};

// Device ids: 0..0x7E address one module; 0x7F asks every device and is used only by the
// identity request.
inline constexpr std::uint8_t kBroadcastDeviceId = 0x7F;

// The family code an identity reply carries for this module family.
inline constexpr int kModuleFamilyCode = 0x204;

// Command bytes (byte 5 of a module message).
struct ProteusCommand {
    static constexpr std::uint8_t kParameterValue = 0x01;
    static constexpr std::uint8_t kParameterRequestMessage = 0x02;
    static constexpr std::uint8_t kParameterMinMaxReply = 0x03;
    static constexpr std::uint8_t kParameterMinMaxRequest = 0x04;
    static constexpr std::uint8_t kHardwareConfigReply = 0x09;
    static constexpr std::uint8_t kHardwareConfigRequest = 0x0A;
    static constexpr std::uint8_t kNameReply = 0x0B;
    static constexpr std::uint8_t kNameRequest = 0x0C;
    static constexpr std::uint8_t kPresetDump = 0x10;
    static constexpr std::uint8_t kPresetDumpRequest = 0x11;
    static constexpr std::uint8_t kBankMap = 0x16;
    static constexpr std::uint8_t kBankMapRequest = 0x17;
    static constexpr std::uint8_t kArpDump = 0x18;
    static constexpr std::uint8_t kArpDumpRequest = 0x19;
    static constexpr std::uint8_t kScreenDumpReply = 0x1A;
    static constexpr std::uint8_t kScreenDumpRequest = 0x1B;
    static constexpr std::uint8_t kSetupDump = 0x1C;
    static constexpr std::uint8_t kSetupDumpRequest = 0x1D;
    static constexpr std::uint8_t kCopyPreset = 0x20;
    static constexpr std::uint8_t kCopyPresetCommon = 0x21;
    static constexpr std::uint8_t kCopyPresetArp = 0x22;
    static constexpr std::uint8_t kCopyPresetFx = 0x23;
    static constexpr std::uint8_t kCopyPresetLink = 0x24;
    static constexpr std::uint8_t kCopyLayer = 0x25;
    static constexpr std::uint8_t kCopyLayerCommon = 0x26;
    static constexpr std::uint8_t kCopyLayerFilter = 0x27;
    static constexpr std::uint8_t kCopyLayerLfo = 0x28;
    static constexpr std::uint8_t kCopyLayerEnvelope = 0x29;
    static constexpr std::uint8_t kCopyLayerCords = 0x2A;
    static constexpr std::uint8_t kCopyArp = 0x2B;
    static constexpr std::uint8_t kCopySetup = 0x2C;
    static constexpr std::uint8_t kRemoteControl = 0x40;
    static constexpr std::uint8_t kErrorReply = 0x70;
    static constexpr std::uint8_t kRandomise = 0x71;
    static constexpr std::uint8_t kHandshakeEof = 0x7B;
    static constexpr std::uint8_t kHandshakeWait = 0x7C;
    static constexpr std::uint8_t kHandshakeCancel = 0x7D;
    static constexpr std::uint8_t kHandshakeNak = 0x7E;
    static constexpr std::uint8_t kHandshakeAck = 0x7F;
};

// Dump flow control; the values are the command bytes.
enum class Handshake : std::uint8_t {
    kEof = ProteusCommand::kHandshakeEof,
    kWait = ProteusCommand::kHandshakeWait,
    kCancel = ProteusCommand::kHandshakeCancel,
    kNak = ProteusCommand::kHandshakeNak,
    kAck = ProteusCommand::kHandshakeAck,
};

// The byte after the remote-control command.
struct RemoteControlCode {
    static constexpr std::uint8_t kOpenSession = 0x10;
    static constexpr std::uint8_t kCloseSession = 0x11;
    static constexpr std::uint8_t kButton = 0x20;
};

// Sub-codes of preset dumps and of their requests (byte 6).
struct PresetDumpSubCode {
    static constexpr std::uint8_t kHandshakenHeader = 0x01;
    static constexpr std::uint8_t kHandshakenData = 0x02;
    static constexpr std::uint8_t kUnacknowledgedHeader = 0x03;
    static constexpr std::uint8_t kUnacknowledgedData = 0x04;
    static constexpr std::uint8_t kFirstPresetSection = 0x10;
    static constexpr std::uint8_t kLastPresetSection = 0x14;
    // From here on a request names a layer.
    static constexpr std::uint8_t kFirstLayerSection = 0x20;
    static constexpr std::uint8_t kLastLayerSection = 0x25;
};

// The number a wait registers for a request; a module error reply naming it ends that wait.
struct WaitCommand {
    // A wait that expects nothing: no error reply ends it.
    static constexpr int kNothing = -2;
    static constexpr int kIdentity = -1;
    static constexpr int kTuningDump = 0;
    static constexpr int kParameterRequest = 2;
    static constexpr int kParameterMinMax = 4;
    static constexpr int kHardwareConfig = 10;
    static constexpr int kName = 12;
    static constexpr int kPresetDump = 17;
    static constexpr int kBankMap = 23;
    static constexpr int kArpDump = 25;
    static constexpr int kScreenDump = 27;
    static constexpr int kSetupDump = 29;
    static constexpr int kRemoteButton = 64;
};

// How many leading bytes of a reply a wait compares.
struct ReplyPrefixLength {
    // F0 18 0F dd 55: any module message (dumps, arp and setup replies).
    static constexpr std::size_t kModuleHeader = 5;
    // The module header and the command byte.
    static constexpr std::size_t kModuleCommand = 6;
    // H 01 02: the parameter value reply.
    static constexpr std::size_t kParameterValue = 7;
    // H 1A 01: the screen dump reply.
    static constexpr std::size_t kScreenDump = 7;
    // H 10 su: one section of a preset.
    static constexpr std::size_t kPresetSection = 7;
    // F0 7E dd 06 02 (identity) and F0 7E dd 08 01 (tuning dump).
    static constexpr std::size_t kUniversal = 5;
    // The whole button message, which the module echoes.
    static constexpr std::size_t kButtonEcho = 11;
};

// Lengths of the fixed-size messages, 0xF0 and 0xF7 included.
struct MessageLength {
    static constexpr std::size_t kIdentityRequest = 6;
    static constexpr std::size_t kIdentityReply = 15;
    static constexpr std::size_t kTuningDumpRequest = 7;
    static constexpr std::size_t kParameterValue = 12;
    static constexpr std::size_t kParameterRequest = 10;
    static constexpr std::size_t kMinMaxReply = 16;
    static constexpr std::size_t kMinMaxRequest = 9;
    static constexpr std::size_t kNoDataRequest = 7;
    static constexpr std::size_t kNameReply = 28;
    static constexpr std::size_t kNameRequest = 12;
    static constexpr std::size_t kPresetDumpRequest = 12;
    static constexpr std::size_t kLayerDumpRequest = 14;
    static constexpr std::size_t kBankMap = 519;
    static constexpr std::size_t kArpDumpRequest = 11;
    static constexpr std::size_t kScreenDumpRequest = 8;
    static constexpr std::size_t kPresetCopy = 13;
    static constexpr std::size_t kLayerCopy = 17;
    static constexpr std::size_t kArpCopy = 13;
    static constexpr std::size_t kSetupCopy = 11;
    static constexpr std::size_t kSession = 8;
    static constexpr std::size_t kButton = 11;
    static constexpr std::size_t kErrorReply = 11;
    static constexpr std::size_t kRandomise = 11;
    static constexpr std::size_t kHandshake = 7;
    static constexpr std::size_t kNumberedHandshake = 9;
};

// Names on the wire have a fixed width.
inline constexpr std::size_t kObjectNameLength = 16;
inline constexpr std::size_t kArpNameLength = 12;
inline constexpr std::size_t kRevisionLength = 4;
// A hardware configuration record holds three 14-bit values.
inline constexpr std::size_t kSimmRecordLength = 6;
inline constexpr std::size_t kBankMapEntries = 128;

}  // namespace tonarch
