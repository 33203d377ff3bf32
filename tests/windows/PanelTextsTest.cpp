// The main panel's texts and rules that need no module: the status bar's SysEx line, the
// channel's range, the display's preset name, what the display shows and where Ctrl+Tab goes.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "windows/mainpanel/PanelTexts.h"

namespace tonarch {
namespace {

TEST(PanelTextsTest, TheSysExLineShowsAtMostEightyBytes) {
    std::vector<std::uint8_t> message(200, 0x7F);
    message.front() = 0xF0;
    const std::string text = SysExStatusText(message.data(), message.size());
    EXPECT_EQ(text.rfind("SysEx: F0 7F ", 0), 0u);
    EXPECT_EQ(text.size(), std::string("SysEx: ").size() + 80 * 3);
    const std::uint8_t shortOne[] = {0xF0, 0x18, 0xF7};
    EXPECT_EQ(SysExStatusText(shortOne, 3), "SysEx: F0 18 F7 ");
    EXPECT_EQ(SysExStatusText(nullptr, 5), "SysEx: ");
}

TEST(PanelTextsTest, TheChannelReachesTheBSideOnlyWithBothItsCapabilityAndAnOpenPort) {
    struct Case {
        bool has32;
        bool bOpen;
        ChannelRange range;
    };
    for (const Case& c : {Case{false, false, {15, 18}}, Case{false, true, {15, 18}},
                          Case{true, false, {15, 19}}, Case{true, true, {31, 19}}}) {
        EXPECT_EQ(ChannelRangeFor(c.has32, c.bOpen), c.range) << c.has32 << c.bOpen;
    }
}

TEST(PanelTextsTest, TheDisplaysNameEndsAtItsTerminatorWithoutTrailingBlanks) {
    const auto characters = [](const std::string& text) {
        std::vector<std::int32_t> values;
        for (const char c : text) {
            values.push_back(static_cast<unsigned char>(c));
        }
        return values;
    };
    EXPECT_EQ(NameFromDisplayCharacters(characters("Grand Piano     ")), "Grand Piano");
    // What follows a NUL is what an earlier name left behind.
    EXPECT_EQ(NameFromDisplayCharacters(characters(std::string("Bass\0Old Strings", 16))), "Bass");
    // Only the low 16 bits are the character.
    EXPECT_EQ(NameFromDisplayCharacters({0x10041, 0x42}), "AB");
    EXPECT_EQ(NameFromDisplayCharacters({0xE9}), "\xC3\xA9");
    EXPECT_EQ(NameFromDisplayCharacters({}), "");
}

TEST(PanelTextsTest, TheDisplayShowsTheChannelsPresetOrThatNoModuleIsConnected) {
    struct Case {
        const char* what;
        std::optional<DisplayedPreset> preset;
        PanelDisplayTexts shown;
    };
    const Case cases[] = {
        {"no module", std::nullopt, {"--", "-:---", "Not connected", ""}},
        {"a user preset",
         DisplayedPreset{"1", "0:000", "Grand Piano", 0, ""},
         {"1", "0:000", "Grand Piano", "User"}},
        // A user preset names no memory, whatever the module object says of ROM 0.
        {"a user preset with a ROM name",
         DisplayedPreset{"16B", "0:127", "Pad", 0, "Composer"},
         {"16B", "0:127", "Pad", "User"}},
        {"a ROM preset",
         DisplayedPreset{"3", "2:045", "Warm Strings", 3, "Composer"},
         {"3", "2:045", "Warm Strings", "Composer"}},
        // The built-in virtual module's names are not taken for the user's module's.
        {"a ROM preset of the virtual module",
         DisplayedPreset{"3", "2:045", "Warm Strings", 3, "Composer", true},
         {"3", "2:045", "Warm Strings", "Virtual module: Composer"}},
        {"a user preset of the virtual module",
         DisplayedPreset{"1", "0:000", "Grand Piano", 0, "", true},
         {"1", "0:000", "Grand Piano", "Virtual module: User"}},
        // The names pad a name to its length; blanks inside it stay.
        {"blanks around the name",
         DisplayedPreset{"1", "0:001", "  Big  Bass   ", 0, ""},
         {"1", "0:001", "Big  Bass", "User"}},
        {"tabs, line ends and no-break spaces",
         DisplayedPreset{"1", "0:001", "\t\xC2\xA0Lead\r\n\xC2\x85", 0, ""},
         {"1", "0:001", "Lead", "User"}},
        {"a name of blanks",
         DisplayedPreset{"1", "0:001", " \xC2\xA0 ", 0, ""},
         {"1", "0:001", "", "User"}},
        // A name that ends in an accented letter keeps it.
        {"a name ending in a letter after C2",
         DisplayedPreset{"1", "0:001", "Caf\xC3\xA9 \xC2\xA9", 0, ""},
         {"1", "0:001", "Caf\xC3\xA9 \xC2\xA9", "User"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DisplayTextsFor(c.preset), c.shown) << c.what;
    }
    // A module that answered and is being read: the panel says so rather than "Not connected".
    EXPECT_EQ(DisplayTextsFor(std::nullopt, true),
              (PanelDisplayTexts{"--", "-:---", "Reading the module...", ""}));
    // Once the preset is known the reading is over whatever the flag says.
    EXPECT_EQ(DisplayTextsFor(DisplayedPreset{"1", "0:000", "Pad", 0, ""}, true).name, "Pad");
}

TEST(PanelTextsTest, CtrlTabVisitsShownPopupsAfterTheFocusedOneThenTheMainWindow) {
    const std::vector<FocusCandidate> registry{
        {"ArpEdit", false}, {"Master", true}, {"Message Log", true}, {"SetupInfo", false}};
    struct Case {
        std::optional<std::string> from;
        std::optional<std::string> next;
    };
    for (const Case& c :
         {Case{std::nullopt, "Master"}, Case{"ArpEdit", "Master"}, Case{"Master", "Message Log"},
          Case{"Message Log", std::nullopt}, Case{"SetupInfo", std::nullopt}}) {
        EXPECT_EQ(NextFocusPopup(registry, c.from), c.next) << c.from.value_or("(panel)");
    }
    EXPECT_EQ(NextFocusPopup({}, std::nullopt), std::nullopt);
    EXPECT_EQ(NextFocusPopup({{"Edit", false}}, std::nullopt), std::nullopt);
}

TEST(PanelTextsTest, AnEditorStillToComeIsNamedByItsPopup) {
    const std::pair<const char*, const char*> cases[] = {
        {"Master", "Master Settings Editor"}, {"Edit", "Preset Editor"},
        {"Controllers", "MIDI Controllers"},  {"PresetArp", "Preset Arp Settings"},
        {"BeatEdit", "Beat Editor"},          {"Unknown", "Unknown"},
    };
    for (const auto& [name, title] : cases) {
        EXPECT_EQ(PlaceholderTitle(name), title) << name;
    }
    EXPECT_EQ(PlaceholderText("Tuning Editor"),
              "The Tuning Editor is coming in a later version.\nUntil then this window only "
              "opens and closes with its switch.");
}

}  // namespace
}  // namespace tonarch
