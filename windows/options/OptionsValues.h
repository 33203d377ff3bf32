#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tonarch {

class GlobalConfigurations;

// What the Options dialog edits: four switches, the nine colours of the scheme (0x00BBGGRR, in
// the order of the options ConfigBackgroundColour to ConfigFocusColour: background, foreground,
// group, highlight, shadow, disabled, foreground on, background on, focus) and the file of the
// background picture (empty: the built-in one).
struct OptionsValues {
    static constexpr std::size_t kColours = 9;

    bool screenReader = false;
    bool skipLcd = false;
    bool cacheUserData = false;
    bool tradNames = false;
    std::array<std::uint32_t, kColours> colours{};
    std::string backgroundBitmap;

    bool operator==(const OptionsValues&) const = default;

    // From the options ReaderFriendly, SkipScreenDump, CacheUserBanks, UseTradNames, the nine
    // colours and ConfigBackground.
    static OptionsValues Read(GlobalConfigurations& configurations);
    // Back to the same options.
    void Write(GlobalConfigurations& configurations) const;
};

}  // namespace tonarch
