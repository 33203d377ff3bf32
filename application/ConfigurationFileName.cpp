#include "application/ConfigurationFileName.h"

namespace tonarch {

std::optional<std::string> ConfigurationFileName(std::string_view name) {
    if (name.empty()) {
        return std::nullopt;
    }
    std::string safe;
    safe.reserve(name.size());
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '/' || c == '\\' || c == ':') {
            safe += '_';
        } else {
            safe += c;
        }
    }
    // A name of dots alone would name a folder, not a file.
    if (safe.find_first_not_of('.') == std::string::npos) {
        safe.insert(0, "_");
    }
    // "..": no run of two dots survives, so no part of the name can climb out of its folder.
    for (std::size_t at = safe.find(".."); at != std::string::npos; at = safe.find("..", at)) {
        safe.replace(at, 2, "._");
    }
    return safe;
}

}  // namespace tonarch
