#pragma once

#include <string>
#include <string_view>

namespace tonarch {

class GlobalResources;

// Where controls find their tooltips: the application's resources once it has set them,
// else the string table.
void SetControlResources(GlobalResources* resources);
GlobalResources* ControlResources();
std::string ControlTooltip(int id);

// The option EnableTooltips: 0 none, 1 short texts, 2 long texts and the context menus.
int TooltipMode();

// A caption as a person reads it: "&" marks the mnemonic and goes, "&&" is one "&".
std::string StripMnemonic(std::string_view caption);

}  // namespace tonarch
