#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tonarch {

// The main window's words for a module that is not there yet, and for one being read after it
// answered (its port is open: the window must not look as if it hung).
inline constexpr const char* kNotConnectedStatus = "Not connected";
inline constexpr const char* kReadingModuleText = "Reading the module...";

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

// The panel's headings over its three groups, and the display's labels over the channel and
// before the preset's number.
struct PanelHeadings {
    static constexpr const char* kChannelAndPreset = "CHANNEL AND PRESET";
    static constexpr const char* kOutput = "OUTPUT";
    static constexpr const char* kEdit = "EDIT";
    static constexpr const char* kDisplayChannel = "CHANNEL";
    static constexpr const char* kDisplayPreset = "PRESET  ";
};

// What the panel's display shows: the channel large at the left; at the right the preset the
// channel plays, as bank:number, its name and where it lives (the user's memory or a ROM).
struct PanelDisplayTexts {
    std::string channel;
    std::string number;
    std::string name;
    std::string rom;
    bool operator==(const PanelDisplayTexts&) const = default;
};
// The channel's preset as the presenter finds it on the module.
struct DisplayedPreset {
    // The channel slider's text for the basic channel.
    std::string channel;
    // Bank and number, as the module object writes them.
    std::string number;
    std::string name;
    // 0 for the user's memory.
    std::int32_t romId = 0;
    std::string romName;
    // The module is the built-in virtual module: its names are not the user's module's.
    bool virtualModule = false;
};
// Without a module: "--", "-:---", "Not connected" (or "Reading the module..." while a module
// that answered is read) and no memory. With one: the preset's name without the blanks around
// it, and "User" for the user's memory; on the built-in virtual module the memory follows
// "Virtual module: ".
PanelDisplayTexts DisplayTextsFor(const std::optional<DisplayedPreset>& preset,
                                  bool reading = false);

// The title of an editor's window that is still to come, by its popup's name ("Master" is the
// "Master Settings Editor"); a name it does not know stands as it is.
std::string PlaceholderTitle(const std::string& name);
// What such a window says in place of the editor.
std::string PlaceholderText(const std::string& title);

// The 16 characters the display shows as a preset's name: a character per value (its low 16
// bits), ending at the first NUL, trailing blanks dropped.
std::string NameFromDisplayCharacters(const std::vector<std::int32_t>& values);

}  // namespace tonarch
