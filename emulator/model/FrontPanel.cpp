/*
 * Tracks a menu depth and an audition count from panel button presses, and builds the two display
 * rows from that depth and the model. At depth 0 the rows show the basic channel's number, volume,
 * pan, bank and preset; deeper, they show a menu title and a hint to return. ScreenBytes lays out
 * the rows after a short header and the custom-character map, so it reflects whatever Button and
 * the model last left behind.
 */
#include "emulator/model/FrontPanel.h"

#include <cstdio>

namespace tonarch::emulator {
namespace {

// What the custom characters look like, as the nearest plain characters.
constexpr std::array<char, 8> kCharacterMap = {'>', '<', '^', 'v', '#', '*', '-', '|'};
// Sent as a raw 0 byte; kCharacterMap[0] pairs it with '>'.
constexpr char kArrow = 0;  // custom character 0

// Pads short text with spaces and cuts long text, so every row is exactly kDisplayColumns
// characters.
std::string Fit(std::string text) {
    text.resize(kDisplayColumns, ' ');
    return text;
}

// Indexed by menu depth; entry 0 is never shown because depth 0 draws the normal screen.
constexpr const char* kMenuTitles[] = {"", "MASTER MENU", "MIDI SETTINGS", "CONTROLLERS",
                                       "EDIT VALUE"};

}  // namespace

void FrontPanel::Button(const ButtonEvent& event) {
    if (!event.pressed) {
        return;
    }
    switch (event.button) {
        case PanelButton::kHome:
            // Stops at 0, the normal screen, however often Home is pressed.
            menuDepth_ = menuDepth_ > 0 ? menuDepth_ - 1 : 0;
            return;
        case PanelButton::kMaster:
        case PanelButton::kEdit:
            // Only opens depth 1 from the normal screen; inside a menu the depth stays as it is.
            menuDepth_ = menuDepth_ == 0 ? 1 : menuDepth_;
            return;
        case PanelButton::kAudition:
            ++auditions_;
            return;
        case PanelButton::kEnter:
            // Enter does nothing on the normal screen.
            if (menuDepth_ > 0) {
                ++menuDepth_;
            }
            return;
        default:
            return;
    }
}

std::array<std::string, kDisplayRows> FrontPanel::Rows(const ModuleModel& model) const {
    if (menuDepth_ > 0) {
        constexpr int kDeepest = 4;
        // Depths past 4 keep the last title, e.g. depth 6 shows EDIT VALUE.
        const std::string title = kMenuTitles[menuDepth_ < kDeepest ? menuDepth_ : kDeepest];
        return {Fit(std::string(1, kArrow) + title), Fit("  Use Home to return")};
    }
    const SetupState& setup = model.CurrentSetup();
    const int channel = setup.Global(ParameterNumber::kBasicChannel);
    const ModuleProfile& profile = model.Profile();
    const auto& values = setup.channels[static_cast<std::size_t>(channel)];
    const int preset = values[ParameterNumber::kChannelPreset - kFirstChannelParameter];
    const int romId = values[ParameterNumber::kChannelPresetRomId - kFirstChannelParameter];
    const int volume = values[ParameterNumber::kChannelVolume - kFirstChannelParameter];
    const int pan = values[ParameterNumber::kChannelVolume + 1 - kFirstChannelParameter];
    // Channels 1-16 of each side; a 32-channel module adds the side's letter.
    char head[32];
    // Example: channel 17 of a 32-channel module with volume 100 and pan -5 gives "C02B vol100
    // pan-05".
    std::snprintf(head, sizeof(head), "C%02d%c vol%03d pan%+03d", channel % 16 + 1,
                  profile.channels > 16 ? (channel < 16 ? 'A' : 'B') : ' ', volume, pan);
    const RomSpec* rom = profile.FindRom(romId);
    const std::string bank = romId == 0 ? "User " : (rom ? rom->tag + " " : "???? ");
    std::string row0 = head;
    // Pads or cuts the head to 19 columns, so the bank always starts at column 20; Fit drops
    // anything past the last column.
    row0.resize(19, ' ');
    row0 += bank;
    char number[8];
    // Modulo 1000 keeps the preset number to three digits, so it and the space fit the eight-byte
    // buffer.
    std::snprintf(number, sizeof(number), "%03d ", preset % 1000);
    return {Fit(row0), Fit(number + model.EditBuffer().Name())};
}

SysExBytes FrontPanel::ScreenBytes(const ModuleModel& model) const {
    SysExBytes bytes = {kDisplayRows, kDisplayColumns,
                        static_cast<std::uint8_t>(kCharacterMap.size())};
    bytes.insert(bytes.end(), kCharacterMap.begin(), kCharacterMap.end());
    for (const std::string& row : Rows(model)) {
        for (const char c : row) {
            // The mask keeps every byte within 7 bits, as SysEx data bytes must be.
            bytes.push_back(static_cast<std::uint8_t>(c) & 0x7F);
        }
    }
    return bytes;
}

}  // namespace tonarch::emulator
