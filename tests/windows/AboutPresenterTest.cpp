/*
 * Checks the text functions behind the About box, with no window shown. It covers the version line
 * built from an architecture name, the module line built from a model and OS version, and the
 * capability lines decoded from one capability word. BuildArchitecture is checked only for naming
 * a known architecture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "windows/about/AboutPresenter.h"

namespace tonarch {
namespace {

TEST(AboutPresenterTest, VersionLineNamesTheArchitectureAndTheVersion) {
    EXPECT_EQ(AboutVersionLine("x86_64"), "Tonarch x86_64 Version: 1.42.0");
    EXPECT_EQ(AboutVersionLine("aarch64"), "Tonarch aarch64 Version: 1.42.0");
    // Whatever the build runs on, BuildArchitecture must return a real name, neither empty nor
    // "unknown".
    EXPECT_FALSE(BuildArchitecture().empty());
    EXPECT_NE(BuildArchitecture(), "unknown");
}

TEST(AboutPresenterTest, ModuleLine) {
    EXPECT_EQ(AboutModuleLine("Proteus 2000", "1.10"), "Module Emu Proteus 2000, OS Version 1.10");
}

TEST(AboutPresenterTest, CapabilityLines) {
    struct Case {
        const char* name;
        std::uint32_t word;
        std::vector<std::string> lines;
    };
    const std::vector<std::string> none = {
        "Module has 16 channels",
        "Module has 12 controllers",
        "Module does not allow LCD interrogation",
        "Module does not support Arps and Beats",
        "Module does not perform Preset Dumps",
        "Module does not perform Setup Dumps",
        "Module does not perform Tuning Dumps",
        "Module does not perform Bank Map Dumps",
        "Module does not perform Sysex Dumps",
    };
    const std::vector<std::string> all = {
        "Module has 32 channels",          "Module has 16 controllers",
        "Module allows LCD interrogation", "Module has Arps and Beats",
        "Module performs Preset Dumps",    "Module performs Setup Dumps",
        "Module performs Tuning Dumps",    "Module performs Bank Map Dumps",
        "Module performs Sysex Dumps",
    };
    // Mixed is the untouched list with only the channel line (index 0) and the setup line (index
    // 5) taken from the all-set list.
    std::vector<std::string> mixed = none;
    mixed[0] = all[0];
    mixed[5] = all[5];
    const Case cases[] = {
        {"never tested", 0x0000, {"Module is untested for capabilities"}},
        // Bits without the tested bit are not believed.
        {"bits but not tested", 0x1FF0, {"Module is untested for capabilities"}},
        {"tested, nothing", 0x0001, none},
        {"tested, everything", 0x1FF1, all},
        {"32 channels and setup dumps", 0x0211, mixed},
        // Bits the list does not know add nothing.
        {"unknown bits", 0xE00F, none},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AboutCapabilityLines(c.word), c.lines) << c.name;
    }
}

}  // namespace
}  // namespace tonarch
