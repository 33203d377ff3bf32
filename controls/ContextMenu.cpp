/*
 * Builds the item lists of the known context menus and trims them. Callers load a menu, remove the
 * commands that do not apply, and then tidy the separators left behind.
 */
#include "controls/ContextMenu.h"

#include <algorithm>

namespace tonarch {

std::vector<ContextMenuItem> LoadContextMenu(int menu) {
    switch (menu) {
        case kControlContextMenu:
            return {{kEditTooltipCommand, "Edit Tooltip...\tShift+F2"},
                    {0, {}},
                    {kDefaultValueCommand, "Default Value"}};
        case kKeyboardContextMenu:
            return {{kConfigureKeyboardCommand, "Configure Keyboard..."},
                    {kEditTooltipCommand, "Edit Tooltip...\tShift+F2"}};
        case kLogListContextMenu:
            return {{kCopyToClipboardCommand, "&Copy to Clipboard"},
                    {kClearCommand, "Cl&ear"},
                    {0, {}},
                    {kKeepOnTopCommand, "Keep Window On &Top"}};
        default:
            return {};
    }
}

void TidySeparators(std::vector<ContextMenuItem>& items) {
    std::vector<ContextMenuItem> tidy;
    for (ContextMenuItem& item : items) {
        // A separator is dropped when nothing kept comes before it or the last kept item is itself
        // a separator. The trailing pass below finishes the job: {sep, A, sep, sep, B, sep}
        // becomes {A, sep, B}.
        if (item.id == 0 && (tidy.empty() || tidy.back().id == 0)) {
            continue;
        }
        tidy.push_back(std::move(item));
    }
    while (!tidy.empty() && tidy.back().id == 0) {
        tidy.pop_back();
    }
    items = std::move(tidy);
}

void RemoveCommand(std::vector<ContextMenuItem>& items, int command) {
    std::erase_if(items, [command](const ContextMenuItem& item) { return item.id == command; });
}

}  // namespace tonarch
