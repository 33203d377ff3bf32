/*
 * Builds, checks and parses the 408-byte bulk tuning dump and applies single-note changes to a
 * table. The dump holds the program at byte 5 and a sixteen-character name from byte 6. Three
 * bytes per key follow from byte 22, ending at 22 + 3 × 128 = 406, the checksum byte, just before
 * the last byte.
 */
#include "emulator/model/TuningTable.h"

#include <algorithm>
#include <cstddef>

#include "protocol/ProteusProtocol.h"
#include "protocol/SysExFields.h"
#include "protocol/SysExWriter.h"

namespace tonarch::emulator {
namespace {

constexpr std::size_t kTuningNameLength = 16;
constexpr std::size_t kProgram = 5;
constexpr std::size_t kTuningNameAt = 6;
constexpr std::size_t kKeys = 22;
constexpr std::size_t kChecksum = 406;
constexpr int kFractionMax = 16383;

// The exclusive or of every byte from the sub-id before the device id to the last data byte,
// kept to seven bits.
std::uint8_t Checksum(std::span<const std::uint8_t> bytes) {
    std::uint8_t checksum = 0;
    // Stops before 406 or at the end of a shorter message, so at most bytes 1-405 are folded in.
    for (std::size_t i = 1; i < kChecksum && i < bytes.size(); ++i) {
        checksum ^= bytes[i];
    }
    return checksum & 0x7F;
}

}  // namespace

TuningTable EqualTemperament(std::string name) {
    TuningTable table;
    table.name = std::move(name);
    for (int key = 0; key < kTuningKeys; ++key) {
        table.semitone[static_cast<std::size_t>(key)] = key;
    }
    return table;
}

SysExBytes BuildTuningDump(std::uint8_t deviceId, int program, const TuningTable& table) {
    SysExWriter writer =
        SysExWriter::UniversalMessage(SysExByte::kUniversalNonRealTime, deviceId,
                                      SysExByte::kMidiTuning, SysExByte::kBulkTuningDump);
    writer.Byte(program).Text(table.name, kTuningNameLength);
    for (std::size_t key = 0; key < kTuningKeys; ++key) {
        // Out-of-range fractions are clamped and then split into two seven-bit bytes: 8192 goes
        // out as 64 and 0. Semitones are written unclamped.
        const int fraction = std::clamp(table.fraction[key], 0, kFractionMax);
        writer.Byte(table.semitone[key]).Byte(fraction >> 7).Byte(fraction & 0x7F);
    }
    // The byte written here lands at 406 and is overwritten with the checksum once the whole
    // message exists.
    SysExBytes bytes = writer.Byte(0).Finish();
    bytes[kChecksum] = Checksum(bytes);
    return bytes;
}

bool TuningChecksumMatches(std::span<const std::uint8_t> message) {
    // Any message that is not exactly 408 bytes long fails.
    return message.size() == kTuningDumpLength && message[kChecksum] == Checksum(message);
}

std::optional<ReceivedTuning> ParseTuningDump(std::span<const std::uint8_t> message) {
    const auto fields =
        OpenUniversalMessage(message, SysExByte::kUniversalNonRealTime, SysExByte::kMidiTuning,
                             SysExByte::kBulkTuningDump, kTuningDumpLength);
    // Beyond the helper's checks, DataEnd() + 1 must equal 408.
    if (!fields || fields->DataEnd() + 1 != kTuningDumpLength) {
        return std::nullopt;
    }
    ReceivedTuning received;
    received.program = fields->Byte(kProgram);
    received.table.name = WithoutTrailingSpaces(fields->Text(kTuningNameAt, kTuningNameLength));
    for (std::size_t key = 0; key < kTuningKeys; ++key) {
        const std::size_t at = kKeys + 3 * key;
        received.table.semitone[key] = fields->Byte(at);
        // Rebuilds the fraction from its two bytes, so 64 and 0 give 8192. The checksum byte is
        // never read.
        received.table.fraction[key] = fields->Byte(at + 1) * 128 + fields->Byte(at + 2);
    }
    return received;
}

void ApplyTuningChange(TuningTable& table, const TuningChange& change) {
    // Keys outside 0-127 leave the table unchanged. The semitone is clamped to 0-127, and each
    // fraction byte keeps seven bits.
    if (change.key < 0 || change.key >= kTuningKeys) {
        return;
    }
    const auto key = static_cast<std::size_t>(change.key);
    table.semitone[key] = std::clamp(change.semitone, 0, 127);
    table.fraction[key] = (change.fractionHigh & 0x7F) * 128 + (change.fractionLow & 0x7F);
}

}  // namespace tonarch::emulator
