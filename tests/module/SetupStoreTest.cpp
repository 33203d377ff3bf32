// The setup buffer's moves of the current setup to and from the module's stored setups, against
// the virtual module.
#include <gtest/gtest.h>

#include "EmulatorProteusFixture.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "emulator/VirtualModule.h"
#include "module/files/SysExFile.h"
#include "module/setup/SetupDumpLayout.h"
#include "protocol/SysExFields.h"
#include "support/ScratchFolder.h"

namespace tonarch {
namespace {

using emulator::FaultPlan;
using emulator::ReplyFault;
using emulator::SetupState;
using emulator::VirtualModule;

// The parameter numbers the views were told had changed.
class ChangeRecorder : public ProteusEvents {
public:
    // Keeps every notice, duplicates included, so a count shows how often a number was announced.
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
        // Added only after connecting, so notices sent while connecting are not counted.
        proteus->AddListener(&recorder);
    }
    void TearDown() override {
        // Removed before the base teardown, so the module object holds no pointer to the recorder
        // past this point.
        proteus->RemoveListener(&recorder);
        EmulatorProteusTest::TearDown();
    }
    SetupState Stored(int number) {
        // Reads the virtual module's own state through the port rather than through the program;
        // module 0 is the one added in SetUp.
        return port->WithModule(
            0, [number](VirtualModule& module) { return *module.Model().StoredSetup(number); });
    }
    // -1 stands for the current setup rather than a stored slot.
    SetupState Current() { return Stored(-1); }

    ChangeRecorder recorder;
};

TEST_F(SetupStoreTest, StoreKeepsTheCurrentSetupAndRestoreBringsAStoredOneBackIntoTheViews) {
    const SetupState current = Current();
    // Slot 7 must differ first, or the later equality would show nothing.
    ASSERT_NE(Stored(7), current);
    EXPECT_TRUE(proteus->Setup().StoreSetup(7));
    // Lets the store reach the module before its state is read.
    Settle();
    EXPECT_EQ(Stored(7), current);
    EXPECT_EQ(Current(), current);

    const SetupState nine = Stored(9);
    ASSERT_NE(nine, current);
    EXPECT_TRUE(proteus->Setup().RestoreSetup(9));
    EXPECT_EQ(Current(), nine);
    // The buffer's name is the restored setup's name with trailing spaces dropped.
    EXPECT_EQ(proteus->Setup().SetupName(), WithoutTrailingSpaces(nine.Name()));
    // The views are told once, through the reload notifier.
    EXPECT_EQ(std::count(recorder.changed.begin(), recorder.changed.end(), SETUP_RELOAD_NOTIFIER),
              1);
}

TEST_F(SetupStoreTest, ARestoreWhoseSetupNeverComesFailsAndTellsNoView) {
    // The start of a setup dump from this module, with the fixture's device id in byte 3.
    const std::vector<std::uint8_t> setupDump = {0xF0, 0x18, 0x0F, kDevice, 0x55, 0x1C};
    port->WithFaults([&](FaultPlan& faults) {
        // The next three replies beginning with that prefix are dropped, enough here for the
        // restore to fail.
        faults.AddReplyFault({.fault = ReplyFault::kDrop, .prefix = setupDump, .count = 3});
    });
    EXPECT_FALSE(proteus->Setup().RestoreSetup(9));
    // A failed restore sends no reload notice.
    EXPECT_EQ(std::count(recorder.changed.begin(), recorder.changed.end(), SETUP_RELOAD_NOTIFIER),
              0);
}

// A setup file saved at another device id, loaded with the module's id kept or with the file's
// adopted: the buffer holds the id the module answers to afterwards.
struct FileDeviceIdCase {
    const char* name;
    bool adopt;
    int shown;  // the device id the buffer and the module hold afterwards
};

class SetupFileDeviceIdTest : public SetupStoreTest,
                              public ::testing::WithParamInterface<FileDeviceIdCase> {};

// Differs from the module's 0x10, so each case shows which id wins.
constexpr std::uint8_t kFileDevice = 3;
constexpr std::uint8_t kModuleDevice = 0x10;  // the fixture's

TEST_P(SetupFileDeviceIdTest, TheBufferShowsTheDeviceIdInForce) {
    // The current setup is first loaded from the module; its bytes, restamped, become the file.
    ASSERT_TRUE(proteus->Setup().LoadEditBuffer());
    std::vector<std::uint8_t> saved(proteus->Setup().Dump()->Bytes().begin(),
                                    proteus->Setup().Dump()->Bytes().end());
    ASSERT_TRUE(StampSetupDeviceId(saved, kFileDevice));
    ScratchFolder scratch;
    const auto file = scratch.Path() / "moved.sysex";
    ASSERT_TRUE(WriteSysExFile(file, DumpList{MakeByteBlock(saved)}, OleProps{}));

    // adopt decides whether the file's id 3 or the module's 0x10 takes force.
    ASSERT_TRUE(proteus->Setup().LoadFile(file, GetParam().adopt));
    Settle();
    // The id in force is checked in four places: the program's device id, the module's own, the
    // MIDI id parameter and byte 3 of the held dump.
    EXPECT_EQ(proteus->DeviceId(), GetParam().shown);
    EXPECT_EQ(port->WithModule(0, [](VirtualModule& module) { return module.DeviceId(); }),
              GetParam().shown);
    Parameter id = proteus->FindParameter(MASTER_MIDI_ID);
    ASSERT_TRUE(proteus->Setup().GetSetupParameter(0, id));
    EXPECT_EQ(id.value, GetParam().shown);
    EXPECT_EQ(proteus->Setup().Dump()->Bytes()[3], GetParam().shown);
}

// Each case's name becomes its test name suffix.
INSTANTIATE_TEST_SUITE_P(
    Loads, SetupFileDeviceIdTest,
    ::testing::Values(FileDeviceIdCase{"KeepingTheModulesId", false, kModuleDevice},
                      FileDeviceIdCase{"AdoptingTheFilesId", true, kFileDevice}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace tonarch
