#pragma once

#include <string>

#include "cli/session/CommandContext.h"
#include "module/transfers/ByteBlock.h"
#include "platform/files/OleProps.h"

namespace tonarch {

// Reads a SysEx file to send to the module. A damaged file is refused (every question about the
// damage is answered No); the reason is on err and false returned.
bool ReadFileToSend(CommandContext& context, const std::string& file, DumpList& dump,
                    OleProps& info);

// The text of bytes [at, at + count) of a message, from Windows-1252, trimmed at both ends.
std::string DumpText(const DumpList& dump, std::size_t at, std::size_t count);

}  // namespace tonarch
