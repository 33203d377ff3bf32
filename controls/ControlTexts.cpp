/*
 * Holds the control resources pointer, and turns tooltip ids, the tooltip setting and captions
 * into what controls use.
 */
#include "controls/ControlTexts.h"

#include "resources/GlobalResources.h"
#include "services/GlobalConfigurations.h"
#include "services/StringTable.h"

namespace tonarch {

namespace {
GlobalResources* resources = nullptr;
}  // namespace

void SetControlResources(GlobalResources* given) {
    resources = given;
}

GlobalResources* ControlResources() {
    return resources;
}

std::string ControlTooltip(int id) {
    if (id == 0) {
        return {};
    }
    // Id 0 means no tooltip; otherwise installed resources take precedence over the string table.
    return resources != nullptr ? resources->GetControlTooltip(id) : StringText(id);
}

int TooltipMode() {
    return static_cast<int>(GetConfigurations().GetNumber(ConfigOption::EnableTooltips));
}

std::string StripMnemonic(std::string_view caption) {
    std::string text;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        // For example, "Cl&ear" gives "Clear", "A&&B" gives "A&B", and a lone trailing '&' is
        // dropped.
        if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                text += '&';
                ++i;
            }
            continue;
        }
        text += caption[i];
    }
    return text;
}

}  // namespace tonarch
