#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tonarch {

// Appends bytes to the file at path, creating it when missing. Failures are silent: a dump file
// is a diagnostic and must never stop the traffic it records.
void AppendToDumpFile(const std::string& path, const std::uint8_t* bytes, std::size_t count);

// Removes the file, so that every run starts a new dump.
void ResetDumpFile(const std::string& path);

}  // namespace tonarch
