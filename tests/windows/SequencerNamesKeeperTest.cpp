// The names installed for Ardour kept current: written again only with the option on and only
// when the names the module object holds changed.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "module/EmulatorProteusFixture.h"
#include "module/librarian/sequencernames/MidnamInstall.h"
#include "services/GlobalConfigurations.h"
#include "support/ScratchFolder.h"
#include "windows/librarian/SequencerNamesKeeper.h"

namespace tonarch {
namespace {

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SequencerNamesKeeperTest : public EmulatorProteusTest {
protected:
    void SetUp() override {
        EmulatorProteusTest::SetUp();
        AddModule(emulator::ArpModuleProfile());
        Connect();
        ASSERT_TRUE(proteus->IsInitialised());
        std::filesystem::create_directories(scratch.Path() / "ardour8");
        proteus->SimmMapping().at(0)->Names(kObjectPreset)->SetName(0, "Pad:First");
    }

    std::string Installed() const {
        for (const auto& entry :
             std::filesystem::directory_iterator(scratch.Path() / "ardour8/patchfiles")) {
            return ReadText(entry.path());
        }
        return {};
    }

    ScratchFolder scratch;
};

TEST_F(SequencerNamesKeeperTest, TheInstalledNamesFollowTheModulesOnlyWithTheOption) {
    SequencerNamesKeeper keeper(*proteus, scratch.Path());
    GetConfigurations().SetBool(ConfigOption::KeepSequencerNames, false);
    EXPECT_FALSE(keeper.Check());
    EXPECT_FALSE(std::filesystem::exists(scratch.Path() / "ardour8/patchfiles"));

    GetConfigurations().SetBool(ConfigOption::KeepSequencerNames, true);
    const std::size_t asked = port->Traffic().Received().size();
    ASSERT_TRUE(keeper.Check());
    EXPECT_EQ(port->Traffic().Received().size(), asked);  // the module is asked nothing
    EXPECT_NE(Installed().find("Name=\"Pad:First\""), std::string::npos);
    EXPECT_FALSE(keeper.Check());  // nothing changed, nothing written

    // A name changes (a save, a copy, a restore) and the module's data changed notice comes.
    proteus->SimmMapping().at(0)->Names(kObjectPreset)->SetName(0, "Pad:Renamed");
    keeper.OnModuleDataChanged();
    EXPECT_NE(Installed().find("Name=\"Pad:Renamed\""), std::string::npos);
    GetConfigurations().SetBool(ConfigOption::KeepSequencerNames, false);
}

}  // namespace
}  // namespace tonarch
