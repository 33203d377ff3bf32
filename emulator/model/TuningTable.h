#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "protocol/ProteusMessages.h"

namespace tonarch::emulator {

inline constexpr int kTuningKeys = 128;
inline constexpr std::size_t kTuningDumpLength = 408;

// One tuning program: for each MIDI key a base semitone and a 14-bit fraction of a semitone
// (units of 100/16384 cent).
struct TuningTable {
    std::string name;
    std::array<int, kTuningKeys> semitone{};
    std::array<int, kTuningKeys> fraction{};
    bool operator==(const TuningTable&) const = default;
};

// Equal temperament: every key at its own semitone.
TuningTable EqualTemperament(std::string name);

// The bulk tuning dump of program as the module sends it, with a true checksum.
SysExBytes BuildTuningDump(std::uint8_t deviceId, int program, const TuningTable& table);
// A received bulk dump: its program and table; nothing unless it is 408 bytes of the right form.
// The checksum is not checked: senders are known to put 0x7F there.
struct ReceivedTuning {
    int program = 0;
    TuningTable table;
};
std::optional<ReceivedTuning> ParseTuningDump(std::span<const std::uint8_t> message);

// Whether a bulk tuning dump's checksum (byte 406) is the exclusive or of bytes 1 to 405.
bool TuningChecksumMatches(std::span<const std::uint8_t> message);

// Applies a real-time single-note change to the table.
void ApplyTuningChange(TuningTable& table, const TuningChange& change);

}  // namespace tonarch::emulator
