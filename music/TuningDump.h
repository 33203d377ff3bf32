#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "music/Tuning.h"

namespace tonarch {

// A MIDI Tuning Standard bulk dump: F0 7E dd 08 01, the tuning program, 16 name characters,
// three bytes for each of the 128 keys, the checksum and F7.
inline constexpr std::size_t kTuningDumpSize = 408;

// Whether message is a whole bulk tuning dump: 408 bytes, F0 7E, any device id, 08 01, every
// byte between the two ends below 0x80, F7 last.
bool IsTuningDump(std::span<const std::uint8_t> message);

// The dump of set for a tuning program. Every key's bytes are limited as they go out
// (LimitTuningBytes); the checksum is the exclusive or of bytes 1 to 405, seven bits, as the
// module's own dumps carry it.
std::vector<std::uint8_t> BuildTuningDump(std::uint8_t deviceId, int program, const TuningSet& set);

// The program of a bulk tuning dump; nullopt when message is none.
std::optional<int> TuningDumpProgram(std::span<const std::uint8_t> message);

// The set a bulk tuning dump carries: its name (Windows-1252 on the wire, trailing blanks and
// zeros cut) and its keys; nullopt when message is no whole dump. The checksum is not checked:
// other programs are known to put 7F there.
std::optional<TuningSet> ReadTuningDump(std::span<const std::uint8_t> message);

// The keys' bytes of a dump, from byte 22 on; nullopt when message is no whole dump.
std::optional<std::vector<TuningBytes>> TuningDumpKeys(std::span<const std::uint8_t> message);

}  // namespace tonarch
