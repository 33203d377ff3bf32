// Habits of real units, switched on per test, and several modules on one port.
#include "EmulatorFixture.h"
#include "emulator/attachments/StateFile.h"
#include "protocol/ProteusReplies.h"
#include "protocol/ProteusRequests.h"

namespace tonarch::emulator::test {
namespace {

class BehavioursTest : public EmulatorTest {
protected:
    // Gives -9999 when the module does not answer, so a silent module fails the comparison instead
    // of indexing an empty reply.
    int ValueOf(int number) {
        const auto reply = Ask(BuildParameterRequest(kDevice, number));
        return reply.empty() ? -9999 : DecodeParameterValueReply(reply[0])->value;
    }
};

// The third edit comes 25 ms after the dropped one and 30 ms after the first, and is expected to
// be kept.
TEST_F(BehavioursTest, EditsTooCloseTogetherAreDropped) {
    WithModule([](VirtualModule& module) {
        module.Behaviours().dropFastEdits = true;
        return 0;
    });
    Ask(BuildParameterEdit(kDevice, 257, 100));
    clock.Advance(5);
    Ask(BuildParameterEdit(kDevice, 257, 101));  // 5 ms later: dropped
    EXPECT_EQ(ValueOf(257), 100);
    clock.Advance(25);
    Ask(BuildParameterEdit(kDevice, 257, 102));
    EXPECT_EQ(ValueOf(257), 102);
}

// Neither the edit to 129 nor the one to 138 unlocks editing after the dump request. Only after
// the edit to 897 does an edit to 1538 land again.
TEST_F(BehavioursTest, AfterAPresetDumpEditsWaitForTheReselection) {
    WithModule([](VirtualModule& module) {
        module.Behaviours().lockEditsAfterPresetDump = true;
        return 0;
    });
    Ask(BuildPresetDumpRequest(kDevice, {4, 0, 0, 3}));
    Ask(BuildParameterEdit(kDevice, 1538, 11));
    EXPECT_NE(ValueOf(1538), 11);
    Ask(BuildParameterEdit(kDevice, 129, 0));
    Ask(BuildParameterEdit(kDevice, 138, 0));
    Ask(BuildParameterEdit(kDevice, 1538, 12));  // still locked: PRESET_SELECT is missing
    EXPECT_NE(ValueOf(1538), 12);
    Ask(BuildParameterEdit(kDevice, 897, -1));
    Ask(BuildParameterEdit(kDevice, 1538, 13));
    EXPECT_EQ(ValueOf(1538), 13);
}

// With spacing on, the dump request gets only its header at once and each of the seven following
// blocks comes 50 ms after the previous one: nothing at 49 ms, one block at 50 ms, 350 in all.
TEST_F(BehavioursTest, SilentButtonsAndSpacedOpenLoopPackets) {
    WithModule([](VirtualModule& module) {
        module.Behaviours().silentButtons = true;
        module.Behaviours().spaceOpenLoopPackets = true;
        return 0;
    });
    // With silentButtons set, the press gets no echo, unlike in the commands tests.
    EXPECT_TRUE(Ask(BuildButton(kDevice, {4, true})).empty());
    Ask(BuildParameterEdit(kDevice, 405, 50));
    const auto start = clock.NowMs();
    EXPECT_EQ(Ask(BuildPresetDumpRequest(kDevice, {4, 0, 0, 3})).size(), 1u);  // the header
    for (int block = 1; block <= 7; ++block) {
        clock.Advance(49);
        EXPECT_TRUE(Take().empty()) << block;
        clock.Advance(1);
        EXPECT_EQ(Take().size(), 1u) << block;
    }
    EXPECT_EQ(TicksBetween(start, clock.NowMs()), 350u);
}

// The first request is made before the behaviour is switched on, to show the same bytes are
// answered normally.
TEST_F(BehavioursTest, SilentTuningDumpsLeaveTheRequestUnansweredAndTheRestAsItWas) {
    const auto request = *BuildTuningDumpRequest(kDevice, 0);
    EXPECT_EQ(Ask(request).size(), 1u);
    WithModule([](VirtualModule& module) {
        module.Behaviours().silentTuningDumps = true;
        return 0;
    });
    EXPECT_TRUE(Ask(request).empty());
    Ask(BuildParameterEdit(kDevice, 1538, 21));
    EXPECT_EQ(ValueOf(1538), 21);
}

// The added module uses the rack profile at 0x11; the broadcast id 0x7F gets one identity reply
// from each module, the fixture's module first.
TEST_F(BehavioursTest, SeveralModulesAnswerTheBroadcastAndTheirOwnIds) {
    port->AddModule(RackModuleProfile(), 0x11);
    const auto replies = Ask(BuildIdentityRequest(0x7F));
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(DecodeIdentityReply(replies[0])->deviceId, 0x10);
    EXPECT_EQ(DecodeIdentityReply(replies[1])->deviceId, 0x11);
    EXPECT_EQ(DecodeIdentityReply(replies[1])->member, 2);
    EXPECT_EQ(Ask(BuildParameterRequest(0x11, 139)).size(), 1u);
    // Moving the second module to a new id by MASTER_MIDI_ID.
    Ask(BuildParameterEdit(0x11, 388, 0x12));
    EXPECT_TRUE(Ask(BuildParameterRequest(0x11, 139)).empty());
    EXPECT_EQ(Ask(BuildParameterRequest(0x12, 139)).size(), 1u);
    // Two modules on one id both answer, as on a real port.
    Ask(BuildParameterEdit(0x12, 388, 0x10));
    // Once moved to 0x10 it shares the fixture module's id, so one identity request is expected to
    // get two replies.
    EXPECT_EQ(Ask(BuildIdentityRequest(0x10)).size(), 2u);
}

// Fills several kinds of state (a copied preset, a stored setup, a copied arp, a changed tuning, a
// current setup that differs from the stored one), saves it, and loads it into a fresh module
// built at a different id.
TEST_F(BehavioursTest, StateSurvivesSaveAndLoad) {
    Ask(BuildPresetCopy(kDevice, {0x20, 30, 100, 3}));
    Ask(BuildParameterEdit(kDevice, 257, 77));
    Ask(BuildSetupCopy(kDevice, {-1, 10}));
    Ask(BuildParameterEdit(kDevice, 257, 99));
    Ask(BuildArpCopy(kDevice, {5, 50, 9}));
    const TuningChange change{64, 70, 1, 2};
    Ask(BuildSingleNoteTuningChange(kDevice, 3, std::span(&change, 1)));
    const SysExBytes saved =
        WithModule([](VirtualModule& module) { return SaveModuleState(module); });

    VirtualModule fresh(ArpModuleProfile(), 0x30);
    ASSERT_TRUE(LoadModuleState(fresh, saved));
    const ModuleModel& model = fresh.Model();
    // The loaded state sets the device id, overriding the 0x30 the fresh module was built with.
    EXPECT_EQ(fresh.DeviceId(), kDevice);
    WithModule([&](VirtualModule& module) {
        EXPECT_EQ(model.PresetAt(0, 100), module.Model().PresetAt(0, 100));
        EXPECT_EQ(model.ArpAt(0, 50), module.Model().ArpAt(0, 50));
        EXPECT_EQ(model.TuningAt(3), module.Model().TuningAt(3));
        EXPECT_EQ(model.Banks(), module.Model().Banks());
        return 0;
    });
    // Setup 10 was stored while 257 was 77; the edit to 99 came after, so only the current setup
    // holds 99.
    EXPECT_EQ(model.StoredSetup(10)->Global(257), 77);
    EXPECT_EQ(model.CurrentSetup().Global(257), 99);
}

// A unit whose device id was changed after a setup was stored: loading that setup moves the
// module to the setup's id, and the state file keeps it.
TEST_F(BehavioursTest, AStoredSetupKeepsTheDeviceIdItWasSavedAt) {
    // Changes only setup 12's saved id; setup 11 keeps kDevice, as checked after loading.
    constexpr std::uint8_t kSavedAt = 0x05;
    ASSERT_TRUE(WithModule(
        [](VirtualModule& module) { return module.Model().SetStoredSetupDeviceId(12, kSavedAt); }));
    const SysExBytes saved =
        WithModule([](VirtualModule& module) { return SaveModuleState(module); });
    VirtualModule fresh(ArpModuleProfile(), 0x30);
    ASSERT_TRUE(LoadModuleState(fresh, saved));
    EXPECT_EQ(fresh.DeviceId(), kDevice);
    EXPECT_EQ(fresh.Model().StoredSetup(12)->Global(388), kSavedAt);
    EXPECT_EQ(fresh.Model().StoredSetup(11)->Global(388), kDevice);

    // Loading setup 12 moves the fixture's module to 0x05, so neither this copy nor the identity
    // request sent to kDevice gets a reply.
    EXPECT_TRUE(Ask(BuildSetupCopy(kDevice, {12, -1})).empty());
    EXPECT_TRUE(Ask(BuildIdentityRequest(kDevice)).empty());
    EXPECT_EQ(Ask(BuildIdentityRequest(kSavedAt)).size(), 1u);
    // Setup 64 is refused, the same number the setup copy rejects in the commands tests.
    EXPECT_FALSE(WithModule(
        [](VirtualModule& module) { return module.Model().SetStoredSetupDeviceId(64, kSavedAt); }));
}

}  // namespace
}  // namespace tonarch::emulator::test
