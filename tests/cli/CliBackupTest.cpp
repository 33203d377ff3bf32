// backup and restore against the built-in virtual module, whose memory lasts from one run to the
// next as a module's does.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "CliFixture.h"
#include "cli/session/CliSession.h"
#include "emulator/attachments/StateFile.h"
#include "emulator/attachments/VirtualModulePort.h"
#include "emulator/dumps/SetupDump.h"
#include "protocol/ProteusProtocol.h"

namespace tonarch {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using Bytes = std::vector<std::uint8_t>;
using emulator::FaultPlan;
using emulator::VirtualModule;

// The ROM id whose presets the scramble copies over every user preset, index for index.
constexpr int kFromRom = 3;

// Carries the virtual module's memory across runs with two hooks. When a run opens the port, the
// first hook loads the saved memory into module 0, scrambles once if asked, arms faults and calls
// the test's extra hook. When the port closes, the second hook saves the module's state back into
// memory.
class CliBackupTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        SetVirtualModuleHooks(
            {[this](emulator::VirtualModulePort& port) {
                 port.WithModule(0, [this](VirtualModule& module) {
                     // On the first run memory is empty, and the module keeps the state it was
                     // created with.
                     if (!memory.empty()) {
                         emulator::LoadModuleState(module, memory);
                     }
                     // std::exchange clears the flag as it reads it, so only one run scrambles.
                     if (std::exchange(scramble, false)) {
                         for (int i = 0; i < module.Model().Profile().UserPresets(); ++i) {
                             module.Model().StorePreset(i, *module.Model().PresetAt(kFromRom, i));
                         }
                     }
                 });
                 // A plan set in arm is applied again at every later run until the test resets it.
                 if (arm) {
                     port.WithFaults(arm);
                 }
                 if (withPort) {
                     withPort(port);
                 }
             },
             [this](emulator::VirtualModulePort& port) {
                 // Runs when the port closes; a run that never opens the port leaves memory as it
                 // was.
                 memory = port.WithModule(
                     0, [](VirtualModule& module) { return emulator::SaveModuleState(module); });
             }});
    }
    // Clears the hooks so no later test's port calls back into this fixture once it is destroyed.
    void TearDown() override { SetVirtualModuleHooks({}); }

    fs::path Data() const { return folder.Path() / "data"; }
    // The folders runs kept the module's own current setup and edit preset in.
    std::vector<fs::path> KeptCopies() const {
        std::vector<fs::path> kept;
        std::error_code error;
        // The error_code form means a missing Kept folder yields an empty list instead of an
        // exception.
        for (fs::directory_iterator it(Data() / "Kept", error), end; !error && it != end;
             it.increment(error)) {
            kept.push_back(it->path());
        }
        return kept;
    }

    // The module's saved state between runs; the tests compare it byte for byte to tell whether a
    // run changed the module.
    Bytes memory;
    bool scramble = false;
    std::function<void(FaultPlan&)> arm;
    std::function<void(emulator::VirtualModulePort&)> withPort;
};

