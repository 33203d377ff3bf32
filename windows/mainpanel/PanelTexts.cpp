/*
 * Turns module and window state into the main panel's texts and small choices. These cover the
 * status bar's SysEx line, the basic channel's range and format, where Ctrl+Tab moves the focus,
 * the display's four texts, the placeholder window's title and words, and a preset name decoded
 * from the display's character values. Each function works only on its arguments, plus one
 * constant title map.
 */
#include "windows/mainpanel/PanelTexts.h"

#include <algorithm>
#include <map>

#include "platform/text/Format.h"
#include "platform/text/TextCodec.h"

namespace tonarch {

std::string SysExStatusText(const std::uint8_t* bytes, std::size_t count) {
    std::string text = "SysEx: ";
    // A null buffer yields only the prefix, whatever count says.
    if (bytes == nullptr) {
        return text;
    }
    // Longer messages are cut: 100 bytes show only the first 80. Each byte keeps its trailing
    // blank, so bytes 0A FF give "SysEx: 0A FF ".
    const std::size_t shown = std::min(count, kShownSysExBytes);
    for (std::size_t i = 0; i < shown; ++i) {
        text += Format("%02X ", static_cast<unsigned>(bytes[i]));
    }
    return text;
}

ChannelRange ChannelRangeFor(bool moduleHas32Channels, bool bOutputOpen) {
    ChannelRange range;
    // Both conditions are needed: a module with a B side whose output port is closed still gets
    // 15.
    range.maximum = moduleHas32Channels && bOutputOpen ? 31 : 15;
    // The format depends on the module only, so that case keeps the 32-channel format while the
    // maximum is 15.
    range.format = ChannelFormatFor(moduleHas32Channels);
    return range;
}

int ChannelFormatFor(bool moduleHas32Channels) {
    return moduleHas32Channels ? 19 : 18;
}

std::optional<std::string> NextFocusPopup(const std::vector<FocusCandidate>& registry,
                                          const std::optional<std::string>& from) {
    auto start = registry.begin();
    // A name missing from the registry leaves start at end, so the result is none, the same as
    // from the last popup.
    if (from.has_value()) {
        start = std::find_if(registry.begin(), registry.end(),
                             [&from](const FocusCandidate& entry) { return entry.name == *from; });
        if (start != registry.end()) {
            ++start;
        }
    }
    // The search never wraps. With [A shown, B hidden, C shown], from A gives C and from C gives
    // none.
    const auto next = std::find_if(start, registry.end(),
                                   [](const FocusCandidate& entry) { return entry.shown; });
    if (next == registry.end()) {
        return std::nullopt;
    }
    return next->name;
}

PanelDisplayTexts DisplayTextsFor(const std::optional<DisplayedPreset>& preset, bool reading) {
    if (!preset.has_value()) {
        return {"--", "-:---", reading ? kReadingModuleText : kNotConnectedStatus, ""};
    }
    // romId 0 means "User" whatever romName holds; the virtual-module prefix is added after this
    // choice.
    const std::string memory = preset->romId == 0 ? "User" : preset->romName;
    return {preset->channel, preset->number, WithoutSurroundingBlanks(preset->name),
            preset->virtualModule ? "Virtual module: " + memory : memory};
}

std::string PlaceholderTitle(const std::string& name) {
    static const std::map<std::string, std::string> kTitles{
        {"Master", "Master Settings Editor"},
        {"Edit", "Preset Editor"},
        {"Controllers", "MIDI Controllers"},
        {"ArpEdit", "Arp Editor"},
        {"SetupInfo", "Setup Info Editor"},
        // The preset editor's own popups.
        {"PresetPatchCords", "Preset Patch Cords"},
        {"PresetLinks", "Preset Links"},
        {"LayerPatchCords", "Layer Patch Cords"},
        {"PresetArp", "Preset Arp Settings"},
        {"Tuning", "Tuning Editor"},
        // The master arps and beats window's own.
        {"BeatEdit", "Beat Editor"},
    };
    const auto found = kTitles.find(name);
    // An unknown name comes back unchanged as the title.
    return found == kTitles.end() ? name : found->second;
}

std::string PlaceholderText(const std::string& title) {
    return Format(
        "The %s is coming in a later version.\nUntil then this window only opens and closes "
        "with its switch.",
        title);
}

std::string NameFromDisplayCharacters(const std::vector<std::int32_t>& values) {
    std::string bytes;
    for (const std::int32_t value : values) {
        // Only the low 16 bits count: 0x10041 reads as 0x41.
        const auto character = static_cast<std::uint32_t>(value) & 0xFFFF;
        // The display's text ends at its terminator; what follows is left over.
        if (character == 0) {
            break;
        }
        // Values above 0xFF become '?'. For {0x41, 0x1E9, 0x20, 0}, the loop builds "A? " and
        // stops at the 0; the trim below gives "A?".
        bytes += static_cast<char>(character > 0xFF ? '?' : character);
    }
    while (!bytes.empty() && bytes.back() == ' ') {
        bytes.pop_back();
    }
    // Each kept byte is read as a Windows-1252 character and converted to UTF-8.
    return Cp1252ToUtf8(bytes);
}

}  // namespace tonarch
