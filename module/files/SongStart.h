#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tonarch {

// A song start: a standard MIDI file that puts the module back to a multi setup when a sequencer
// plays it. At its start the setup dump as SysEx, a tempo and a marker naming the setup; after
// the time the module needs to take the setup, each chosen channel's bank selects and program
// change. Channels 17 to 32 of a 32-channel module are on a second track for the second output
// (a port event), as the module's B input takes them.

// One channel's preset as its bank selects and program change select it.
struct SongStartChannel {
    int channel = 0;   // 0 to 31
    int bankHigh = 0;  // controller 0: the ROM id
    int bankLow = 0;   // controller 32: the preset's bank of 128 within the ROM
    int program = 0;
    bool operator==(const SongStartChannel&) const = default;
};

struct SongStart {
    std::string setupName;
    std::vector<SongStartChannel> channels;  // in channel order
    // Chosen channels whose preset no bank select reaches (no preset, or a ROM id beyond 127),
    // left out of the program changes; the setup dump still restores them.
    std::vector<int> unreachable;
    std::uint32_t delayMs = 0;  // from the start to the program changes
    std::vector<std::uint8_t> file;
};

// The least time the module needs after a setup before it takes program changes.
inline constexpr std::uint32_t kSongStartSettleMs = 300;
// Ticks per quarter note and the tempo of a song start: 120 quarter notes a minute.
inline constexpr std::uint16_t kSongStartDivision = 480;
inline constexpr std::uint32_t kSongStartMicrosecondsPerQuarter = 500000;

// A list of channels as the user writes it: numbers from 1 and ranges, "1,2,5-8"; blanks are
// allowed around each part. Channels count from 0 in the result, sorted, each once. Nothing,
// with why set, for anything else or a channel beyond channelCount.
std::optional<std::vector<int>> ParseChannelList(std::string_view text, int channelCount,
                                                 std::string& why);

// The song start of a setup dump: the channels given (counting from 0), or without them every
// channel the setup has switched on. Nothing, with why set, when the dump is no valid setup dump
// or a channel given lies outside it.
std::optional<SongStart> MakeSongStart(std::span<const std::uint8_t> setupDump,
                                       const std::optional<std::vector<int>>& channels,
                                       std::string& why);

}  // namespace tonarch