// A preset backup writes a marker file and the preset files, and the list then names only that
// backup. Backing up again without --overwrite fails and leaves the marker untouched. After a
// scramble, restore brings the memory back exactly, and --overwrite then replaces the backup.
TEST_F(CliBackupTest, BacksUpListsKeepsAnExistingBackupAndRestoresAScrambledModule) {
    const CliResult backup = Run({"backup", "nightly", "--only", "presets"});
    ASSERT_EQ(backup.status, kCliOk) << backup.err;
    EXPECT_EQ(backup.out, "backed up to " + (Data() / "nightly").string() + ": presets\n");
    EXPECT_TRUE(fs::exists(Data() / "nightly" / "TonarchBackup.txt"));
    EXPECT_TRUE(fs::exists(Data() / "nightly" / "Preset511.sysex"));
    const Bytes before = memory;

    const CliResult listed = Run({"backup", "--list"});
    EXPECT_EQ(listed.status, kCliOk);
    EXPECT_EQ(listed.out, "nightly\n");

    // Nobody answers a question on the command line: only --overwrite replaces a backup.
    const auto written = fs::last_write_time(Data() / "nightly" / "TonarchBackup.txt");
    const CliResult kept = Run({"backup", "nightly"});
    EXPECT_EQ(kept.status, kCliFailed);
    EXPECT_EQ(Lines(kept.err).size(), 1u) << kept.err;
    EXPECT_THAT(kept.err, HasSubstr("--overwrite"));
    EXPECT_EQ(fs::last_write_time(Data() / "nightly" / "TonarchBackup.txt"), written);

    scramble = true;
    // identify only opens the port, which lets the scramble hook run and the close hook save the
    // scrambled state.
    ASSERT_EQ(Run({"identify"}).status, kCliOk);
    ASSERT_NE(memory, before);
    const CliResult restored = Run({"restore", "nightly"});
    ASSERT_EQ(restored.status, kCliOk) << restored.err;
    EXPECT_THAT(restored.out, HasSubstr("restored from"));
    EXPECT_EQ(memory, before);

    const CliResult overwritten = Run({"backup", "nightly", "--only", "presets", "--overwrite"});
    EXPECT_EQ(overwritten.status, kCliOk) << overwritten.err;
}

TEST_F(CliBackupTest, AFailedBackupIsOneLineAndLeavesNoMarker) {
    const Bytes presetHeader = {0xF0, 0x18, 0x0F, 0x00, 0x55, 0x10, 0x01};
    // Before preset 37: the connection's probe of the dumps, the edit buffer kept to put back
    // and presets 0-36. Every try at preset 37 is lost.
    arm = [&](FaultPlan& faults) {
        // skip 39 is 1 probe + 1 kept edit buffer + 37 presets (0 to 36); the next 9 matching
        // replies, the tries at preset 37, are dropped.
        faults.AddReplyFault({.prefix = presetHeader, .skip = 39, .count = 9});
    };
    // A 300 ms timeout keeps the wait on each lost reply short.
    const CliResult result = Run({"--timeout", "300", "backup", "nightly", "--only", "presets"});
    EXPECT_EQ(result.status, kCliFailed);
    ASSERT_EQ(Lines(result.err).size(), 1u) << result.err;
    EXPECT_THAT(result.err, HasSubstr("Backup of module data failed at Preset 37"));
    // Neither the backup folder nor its ".nightly.partial" staging folder is left, and the list
    // stays empty.
    EXPECT_FALSE(fs::exists(Data() / "nightly"));
    EXPECT_FALSE(fs::exists(Data() / ".nightly.partial"));
    EXPECT_EQ(Run({"backup", "--list"}).out, "");
}

TEST_F(CliBackupTest, AFailedRestoreIsOneLineAndFailsTheRun) {
    // A backup made first, while no faults are armed, gives the restore something to send.
    ASSERT_EQ(Run({"backup", "nightly", "--only", "presets"}).status, kCliOk);
    // The module refuses every preset the restore sends: an error reply that no wait takes.
    arm = [](FaultPlan& faults) {
        // Nine refusals of preset dumps are enough to make the very first preset, 0, fail.
        faults.FailRequests({.command = ProteusCommand::kPresetDump, .count = 9});
    };
    const CliResult result = Run({"restore", "nightly", "--only", "presets"});
    EXPECT_EQ(result.status, kCliFailed);
    ASSERT_EQ(Lines(result.err).size(), 1u) << result.err;
    EXPECT_THAT(result.err, HasSubstr("Restore of module backup failed at Preset 0"));
    EXPECT_EQ(result.out, "");
}

// Stored setups saved while the unit answered at another device id: loading one moves it there.
constexpr int kMovedDevice = 5;

// MoveSetup sets withPort for a single identify, so the change to the stored setup reaches memory
// through the close hook. It then clears withPort and returns that memory.
class CliMovedSetupTest : public CliBackupTest {
protected:
    // The module's memory with stored setup number carrying the other id.
    Bytes MoveSetup(int number) {
        withPort = [number](emulator::VirtualModulePort& port) {
            port.WithModule(0, [number](VirtualModule& module) {
                module.Model().SetStoredSetupDeviceId(number, kMovedDevice);
            });
        };
        EXPECT_EQ(Run({"identify"}).status, kCliOk);
        withPort = {};
        return memory;
    }
};

