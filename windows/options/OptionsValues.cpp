/*
 * Moves the Options values between the global configurations and an OptionsValues: Read fills a
 * fresh set from the four switches, the colours and the bitmap path, and Write stores each field
 * back under the same option.
 */
#include "windows/options/OptionsValues.h"

#include "services/GlobalConfigurations.h"

namespace tonarch {

namespace {

// Colour i is the option i places after ConfigBackgroundColour, so the colour options must follow
// it in the enum in colour order; for example, index 2 gives ConfigBackgroundColour + 2.
ConfigOption ColourOption(std::size_t index) {
    return static_cast<ConfigOption>(static_cast<int>(ConfigOption::ConfigBackgroundColour) +
                                     static_cast<int>(index));
}

}  // namespace

OptionsValues OptionsValues::Read(GlobalConfigurations& configurations) {
    OptionsValues values;
    values.screenReader = configurations.GetBool(ConfigOption::ReaderFriendly);
    values.skipLcd = configurations.GetBool(ConfigOption::SkipScreenDump);
    values.cacheUserData = configurations.GetBool(ConfigOption::CacheUserBanks);
    values.tradNames = configurations.GetBool(ConfigOption::UseTradNames);
    for (std::size_t i = 0; i < kColours; ++i) {
        values.colours[i] = configurations.GetNumber(ColourOption(i));
    }
    values.backgroundBitmap = configurations.GetText(ConfigOption::ConfigBackground);
    return values;
}

void OptionsValues::Write(GlobalConfigurations& configurations) const {
    configurations.SetBool(ConfigOption::ReaderFriendly, screenReader);
    configurations.SetBool(ConfigOption::SkipScreenDump, skipLcd);
    configurations.SetBool(ConfigOption::CacheUserBanks, cacheUserData);
    configurations.SetBool(ConfigOption::UseTradNames, tradNames);
    for (std::size_t i = 0; i < kColours; ++i) {
        configurations.SetNumber(ColourOption(i), colours[i]);
    }
    configurations.SetText(ConfigOption::ConfigBackground, backgroundBitmap);
}

}  // namespace tonarch
