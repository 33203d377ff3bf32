#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tonarch {

// The status bar's line for a SysEx message handed to the driver: "SysEx: " and each byte as
// "%02X ", at most the first 80 bytes.
inline constexpr std::size_t kShownSysExBytes = 80;
std::string SysExStatusText(const std::uint8_t* bytes, std::size_t count);

// The basic channel's range and texts: 32 channels ("1A" to "16B") only when the module has a B
// side and the port that reaches it is open for output; otherwise 16 ("1" to "16").
struct ChannelRange {
    std::int32_t maximum = 15;
    int format = 18;
    bool operator==(const ChannelRange&) const = default;
};
ChannelRange ChannelRangeFor(bool moduleHas32Channels, bool bOutputOpen);
// The channel slider's texts follow the module alone.
int ChannelFormatFor(bool moduleHas32Channels);

// One popup of the registry as Ctrl+Tab sees it, in registry order.
struct FocusCandidate {
    std::string name;
    bool shown = false;
};
// Where Ctrl+Tab takes the focus: from the panel or the main window (from empty) the first shown
// popup; from a popup the first shown one after it in registry order. None: the main window.
std::optional<std::string> NextFocusPopup(const std::vector<FocusCandidate>& registry,
                                          const std::optional<std::string>& from);

// The 16 characters the display shows as a preset's name: a character per value (its low 16
// bits), ending at the first NUL, trailing blanks dropped.
std::string NameFromDisplayCharacters(const std::vector<std::int32_t>& values);

}  // namespace tonarch
