#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/ProteusProtocol.h"

namespace tonarch {

// The fields of the module family's messages, shared by the builders and the decoders of both
// sides (the editor, and the virtual module that answers it). Numbers are the signed values of
// the 14-bit fields; names are UTF-8.

using SysExBytes = std::vector<std::uint8_t>;

struct ParameterPair {
    int id = 0;
    int value = 0;
    bool operator==(const ParameterPair&) const = default;
};

struct IdentityInfo {
    std::uint8_t deviceId = 0;
    std::uint8_t manufacturer = SysExByte::kManufacturer;
    int family = kModuleFamilyCode;
    int member = 0;
    std::string revision;  // four characters, for example "2.26"
    bool operator==(const IdentityInfo&) const = default;
};

struct TuningDumpRequest {
    std::uint8_t deviceId = 0;
    int program = 0;
    bool operator==(const TuningDumpRequest&) const = default;
};

// One key of a single-note tuning change: the key takes the pitch of the base semitone raised by
// (fractionHigh * 128 + fractionLow) * 100 / 16384 cent.
struct TuningChange {
    int key = 0;
    int semitone = 0;
    int fractionHigh = 0;
    int fractionLow = 0;
    bool operator==(const TuningChange&) const = default;
};

struct SingleNoteTuning {
    std::uint8_t deviceId = 0;
    int program = 0;
    std::vector<TuningChange> changes;
    bool operator==(const SingleNoteTuning&) const = default;
};

struct ParameterRange {
    int id = 0;
    int minimum = 0;
    int maximum = 0;
    int defaultValue = 0;
    bool readOnly = false;
    bool operator==(const ParameterRange&) const = default;
};

struct SimmRecord {
    int simmId = 0;
    int presets = 0;
    int instruments = 0;
    bool operator==(const SimmRecord&) const = default;
};

// H 09 g (g general bytes) sc sb (records): the ROM count follows the general bytes, whose first
// two are the user preset count (g is 2 on the units we know).
struct HardwareConfigReply {
    static constexpr int kUserPresetBytes = 2;
    int generalCount = kUserPresetBytes;
    int userPresets = 0;  // 0 when the general bytes do not hold it
    int recordStride = static_cast<int>(kSimmRecordLength);  // bytes from one record to the next
    std::vector<SimmRecord> simms;
    // Set by the decoder when the reply ended before every announced record arrived; simms then
    // holds the records that did.
    bool truncated = false;
    bool operator==(const HardwareConfigReply&) const = default;
};

// Object kinds: 1 preset, 2 instrument, 3 arp, 4 setup, 5 demo, 6 riff. SIMM id 0 is the user
// area.
struct NameRequest {
    int kind = 0;
    int number = 0;
    int simmId = 0;
    bool operator==(const NameRequest&) const = default;
};

struct ObjectName {
    int kind = 0;
    int number = 0;
    int simmId = 0;
    std::string name;
    bool operator==(const ObjectName&) const = default;
};

// Preset -1 of SIMM 0 is the edit buffer. The layer travels only from sub-code 0x20 on.
struct PresetDumpRequest {
    int subCode = 0;
    int preset = 0;
    int layer = 0;
    int simmId = 0;
    bool operator==(const PresetDumpRequest&) const = default;
};

constexpr bool PresetDumpRequestCarriesLayer(int subCode) {
    return (subCode & 0x7F) >= PresetDumpSubCode::kFirstLayerSection;
}

struct BankMap {
    std::array<int, kBankMapEntries> first{};
    std::array<int, kBankMapEntries> second{};
    bool operator==(const BankMap&) const = default;
};

struct ArpDumpRequest {
    int arp = 0;
    int simmId = 0;
    bool operator==(const ArpDumpRequest&) const = default;
};

// The fixed part of an arp pattern dump: the step area holds stepWidth * stepCount values.
struct ArpDumpHeader {
    int number = 0;
    int stepWidth = 0;  // w1
    int stepCount = 0;  // w2
    int loopPoint = 0;  // w3
    std::string name;
    bool operator==(const ArpDumpHeader&) const = default;
};

// A whole arp pattern dump as the module sends it: the header, the step values and the field
// after them that is set to 0 when the pattern is written to a user arp.
struct ArpDumpContents {
    ArpDumpHeader header;
    std::vector<int> steps;
    int trailer = 0;
    bool operator==(const ArpDumpContents&) const = default;
};

// Copies of a preset or a section of it (commands 0x20-0x24) into a user preset.
struct PresetCopy {
    std::uint8_t command = ProteusCommand::kCopyPreset;
    int source = 0;
    int destination = 0;
    int sourceRomId = 0;
    bool operator==(const PresetCopy&) const = default;
};

// Copies of a layer or a section of it (commands 0x25-0x2A); layer -1 means all layers.
struct LayerCopy {
    std::uint8_t command = ProteusCommand::kCopyLayer;
    int source = 0;
    int sourceLayer = 0;
    int destination = 0;
    int destinationLayer = 0;
    int sourceRomId = 0;
    bool operator==(const LayerCopy&) const = default;
};

struct ArpCopy {
    int source = 0;
    int destination = 0;
    int sourceRomId = 0;
    bool operator==(const ArpCopy&) const = default;
};

// Destination -1 loads the source into the current setup.
struct SetupCopy {
    int source = 0;
    int destination = 0;
    bool operator==(const SetupCopy&) const = default;
};

struct ButtonEvent {
    int button = 0;
    bool pressed = false;
    bool operator==(const ButtonEvent&) const = default;
};

struct RemoteControlRequest {
    enum class Action { kOpenSession, kCloseSession, kButton };
    Action action = Action::kOpenSession;
    ButtonEvent button;  // for kButton only
    bool operator==(const RemoteControlRequest&) const = default;
};

struct ErrorReply {
    int command = 0;
    int subCode = 0;
    bool operator==(const ErrorReply&) const = default;
};

// ACK and NAK name the packet they answer (the dump header is packet 0); the other handshakes
// carry no number.
struct HandshakeMessage {
    Handshake code = Handshake::kAck;
    std::optional<int> packet;
    bool operator==(const HandshakeMessage&) const = default;
};

// Device id and command byte of a module message.
struct ModuleHeader {
    std::uint8_t deviceId = 0;
    std::uint8_t command = 0;
    bool operator==(const ModuleHeader&) const = default;
};

}  // namespace tonarch
