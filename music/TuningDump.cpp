#include "music/TuningDump.h"

#include <string>
#include <string_view>

#include "platform/text/TextCodec.h"

namespace tonarch {
namespace {

constexpr std::size_t kDeviceId = 2;
constexpr std::size_t kProgram = 5;
constexpr std::size_t kName = 6;
constexpr std::size_t kKeys = 22;
constexpr std::size_t kChecksum = 406;
constexpr std::uint8_t kSysExStart = 0xF0;
constexpr std::uint8_t kSysExEnd = 0xF7;
constexpr std::uint8_t kNonRealTime = 0x7E;
constexpr std::uint8_t kMidiTuning = 0x08;
constexpr std::uint8_t kBulkDump = 0x01;
constexpr std::uint8_t kDataMask = 0x7F;

}  // namespace

bool IsTuningDump(std::span<const std::uint8_t> message) {
    if (message.size() != kTuningDumpSize || message[0] != kSysExStart ||
        message[1] != kNonRealTime || message[3] != kMidiTuning || message[4] != kBulkDump ||
        message.back() != kSysExEnd) {
        return false;
    }
    for (std::size_t i = 1; i + 1 < message.size(); ++i) {
        if (message[i] > kDataMask) {
            return false;
        }
    }
    return true;
}

std::vector<std::uint8_t> BuildTuningDump(std::uint8_t deviceId, int program,
                                          const TuningSet& set) {
    std::vector<std::uint8_t> bytes(kTuningDumpSize, 0);
    bytes[0] = kSysExStart;
    bytes[1] = kNonRealTime;
    bytes[kDeviceId] = deviceId & kDataMask;
    bytes[3] = kMidiTuning;
    bytes[4] = kBulkDump;
    bytes[kProgram] = static_cast<std::uint8_t>(program & kDataMask);
    const std::string name = Utf8ToCp1252(set.name);
    for (std::size_t i = 0; i < static_cast<std::size_t>(kTuningNameLength); ++i) {
        // Blanks fill the name, as in the module's own dumps; a character the wire cannot carry
        // (above 0x7F) goes as a blank too.
        const auto c = i < name.size() ? static_cast<std::uint8_t>(name[i]) : std::uint8_t{' '};
        bytes[kName + i] = c > kDataMask ? std::uint8_t{' '} : c;
    }
    for (std::size_t key = 0; key < static_cast<std::size_t>(kTuningKeyCount); ++key) {
        const TuningBytes limited = ToTuningBytes(set.tunings[key]);
        bytes[kKeys + 3 * key] = static_cast<std::uint8_t>(limited.base);
        bytes[kKeys + 3 * key + 1] = static_cast<std::uint8_t>(limited.coarse);
        bytes[kKeys + 3 * key + 2] = static_cast<std::uint8_t>(limited.fine);
    }
    std::uint8_t checksum = 0;
    for (std::size_t i = 1; i < kChecksum; ++i) {
        checksum ^= bytes[i];
    }
    bytes[kChecksum] = checksum & kDataMask;
    bytes.back() = kSysExEnd;
    return bytes;
}

std::optional<int> TuningDumpProgram(std::span<const std::uint8_t> message) {
    if (!IsTuningDump(message)) {
        return std::nullopt;
    }
    return message[kProgram];
}

std::optional<std::vector<TuningBytes>> TuningDumpKeys(std::span<const std::uint8_t> message) {
    if (!IsTuningDump(message)) {
        return std::nullopt;
    }
    std::vector<TuningBytes> keys;
    keys.reserve(static_cast<std::size_t>(kTuningKeyCount));
    for (std::size_t key = 0; key < static_cast<std::size_t>(kTuningKeyCount); ++key) {
        const std::size_t at = kKeys + 3 * key;
        keys.push_back({message[at], message[at + 1], message[at + 2]});
    }
    return keys;
}

std::optional<TuningSet> ReadTuningDump(std::span<const std::uint8_t> message) {
    const auto keys = TuningDumpKeys(message);
    if (!keys) {
        return std::nullopt;
    }
    TuningSet set;
    std::string_view name(reinterpret_cast<const char*>(message.data() + kName),
                          static_cast<std::size_t>(kTuningNameLength));
    name = name.substr(0, name.find('\0'));
    while (!name.empty() && name.back() == ' ') {
        name.remove_suffix(1);
    }
    set.name = Cp1252ToUtf8(name);
    for (std::size_t key = 0; key < keys->size(); ++key) {
        set.tunings[key] = FromTuningBytes((*keys)[key]);
    }
    return set;
}

}  // namespace tonarch
