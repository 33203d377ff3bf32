#include "windows/mainpanel/PanelTexts.h"

#include <algorithm>

#include "platform/text/Format.h"
#include "platform/text/TextCodec.h"

namespace tonarch {

namespace {

// The blanks Qt trims from a text: ASCII white space, and the next line and no-break space
// characters (U+0085, U+00A0), which are C2 85 and C2 A0 in UTF-8 (C2 only ever leads).
bool IsAsciiBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsWideBlank(unsigned char lead, unsigned char next) {
    return lead == 0xC2 && (next == 0x85 || next == 0xA0);
}

std::string WithoutSurroundingBlanks(const std::string& text) {
    const auto byte = [&text](std::size_t index) {
        return static_cast<unsigned char>(text[index]);
    };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end) {
        if (IsAsciiBlank(text[begin])) {
            ++begin;
        } else if (end - begin >= 2 && IsWideBlank(byte(begin), byte(begin + 1))) {
            begin += 2;
        } else {
            break;
        }
    }
    while (end > begin) {
        if (IsAsciiBlank(text[end - 1])) {
            --end;
        } else if (end - begin >= 2 && IsWideBlank(byte(end - 2), byte(end - 1))) {
            end -= 2;
        } else {
            break;
        }
    }
    return text.substr(begin, end - begin);
}

}  // namespace

std::string SysExStatusText(const std::uint8_t* bytes, std::size_t count) {
    std::string text = "SysEx: ";
    if (bytes == nullptr) {
        return text;
    }
    const std::size_t shown = std::min(count, kShownSysExBytes);
    for (std::size_t i = 0; i < shown; ++i) {
        text += Format("%02X ", static_cast<unsigned>(bytes[i]));
    }
    return text;
}

ChannelRange ChannelRangeFor(bool moduleHas32Channels, bool bOutputOpen) {
    ChannelRange range;
    range.maximum = moduleHas32Channels && bOutputOpen ? 31 : 15;
    range.format = ChannelFormatFor(moduleHas32Channels);
    return range;
}

int ChannelFormatFor(bool moduleHas32Channels) {
    return moduleHas32Channels ? 19 : 18;
}

std::optional<std::string> NextFocusPopup(const std::vector<FocusCandidate>& registry,
                                          const std::optional<std::string>& from) {
    auto start = registry.begin();
    if (from.has_value()) {
        start = std::find_if(registry.begin(), registry.end(),
                             [&from](const FocusCandidate& entry) { return entry.name == *from; });
        if (start != registry.end()) {
            ++start;
        }
    }
    const auto next = std::find_if(start, registry.end(),
                                   [](const FocusCandidate& entry) { return entry.shown; });
    if (next == registry.end()) {
        return std::nullopt;
    }
    return next->name;
}

PanelDisplayTexts DisplayTextsFor(const std::optional<DisplayedPreset>& preset) {
    if (!preset.has_value()) {
        return {"--", "-:---", "Not connected", ""};
    }
    const std::string memory = preset->romId == 0 ? "User" : preset->romName;
    return {preset->channel, preset->number, WithoutSurroundingBlanks(preset->name),
            preset->virtualModule ? "Virtual module: " + memory : memory};
}

std::string NameFromDisplayCharacters(const std::vector<std::int32_t>& values) {
    std::string bytes;
    for (const std::int32_t value : values) {
        const auto character = static_cast<std::uint32_t>(value) & 0xFFFF;
        // The display's text ends at its terminator; what follows is left over.
        if (character == 0) {
            break;
        }
        bytes += static_cast<char>(character > 0xFF ? '?' : character);
    }
    while (!bytes.empty() && bytes.back() == ' ') {
        bytes.pop_back();
    }
    return Cp1252ToUtf8(bytes);
}

}  // namespace tonarch
