// Fuzz driver for the settings file parser: whatever the input, parsing must not crash, and what
// the writer makes of the parsed settings must parse back cleanly to the same settings and to the
// same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/settings/SettingsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const tonarch::ParsedSettings first = tonarch::ParseSettingsFile(input);
    const std::string written = tonarch::WriteSettingsFile(first.tree);
    const tonarch::ParsedSettings second = tonarch::ParseSettingsFile(written);
    if (!second.problems.empty() || !(second.tree == first.tree) ||
        tonarch::WriteSettingsFile(second.tree) != written) {
        std::abort();
    }
    return 0;
}
