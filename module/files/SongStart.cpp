/*
 * Builds a song start from a setup dump. MakeSongStart checks the dump and picks its channels,
 * either those given or those the setup switches on. It reads each channel's preset and ROM id
 * from that channel's block of 14-bit values, then writes a MIDI file with the dump at tick 0 and
 * bank selects and program changes after a delay worked out from the dump's time on the cable.
 * ParseChannelList turns the user's text into the channel list MakeSongStart takes. The value
 * readers look only inside the dump's data, so a value that does not fit yields nothing rather
 * than bytes past it.
 */
#include "module/files/SongStart.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "module/setup/SetupDumpLayout.h"
#include "music/MidiFileEvents.h"
#include "music/MidiTrackBuilder.h"
#include "platform/text/Format.h"
#include "platform/text/TextCodec.h"

namespace tonarch {
namespace {

// Channels 0 to 15 go to port 0 and 16 to 31 to port 1; a channel's MIDI channel is its number
// modulo 16.
constexpr int kSongChannelsPerPort = 16;
// Places in a channel block, in bytes.
constexpr std::uint64_t kSongPresetInBlock = 0;
// Offsets within a channel block, each the low byte of a 14-bit value: the enable switch and the
// preset's ROM id.
constexpr std::uint64_t kSongEnableInBlock = 10;
constexpr std::uint64_t kSongRomIdInBlock = 16;
// A byte takes ten bits on a MIDI cable at 31250 bits a second.
constexpr double kSongMsPerCableByte = 10.0 * 1000.0 / 31250.0;
// Controller numbers of the bank select's high and low parts; the high part carries the ROM id
// unchanged, so a ROM id above 127 cannot be sent.
constexpr int kSongBankSelect = 0;
constexpr int kSongBankSelectLow = 32;
constexpr int kSongPresetsPerBank = 128;
constexpr int kSongLargestBankSelect = 127;

// A 14-bit value of the dump, negative from 8192; nothing outside the dump's data.
std::optional<int> SongValue14(std::span<const std::uint8_t> dump, const SetupDumpLayout& layout,
                               std::uint64_t at) {
    // Both bytes must lie before dataEnd, so at + 1 equal to dataEnd already yields nothing.
    if (at + 1 >= layout.dataEnd) {
        return std::nullopt;
    }
    // Low seven bits come first: bytes 0x2C, 0x02 give 44 + 2 * 128 = 300.
    const int value = (dump[at] & 0x7F) | ((dump[at + 1] & 0x7F) << 7);
    // Two's complement over 14 bits: bytes 0x7F, 0x7F give 16383, returned as -1.
    return value >= 8192 ? value - 16384 : value;
}

std::optional<int> SongChannelValue(std::span<const std::uint8_t> dump,
                                    const SetupDumpLayout& layout, int channel,
                                    std::uint64_t place) {
    // Only places whose two bytes fit within one channel's 2 * channelValues bytes; a larger place
    // would read the next channel's block.
    if (place + 1 >= std::uint64_t{2} * layout.channelValues) {
        return std::nullopt;
    }
    // Each channel's block follows the previous one: channel 3 starts at channelsStart + 6 *
    // channelValues.
    const std::uint64_t block = layout.channelsStart + std::uint64_t{2} * layout.channelValues *
                                                           static_cast<std::uint64_t>(channel);
    return SongValue14(dump, layout, block + place);
}

std::string SongSetupName(std::span<const std::uint8_t> dump) {
    // The name's bytes are CP1252 text in the dump; blanks around it are dropped, and an all-blank
    // name gives an empty string.
    const auto bytes = dump.subspan(kSetupNameAt, kSetupNameLength);
    std::string name =
        Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    const auto first = name.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    return name.substr(first, name.find_last_not_of(" \t\r\n") - first + 1);
}

// Only spaces are trimmed, not tabs; from_chars must then consume the whole rest, so empty text, a
// plus sign or a trailing letter gives nothing.
std::optional<int> ListNumber(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<std::vector<int>> ParseChannelList(std::string_view text, int channelCount,
                                                 std::string& why) {
    std::vector<int> channels;
    std::size_t at = 0;
    // Using <= makes an empty text or a trailing comma produce an empty part, which is reported
    // rather than skipped.
    while (at <= text.size()) {
        // Without another comma the part runs to the end, and at becomes size + 1, which ends the
        // loop.
        const std::size_t comma = std::min(text.find(',', at), text.size());
        const std::string_view part = text.substr(at, comma - at);
        const std::size_t dash = part.find('-');
        // A part without a dash is a single channel: first and last are the same number.
        const auto first = ListNumber(part.substr(0, dash));
        const auto last =
            dash == std::string_view::npos ? first : ListNumber(part.substr(dash + 1));
        // Example: "8-5" fails as reversed, and "5-" and "-5" fail because one side is empty.
        if (!first || !last || *first > *last) {
            why = Format("'%s' is no channel or range of channels (1,2,5-8)", std::string(part));
            return std::nullopt;
        }
        // first <= last holds here, so checking the two ends bounds the whole range; channels
        // become 0-based as they are pushed.
        if (*first < 1 || *last > channelCount) {
            why = Format("channels are 1 to %d, not %s", channelCount, std::string(part));
            return std::nullopt;
        }
        for (int channel = *first; channel <= *last; ++channel) {
            channels.push_back(channel - 1);
        }
        at = comma + 1;
    }
    // Overlapping parts such as "1-4,3" give each channel once, in ascending order.
    std::sort(channels.begin(), channels.end());
    channels.erase(std::unique(channels.begin(), channels.end()), channels.end());
    return channels;
}

std::optional<SongStart> MakeSongStart(std::span<const std::uint8_t> setupDump,
                                       const std::optional<std::vector<int>>& channels,
                                       std::string& why) {
    // The layout returned here locates the name, channel blocks and data end that the readers rely
    // on.
    const SetupDumpCheck check = CheckSetupDump(setupDump);
    if (check.fault != SetupDumpFault::kNone) {
        why = Format("the setup is not valid: %s", std::string(SetupDumpFaultText(check.fault)));
        return std::nullopt;
    }
    const SetupDumpLayout& layout = check.layout;
    const int channelCount = static_cast<int>(layout.channels);
    std::vector<int> chosen;
    if (channels) {
        chosen = *channels;
    } else {
        for (int channel = 0; channel < channelCount; ++channel) {
            // A channel whose enable value cannot be read counts as switched off.
            if (SongChannelValue(setupDump, layout, channel, kSongEnableInBlock).value_or(0) != 0) {
                chosen.push_back(channel);
            }
        }
    }
    SongStart song;
    song.setupName = SongSetupName(setupDump);
    for (const int channel : chosen) {
        // Only given channels can fall outside the setup; the first one that does stops the whole
        // song start.
        if (channel < 0 || channel >= channelCount) {
            why = Format("the setup has channels 1 to %d, not %d", channelCount, channel + 1);
            return std::nullopt;
        }
        const auto preset = SongChannelValue(setupDump, layout, channel, kSongPresetInBlock);
        // A ROM id that cannot be read is taken as 0.
        const int rom = SongChannelValue(setupDump, layout, channel, kSongRomIdInBlock).value_or(0);
        if (!preset || *preset < 0 || rom < 0 || rom > kSongLargestBankSelect) {
            song.unreachable.push_back(channel);
            continue;
        }
        // Preset 300 gives bank low 300 / 128 = 2 and program 300 % 128 = 44.
        song.channels.push_back(
            {channel, rom, *preset / kSongPresetsPerBank, *preset % kSongPresetsPerBank});
    }
    // The module takes program changes once the whole dump came over the cable and it has set
    // the setup up.
    song.delayMs = kSongStartSettleMs +
                   static_cast<std::uint32_t>(
                       std::ceil(static_cast<double>(setupDump.size()) * kSongMsPerCableByte));
    // A 1000-byte dump gives 300 + ceil(320) = 620 ms; at 480 ticks per 500000 microseconds that
    // is ceil(595.2) = 596 ticks.
    const auto delayTicks = static_cast<std::int64_t>(
        std::ceil(song.delayMs * 1000.0 * kSongStartDivision / kSongStartMicrosecondsPerQuarter));
    // Track 0 holds the dump and the first port's channels; a further track is added when a
    // channel on a later port first appears.
    std::vector<MidiTrackBuilder> tracks(1);
    MidiTrackBuilder& first = tracks.front();
    first.Text(0, kMetaTrackNameType, "Song Start");
    first.Tempo(0, kSongStartMicrosecondsPerQuarter);
    first.Text(0, kMetaMarkerType, Format("Song Start: %s", song.setupName));
    first.Port(0, 0);
    first.SysEx(0, setupDump);
    for (const SongStartChannel& selected : song.channels) {
        // Channel 20 lands on port 1 as MIDI channel 4.
        const int port = selected.channel / kSongChannelsPerPort;
        if (port >= static_cast<int>(tracks.size())) {
            tracks.resize(static_cast<std::size_t>(port) + 1);
            tracks.back().Text(0, kMetaTrackNameType, Format("Song Start, port %d", port + 1));
            tracks.back().Port(0, port);
        }
        MidiTrackBuilder& track = tracks[static_cast<std::size_t>(port)];
        const int midiChannel = selected.channel % kSongChannelsPerPort;
        track.ControlChange(delayTicks, midiChannel, kSongBankSelect, selected.bankHigh);
        track.ControlChange(delayTicks, midiChannel, kSongBankSelectLow, selected.bankLow);
        track.ProgramChange(delayTicks, midiChannel, selected.program);
    }
    // BuildMidiFile writes the bytes into song.file, or sets why when it fails.
    if (!BuildMidiFile(kSongStartDivision, tracks, song.file, why)) {
        return std::nullopt;
    }
    return song;
}

}  // namespace tonarch
