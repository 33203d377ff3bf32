#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "module/transfers/ByteBlock.h"
#include "platform/files/OleProps.h"

namespace tonarch {

// The largest SysEx file read, in bytes; a larger one is refused before it is read.
inline constexpr std::size_t kLargestSysExFile = 16834;
// A standard MIDI file recorded from a sequencer carries its SysEx messages among other events
// and wraps each in a few bytes of its own: it may be this large, while the SysEx bytes taken
// from it must fit kLargestSysExFile all the same.
inline constexpr std::size_t kLargestSysExMidiFile = 1024 * 1024;

// The SysEx bytes of a file's content: the content itself, or for a standard MIDI file ("MThd")
// its SysEx messages and escaped packets in the order a sequencer plays them, continuation
// packets joined. Nothing, with why set, when a MIDI file is broken or its SysEx bytes are more
// than kLargestSysExFile.
std::optional<std::vector<std::uint8_t>> SysExBytesOfFile(std::span<const std::uint8_t> content,
                                                          std::string& why);

// Whether the file at path begins as a standard MIDI file does.
bool IsStandardMidiFile(const std::filesystem::path& path);

// Reads a file of SysEx messages (or a standard MIDI file's SysEx messages) into dump (one block
// per complete message) and its title and comment into info. Damage (a message without its end, an
// end without a start, a file ending inside a message) is asked about once per file; No stops the
// read with the messages found before that point. Failures are shown to the user.
bool ReadSysExFile(const std::filesystem::path& path, DumpList& dump, OleProps& info);

// Writes the dump's messages as they are, replacing the file whole (a failed write leaves the
// old file), then its title and comment; those never fail the write.
bool WriteSysExFile(const std::filesystem::path& path, const DumpList& dump, const OleProps& info);

}  // namespace tonarch
