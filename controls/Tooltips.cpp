/*
 * Picks a dialog window's tooltip text in a fixed order: the registered control, then the OK or
 * Cancel string, then the dialog's own text id. It then widens the tooltip to at least the minimum
 * width.
 */
#include "controls/Tooltips.h"

#include <algorithm>

#include "controls/ControlBase.h"
#include "controls/ControlTexts.h"
#include "services/StringTable.h"

namespace tonarch {

namespace {
constexpr int kOkTooltipText = 129;
constexpr int kCancelTooltipText = 130;
}  // namespace

std::optional<TooltipShown> ResolveTooltip(const ControlBase* control, int windowId,
                                           int dialogTooltipId, int windowWidth) {
    // Mode 0 means tooltips are off, so no text is looked up.
    if (TooltipMode() == 0) {
        return std::nullopt;
    }
    TooltipShown shown;
    if (control != nullptr) {
        shown.text = control->GetTooltipText();
    } else if (windowId == kOkButtonId) {
        shown.text = StringText(kOkTooltipText);
    } else if (windowId == kCancelButtonId) {
        shown.text = StringText(kCancelTooltipText);
    } else {
        shown.text = ControlTooltip(dialogTooltipId);
    }
    if (shown.text.empty()) {
        return std::nullopt;
    }
    // A window 180 wide gives 250; one 400 wide gives 400.
    shown.maxWidth = std::max(windowWidth, kMinimumTooltipWidth);
    return shown;
}

}  // namespace tonarch
