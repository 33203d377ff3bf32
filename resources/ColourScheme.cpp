/*
 * Reads the nine interface colours from the global configuration into one ColourScheme, one option
 * per field.
 */
#include "resources/ColourScheme.h"

#include "services/GlobalConfigurations.h"

namespace tonarch {

ColourScheme ReadColourScheme(GlobalConfigurations& configurations) {
    const auto read = [&configurations](ConfigOption option) {
        // Keeps the low 24 bits of each stored number, so 0xFF123456 becomes 0x123456 and no
        // higher bits reach a colour.
        return configurations.GetNumber(option) & 0x00FFFFFFu;
    };
    ColourScheme scheme;
    scheme.background = read(ConfigOption::ConfigBackgroundColour);
    scheme.foreground = read(ConfigOption::ConfigForegroundColour);
    scheme.group = read(ConfigOption::ConfigGroupColour);
    scheme.highlight = read(ConfigOption::ConfigHighlightColour);
    scheme.shadow = read(ConfigOption::ConfigShadowColour);
    scheme.disabled = read(ConfigOption::ConfigDisabledColour);
    scheme.foregroundPressed = read(ConfigOption::ConfigForegroundOnColour);
    scheme.backgroundPressed = read(ConfigOption::ConfigBackgroundOnColour);
    scheme.focus = read(ConfigOption::ConfigFocusColour);
    return scheme;
}

}  // namespace tonarch
