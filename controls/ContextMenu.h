#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tonarch {

// One item of a context menu; id 0 is a separator.
struct ContextMenuItem {
    int id = 0;
    std::string text;
    bool checked = false;

    bool operator==(const ContextMenuItem&) const = default;
};

inline constexpr int kControlContextMenu = 169;
inline constexpr int kLogListContextMenu = 158;
inline constexpr int kKeyboardContextMenu = 170;
inline constexpr int kConfigureKeyboardCommand = 32806;
inline constexpr int kEditTooltipCommand = 32798;
inline constexpr int kDefaultValueCommand = 32820;
inline constexpr int kCopyToClipboardCommand = 32784;
inline constexpr int kClearCommand = 32786;
inline constexpr int kKeepOnTopCommand = 32805;

// The items of a context menu resource as loaded, before anything is removed.
std::vector<ContextMenuItem> LoadContextMenu(int menu);

// Removes leading and trailing separators and every separator that follows another.
void TidySeparators(std::vector<ContextMenuItem>& items);

// Removes the item of a command, if present.
void RemoveCommand(std::vector<ContextMenuItem>& items, int command);

}  // namespace tonarch