TEST_F(CliMovedSetupTest, ABackupLeavesTheModuleOnItsDeviceId) {
    // Stored setup 63 carries device id 5. After the backup the memory is unchanged, and the
    // module still answers at id 0.
    const Bytes before = MoveSetup(63);
    const CliResult backup = Run({"backup", "nightly", "--only", "setups"});
    ASSERT_EQ(backup.status, kCliOk) << backup.err;
    EXPECT_EQ(memory, before);
    const CliResult identify = Run({"identify"});
    EXPECT_THAT(identify.out, HasSubstr("Device id:    0\n"));
}

TEST_F(CliMovedSetupTest, ABackupThatCannotFindTheModuleAgainSaysSo) {
    MoveSetup(2);
    // Every ROM list of the moved module is lost: it cannot be told from another module.
    arm = [](FaultPlan& faults) {
        // Drops every hardware-configuration reply sent from device id 5; a count of 1000 goes on
        // past any search the backup makes.
        faults.AddReplyFault(
            {.prefix = {0xF0, 0x18, 0x0F, kMovedDevice, 0x55, ProteusCommand::kHardwareConfigReply},
             .count = 1000});
    };
    const CliResult backup = Run({"backup", "nightly", "--only", "setups"});
    EXPECT_EQ(backup.status, kCliFailed);
    EXPECT_THAT(backup.err, HasSubstr("Backup of module data failed at Setup 2"));
    EXPECT_THAT(backup.err, HasSubstr("the module no longer answers at device id 0 and was not "
                                      "found on the port"));
}

TEST_F(CliBackupTest, ABackupThatLosesThePortNamesTheKeptCopiesThenAndAtEveryLaterCommand) {
    // A first run fills memory, so there is a state to compare with after the recovery commands.
    ASSERT_EQ(Run({"identify"}).status, kCliOk);
    const Bytes before = memory;
    // The port goes once the module sent stored setup 3 and answered the copy of setup 4 into
    // its current setup, which it then plays.
    withPort = [](emulator::VirtualModulePort& port) {
        // Stored setup 3's dump is built with the module's own device id and profile, and its
        // first 36 bytes are passed to the disconnect fault as the bytes it watches for.
        const Bytes third = port.WithModule(0, [](VirtualModule& module) {
            return emulator::BuildSetupDump(module.DeviceId(), *module.Model().StoredSetup(3),
                                            module.Model().Profile());
        });
        port.WithFaults([&third](FaultPlan& faults) {
            faults.DisconnectAfter(2, Bytes(third.begin(), third.begin() + 36));
        });
    };
    const CliResult lost = Run({"backup", "nightly", "--only", "setups"});
    // Cleared at once so the later runs get a port that does not disconnect.
    withPort = {};
    EXPECT_EQ(lost.status, kCliFailed);
    // Exactly one kept folder, holding the current setup and edit preset that the failed run took
    // before it started.
    const std::vector<fs::path> kept = KeptCopies();
    ASSERT_EQ(kept.size(), 1u);
    const fs::path setup = kept[0] / "CurrentSetup.sysex";
    const fs::path preset = kept[0] / "EditPreset.sysex";
    // The error and every later note must give these exact commands for putting the two copies
    // back.
    const std::string putSetup = "tonarch-cli setup put " + setup.string() + " --adopt-device-id";
    const std::string putPreset = "tonarch-cli preset put " + preset.string() + " --to edit";
    EXPECT_THAT(lost.err, HasSubstr("Backup of module data failed at Setup 4"));
    EXPECT_THAT(lost.err, HasSubstr("current setup is now Setup 4"));
    EXPECT_THAT(lost.err, HasSubstr(kept[0].string() + ":"));
    EXPECT_THAT(lost.err, HasSubstr(putSetup));
    EXPECT_THAT(lost.err, HasSubstr(putPreset));

    // Every command that talks to the module names them, before its own work, until the folder
    // is gone; one that does not talk to the module says nothing of them.
    const CliResult back = Run({"identify"});
    EXPECT_EQ(back.status, kCliOk) << back.err;
    ASSERT_EQ(Lines(back.err).size(), 1u) << back.err;
    EXPECT_THAT(back.err, HasSubstr("tonarch-cli: note: The module's current setup and edit "
                                    "preset from before the backup into " +
                                    (Data() / "nightly").string()));
    EXPECT_THAT(back.err, HasSubstr(putSetup));
    EXPECT_THAT(back.err, HasSubstr(putPreset));
    EXPECT_THAT(back.err, HasSubstr("the port was lost"));
    // Listing backups does not talk to the module, so it prints no note.
    EXPECT_EQ(Run({"backup", "--list"}).err, "");
    // The commands the note gives put the module back as it was.
    const CliResult setupPut = Run({"setup", "put", setup.string(), "--adopt-device-id"});
    EXPECT_EQ(setupPut.status, kCliOk) << setupPut.err;
    const CliResult presetPut = Run({"preset", "put", preset.string(), "--to", "edit"});
    EXPECT_EQ(presetPut.status, kCliOk) << presetPut.err;
    // Running the two commands from the note restores the module's memory exactly.
    EXPECT_EQ(memory, before);
    // Once the kept folder is removed, the note stops appearing.
    fs::remove_all(kept[0]);
    EXPECT_EQ(Run({"identify"}).err, "");
}

