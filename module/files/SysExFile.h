#pragma once

#include <filesystem>

#include "module/transfers/ByteBlock.h"
#include "platform/OleProps.h"

namespace tonarch {

// The largest SysEx file read, in bytes; a larger one is refused before it is read.
inline constexpr std::size_t kLargestSysExFile = 16834;

// Reads a file of SysEx messages into dump (one block per complete message) and its title and
// comment into info. Damage (a message without its end, an end without a start, a file ending
// inside a message) is asked about once per file; No stops the read with the messages found
// before that point. Failures are shown to the user.
bool ReadSysExFile(const std::filesystem::path& path, DumpList& dump, OleProps& info);

// Writes the dump's messages as they are, replacing the file whole (a failed write leaves the
// old file), then its title and comment; those never fail the write.
bool WriteSysExFile(const std::filesystem::path& path, const DumpList& dump, const OleProps& info);

}  // namespace tonarch
