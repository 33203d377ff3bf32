// The setup buffer's moves of the current setup to and from the module's stored setups, against
// the virtual module.
#include <gtest/gtest.h>

#include "EmulatorProteusFixture.h"
#include "catalogue/ParameterNumbers.h"
#include "emulator/VirtualModule.h"
#include "protocol/SysExFields.h"

namespace tonarch {
namespace {

using emulator::FaultPlan;
using emulator::ReplyFault;
using emulator::SetupState;
using emulator::VirtualModule;

// The parameter numbers the views were told had changed.
class ChangeRecorder : public ProteusEvents {
public:
    void OnParameterChanged(const Parameter& parameter) override {
        changed.push_back(parameter.number);
    }

    std::vector<std::int32_t> changed;
};

class SetupStoreTest : public EmulatorProteusTest {
protected:
    void SetUp() override {
        EmulatorProteusTest::SetUp();
        AddModule(emulator::ArpModuleProfile());
        Connect();
        ASSERT_TRUE(proteus->IsUsable());
        proteus->AddListener(&recorder);
    }
    void TearDown() override {
        proteus->RemoveListener(&recorder);
        EmulatorProteusTest::TearDown();
    }
    SetupState Stored(int number) {
        return port->WithModule(
            0, [number](VirtualModule& module) { return *module.Model().StoredSetup(number); });
    }
    SetupState Current() { return Stored(-1); }

    ChangeRecorder recorder;
};

TEST_F(SetupStoreTest, StoreKeepsTheCurrentSetupAndRestoreBringsAStoredOneBackIntoTheViews) {
    const SetupState current = Current();
    ASSERT_NE(Stored(7), current);
    EXPECT_TRUE(proteus->Setup().StoreSetup(7));
    Settle();
    EXPECT_EQ(Stored(7), current);
    EXPECT_EQ(Current(), current);

    const SetupState nine = Stored(9);
    ASSERT_NE(nine, current);
    EXPECT_TRUE(proteus->Setup().RestoreSetup(9));
    EXPECT_EQ(Current(), nine);
    EXPECT_EQ(proteus->Setup().SetupName(), WithoutTrailingSpaces(nine.Name()));
    EXPECT_EQ(std::count(recorder.changed.begin(), recorder.changed.end(), SETUP_RELOAD_NOTIFIER),
              1);
}

TEST_F(SetupStoreTest, ARestoreWhoseSetupNeverComesFailsAndTellsNoView) {
    const std::vector<std::uint8_t> setupDump = {0xF0, 0x18, 0x0F, kDevice, 0x55, 0x1C};
    port->WithFaults([&](FaultPlan& faults) {
        faults.AddReplyFault({.fault = ReplyFault::kDrop, .prefix = setupDump, .count = 3});
    });
    EXPECT_FALSE(proteus->Setup().RestoreSetup(9));
    EXPECT_EQ(std::count(recorder.changed.begin(), recorder.changed.end(), SETUP_RELOAD_NOTIFIER),
              0);
}

}  // namespace
}  // namespace tonarch