TEST_F(CliBackupTest, AFolderOfOtherFilesIsWrittenIntoOnlyWithOverwriteAndKeepsThem) {
    const fs::path mine = Data() / "mine";
    fs::create_directories(mine);
    std::ofstream(mine / "notes.txt") << "mine";
    std::ofstream(mine / "Preset12.sysex") << "a preset of my own";
    const CliResult refused = Run({"backup", "mine", "--only", "presets"});
    EXPECT_EQ(refused.status, kCliFailed);
    ASSERT_EQ(Lines(refused.err).size(), 1u) << refused.err;
    EXPECT_THAT(refused.err, HasSubstr(mine.string() + " holds files and is no backup"));
    EXPECT_THAT(refused.err, HasSubstr("--overwrite"));
    EXPECT_EQ(fs::file_size(mine / "Preset12.sysex"), 18u);
    EXPECT_FALSE(fs::exists(mine / "TonarchBackup.txt"));

    const CliResult written = Run({"backup", "mine", "--only", "presets", "--overwrite"});
    ASSERT_EQ(written.status, kCliOk) << written.err;
    EXPECT_TRUE(fs::exists(mine / "TonarchBackup.txt"));
    EXPECT_NE(fs::file_size(mine / "Preset12.sysex"), 18u);
    EXPECT_EQ(fs::file_size(mine / "notes.txt"), 4u);
}

TEST_F(CliBackupTest, WrongFoldersKindsAndOptionsAreUsageErrors) {
    // Missing, extra, "." and " .. " folder names, an unknown kind or an empty --only, --list with
    // a name or with --overwrite, options that restore does not take, and --only on another
    // command are all usage errors.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"backup"},
             {"backup", "a", "b"},
             {"backup", "."},
             {"backup", " .. "},
             {"backup", "x", "--only", "presets,voices"},
             {"backup", "x", "--only", ""},
             {"backup", "--list", "x"},
             {"backup", "--list", "--overwrite"},
             {"restore"},
             {"restore", "x", "--overwrite"},
             {"restore", "x", "--list"},
             {"preset", "get", "1", "x.syx", "--only", "presets"},
         }) {
        const CliResult result = Run(args);
        EXPECT_EQ(result.status, kCliUsage) << ::testing::PrintToString(args);
    }
    // A well-formed restore of a backup that does not exist fails the run instead of being a usage
    // error.
    const CliResult missing = Run({"restore", "nowhere"});
    EXPECT_EQ(missing.status, kCliFailed);
    EXPECT_THAT(missing.err, HasSubstr("no backup at"));
}

}  // namespace
}  // namespace tonarch
