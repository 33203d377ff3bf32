// What the virtual module holds is what a musician would see on a real one: every value in its
// range, every menu value named, envelopes that move, controllers set, a master riff with a name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "catalogue/ParameterDisplay.h"
#include "catalogue/display/DisplayFormats.h"
#include "catalogue/display/ValueNameTables.h"
#include "catalogue/parameters/ModuleCapabilities.h"
#include "emulator/model/GeneratedContent.h"
#include "emulator/model/ModuleModel.h"
#include "emulator/model/NameGenerator.h"
#include "emulator/model/SetupState.h"

namespace tonarch {
namespace emulator {
// A failing case names its module rather than showing its bytes.
void PrintTo(const ModuleProfile& profile, std::ostream* out) {
    *out << profile.key;
}
}  // namespace emulator

namespace {

using emulator::ModuleProfile;
using emulator::PresetData;
using emulator::PresetSection;

// The presets looked at: the first ones of the user bank and of every ROM.
constexpr int kPresetsPerBank = 48;

struct Held {
    int number;
    int layer;  // -1 for a preset-wide or global value
    int value;
    std::string where;
};

std::uint32_t CapabilitiesOf(const ModuleProfile& profile) {
    std::uint32_t capabilities = 0;
    if (profile.controllers == 16) {
        capabilities |= kCapability16Controllers;
    }
    if (profile.channels == 32) {
        capabilities |= kCapability32Channels;
    }
    if (profile.arps) {
        capabilities |= kCapabilityArps;
    }
    return capabilities;
}

std::vector<PresetData> SomePresets(const ModuleProfile& profile, std::vector<std::string>& where) {
    std::vector<PresetData> presets;
    std::vector<int> banks = {0};
    for (const emulator::RomSpec& rom : profile.roms) {
        banks.push_back(rom.id);
    }
    for (const int bank : banks) {
        for (int n = 0; n < kPresetsPerBank; ++n) {
            presets.push_back(emulator::GeneratedPreset(profile, bank, n));
            where.push_back("preset " + std::to_string(bank) + "/" + std::to_string(n));
        }
    }
    return presets;
}

// Every value the module holds in its presets and its setup, as the editor would read it.
std::vector<Held> HeldValues(const ModuleProfile& profile) {
    std::vector<Held> held;
    std::vector<std::string> where;
    const std::vector<PresetData> presets = SomePresets(profile, where);
    const std::vector<std::span<const int>> common = {
        PresetSection::General(), PresetSection::Effects(), PresetSection::Links()};
    const std::vector<std::span<const int>> layered = {
        PresetSection::LayerGeneral(), PresetSection::LayerFilter(), PresetSection::LayerLfo(),
        PresetSection::LayerEnvelope(), PresetSection::LayerCords()};
    for (std::size_t p = 0; p < presets.size(); ++p) {
        for (const auto section : common) {
            for (const int number : section) {
                if (profile.Parameter(number)) {
                    held.push_back({number, -1, presets[p].Get(number), where[p]});
                }
            }
        }
        for (int layer = 0; layer < emulator::kLayers; ++layer) {
            for (const auto section : layered) {
                for (const int number : section) {
                    if (PresetData::IsLayerParameter(number)) {
                        held.push_back({number, layer, presets[p].Get(number, layer), where[p]});
                    }
                }
            }
        }
    }
    const emulator::SetupState setup = emulator::DefaultSetup(profile, "Setup");
    for (const auto& [number, value] : setup.globals) {
        held.push_back({number, -1, value, "setup"});
    }
    return held;
}

class VirtualModuleContentTest : public ::testing::TestWithParam<ModuleProfile> {};

TEST_P(VirtualModuleContentTest, EveryValueLiesInItsRangeAndEveryMenuValueHasAName) {
    const ModuleProfile& profile = GetParam();
    const ValueNameTables names;
    std::set<int> reported;
    for (const Held& held : HeldValues(profile)) {
        const auto spec = profile.Parameter(held.number);
        ASSERT_TRUE(spec.has_value()) << held.number;
        if (held.value < spec->minimum || held.value > spec->maximum) {
            if (reported.insert(held.number).second) {
                ADD_FAILURE() << spec->name << " = " << held.value << " outside " << spec->minimum
                              << ".." << spec->maximum << " in " << held.where;
            }
            continue;
        }
        const ParameterDisplay display = DisplayOf(held.number, CapabilitiesOf(profile));
        const auto list = NamedFormatList(display.format);
        if (!list || (display.notesBelowZero && held.value < 0)) {
            continue;
        }
        if (names.Name(*list, held.value).empty() && reported.insert(held.number).second) {
            ADD_FAILURE() << spec->name << " = " << held.value << " has no name in " << held.where;
        }
    }
}

// An envelope whose stages all take no time draws as a flat line and sounds as a click.
TEST_P(VirtualModuleContentTest, EveryLayerHasEnvelopesThatTakeTime) {
    const ModuleProfile& profile = GetParam();
    const struct {
        const char* envelope;
        int first;  // the mode; rate and level of the six stages follow
    } cases[] = {{"volume", 1793}, {"filter", 1806}, {"auxiliary", 1819}};
    std::vector<std::string> where;
    const std::vector<PresetData> presets = SomePresets(profile, where);
    for (const auto& c : cases) {
        std::set<int> times;
        for (std::size_t p = 0; p < presets.size(); ++p) {
            for (int layer = 0; layer < emulator::kLayers; ++layer) {
                int time = 0;
                int peak = 0;
                for (int stage = 0; stage < 6; ++stage) {
                    time += presets[p].Get(c.first + 1 + 2 * stage, layer);
                    peak = std::max(peak, std::abs(presets[p].Get(c.first + 2 + 2 * stage, layer)));
                }
                EXPECT_GT(time, 0) << c.envelope << " of layer " << layer << " of " << where[p];
                EXPECT_GT(peak, 0) << c.envelope << " of layer " << layer << " of " << where[p];
                times.insert(time);
            }
        }
        // Presets differ in their envelopes, not only in their names.
        EXPECT_GT(times.size(), 1u) << c.envelope;
    }
}

TEST_P(VirtualModuleContentTest, ControllerAmountsDifferAcrossAPresetAndAmongPresets) {
    const ModuleProfile& profile = GetParam();
    std::vector<std::string> where;
    const std::vector<PresetData> presets = SomePresets(profile, where);
    std::vector<int> controllers = {915, 916, 917, 918, 919, 920, 921, 922, 924, 925, 926, 927};
    if (profile.controllers == 16) {
        controllers.insert(controllers.end(), {967, 968, 969, 970});
    }
    std::set<std::vector<int>> rows;
    for (std::size_t p = 0; p < presets.size(); ++p) {
        std::vector<int> row;
        for (const int number : controllers) {
            row.push_back(presets[p].Get(number));
        }
        EXPECT_NE(std::set<int>(row.begin(), row.end()).size(), 1u) << where[p];
        rows.insert(row);
    }
    EXPECT_GT(rows.size(), presets.size() / 2);
}

// The master riff is one of the module's riffs, so its name is a riff's name, never what an empty
// slot answers.
TEST_P(VirtualModuleContentTest, TheMasterRiffIsARiffOfTheModule) {
    const ModuleProfile& profile = GetParam();
    if (!profile.arps) {
        GTEST_SKIP() << "no beats";
    }
    const emulator::ModuleModel model(profile);
    const int romId = model.Read(emulator::ParameterNumber::kBeatsRiffRomId).value_or(-1);
    const int riff = model.Read(emulator::ParameterNumber::kBeatsRiff).value_or(-1);
    const auto name = model.NameOf(emulator::ObjectKind::kRiff, romId, riff);
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(*name, emulator::GeneratedName(emulator::ObjectKind::kRiff, romId, riff));
}

std::string ProfileName(const ::testing::TestParamInfo<ModuleProfile>& profile) {
    std::string key;
    for (const char c : profile.param.key) {
        key.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    }
    return key;
}

INSTANTIATE_TEST_SUITE_P(Profiles, VirtualModuleContentTest,
                         ::testing::ValuesIn(emulator::AllProfiles()), ProfileName);

}  // namespace
}  // namespace tonarch
