#pragma once

#include <optional>
#include <string>

namespace tonarch {

class ControlBase;

// The window ids of the OK and Cancel buttons.
inline constexpr int kOkButtonId = 1;
inline constexpr int kCancelButtonId = 2;
// A tooltip is never narrower than this, in device-independent pixels.
inline constexpr int kMinimumTooltipWidth = 250;

// A tooltip to show: its text, written as it stands ("&" is no mnemonic), and its widest line.
struct TooltipShown {
    std::string text;
    int maxWidth = kMinimumTooltipWidth;
};

// The tooltip of a window of a dialog: its registered control's text; the OK and Cancel buttons
// without a control their texts; anything else the dialog's own. None while tooltips are off or
// when there is no text.
std::optional<TooltipShown> ResolveTooltip(const ControlBase* control, int windowId,
                                           int dialogTooltipId, int windowWidth);

}  // namespace tonarch
