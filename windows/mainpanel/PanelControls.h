#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tonarch {

// What kind of control a row of the main panel makes.
enum class PanelClass {
    kTracker,
    kButton,
    kMixMenu,
    kArpMenu,
    kPopupSwitch,
    kLitButton,
    kSelect,
    kSwitch,
    // Made by the keyboard strip, which owns the keyboard and its switches; the panel only
    // lists them so the table is the whole panel.
    kKeyboard,
    kKeyboardSwitch,
    kKeyboardButton,
    kKeyboardRange,
};

// The dependency set a control follows.
enum class PanelDependencies { kNone, kMultimode, kMaster, kAudition };

// One control of the main panel: its item, caption, class, bound record (0: none), dependency
// set, display format, tooltip text and, for popup switches and the selector, the popup's name.
struct PanelControlRow {
    int item = 0;
    std::string_view caption;
    PanelClass kind = PanelClass::kButton;
    std::int32_t record = 0;
    PanelDependencies dependencies = PanelDependencies::kNone;
    int format = 0;
    int tooltip = 0;
    std::string_view popup;
};

// The panel's 21 controls in the order they are made.
std::span<const PanelControlRow> PanelControlTable();

// Whether the panel makes the row's control itself (the keyboard strip makes the others).
bool PanelMakes(PanelClass kind);

// The items the panel refers to by number.
namespace panel_item {
inline constexpr int kPan = 1050;
inline constexpr int kChannel = 1015;
inline constexpr int kVolume = 1020;
inline constexpr int kSoundsOff = 1105;
inline constexpr int kMix = 1055;
inline constexpr int kArp = 1052;
inline constexpr int kEditArp = 1053;
inline constexpr int kProgChange = 1054;
inline constexpr int kKeyboard = 1011;
inline constexpr int kEnabled = 1010;
inline constexpr int kPreset = 1014;
inline constexpr int kAudition = 1016;
inline constexpr int kControllers = 1017;
inline constexpr int kEditPreset = 1012;
inline constexpr int kMaster = 1048;
inline constexpr int kSetup = 1284;
inline constexpr int kRange = 1185;
}  // namespace panel_item

}  // namespace tonarch
