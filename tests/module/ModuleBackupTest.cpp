// Backup and restore of the user memory over fake links: what one module's backup gives another,
// and what a failed run leaves behind.
#include <gtest/gtest.h>

#include <filesystem>

#include "FakeModuleLink.h"
#include "midi/MidiDevices.h"
#include "module/files/BackupFolder.h"
#include "module/librarian/backup/ModuleBackup.h"
#include "platform/UserMessages.h"
#include "protocol/ProteusProtocol.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"

namespace tonarch {
namespace module_backup_test {

// One module behind a fake link, with the backup that drives its parts.
struct BackedUpModule {
    LinkedParts parts;
    ModuleBackup backup{parts.link,
                        parts.data,
                        GetMidiDevices(),
                        {parts.dumps, parts.otherDumps, parts.commands,
                         [this](std::int32_t index, const std::string& name) {
                             parts.link.StoreSetupName(index, name);
                         }}};
};

class ModuleBackupTest : public ::testing::Test {
protected:
    ModuleBackupTest() {
        SetUserMessages(&boxes);
        environment.Set("TONARCH_DATA_DIR", (scratch.Path() / "data").string());
    }
    ~ModuleBackupTest() override { SetUserMessages(nullptr); }

    std::filesystem::path Folder() const { return scratch.Path() / "backup"; }

    ScriptedUserMessages boxes;
    ScratchFolder scratch;
    ScopedEnvironment environment;
    BackedUpModule source;
};

TEST_F(ModuleBackupTest, AnotherModuleRestoredFromTheBackupHoldsTheSameUserMemory) {
    emulator::ModuleModel& model = source.parts.Model();
    ASSERT_TRUE(model.StorePreset(1, *model.PresetAt(3, 2)));
    emulator::TuningTable tuning = model.TuningAt(4);
    tuning.fraction[60] = 1234;
    ASSERT_TRUE(model.StoreTuning(4, tuning));
    ASSERT_TRUE(model.CopySetup({-1, 5}));
    ASSERT_TRUE(source.backup.BackupModule(Folder(), true, BackupKinds{}));
    EXPECT_TRUE(std::filesystem::exists(Folder() / std::string(kBackupMarkerName)));

    BackedUpModule target;
    emulator::ModuleModel& restored = target.parts.Model();
    const emulator::PresetData editBuffer = restored.EditBuffer();
    ASSERT_TRUE(target.backup.BackupModule(Folder(), false, BackupKinds{}))
        << target.backup.StopWarning();
    const int userPresets = model.Profile().UserPresets();
    for (int preset = 0; preset < userPresets; ++preset) {
        EXPECT_EQ(restored.PresetAt(kUserBank, preset), model.PresetAt(kUserBank, preset))
            << "preset " << preset;
    }
    for (int arp = 0; arp < model.Profile().UserArps(); ++arp) {
        EXPECT_EQ(restored.ArpAt(kUserBank, arp), model.ArpAt(kUserBank, arp)) << "arp " << arp;
    }
    EXPECT_EQ(restored.TuningAt(4).fraction, tuning.fraction);
    EXPECT_EQ(restored.StoredSetup(5), model.StoredSetup(5));
    EXPECT_EQ(restored.Banks(), model.Banks());
    // The module plays what it played before.
    EXPECT_EQ(restored.EditBuffer(), editBuffer);
    EXPECT_TRUE(target.backup.StoppedAt().empty());
}

// The arp downloads fail after the setups and presets were read: no backup is left, the run says
// where it stopped, and the current setup the setup copies changed is the one from before.
TEST_F(ModuleBackupTest, AFailedDownloadLeavesNoBackupAndPutsTheCurrentSetupBack) {
    emulator::ModuleModel& model = source.parts.Model();
    ASSERT_TRUE(model.CopySetup({-1, 5}));
    const emulator::SetupState before = model.CurrentSetup();
    source.parts.link.engine.SetRetries(0);
    source.parts.link.faults.FailRequests(
        {.command = ProteusCommand::kArpDumpRequest, .count = 100});

    EXPECT_FALSE(source.backup.BackupModule(Folder(), true, BackupKinds{}));
    EXPECT_EQ(source.backup.StoppedAt(), "Arp 0");
    EXPECT_FALSE(source.backup.StopReason().empty());
    EXPECT_FALSE(std::filesystem::exists(Folder()));
    EXPECT_EQ(model.CurrentSetup(), before);
}

// Cancel after k objects: the run stops before object k with the reason "cancelled", is asked
// no more, and the module's current setup and edit buffer are as they were, though a backup loads
// each stored setup into the current one and a restore writes them. A cancelled backup leaves
// no folder; a cancelled restore has written only the objects before k.
TEST_F(ModuleBackupTest, CancelStopsBetweenObjectsAndPutsTheSetupBack) {
    emulator::ModuleModel& model = source.parts.Model();
    ASSERT_TRUE(source.backup.BackupModule(Folder(), true, BackupKinds{}));
    emulator::SetupState setup = model.CurrentSetup();
    setup.SetName("On Stage");
    model.SetCurrentSetup(setup);
    const emulator::PresetData editBuffer = model.EditBuffer();
    const struct {
        bool isBackup;
        int k;
        const char* stoppedAt;
    } cases[] = {{true, 3, "Setup 3"}, {false, 66, "Preset 2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stoppedAt);
        const std::filesystem::path folder = c.isBackup ? scratch.Path() / "other" : Folder();
        int asked = 0;
        source.backup.SetCancelCheck([&asked, &c] { return ++asked > c.k; });
        EXPECT_FALSE(source.backup.BackupModule(folder, c.isBackup, BackupKinds{}));
        source.backup.SetCancelCheck(nullptr);
        EXPECT_EQ(source.backup.StoppedAt(), c.stoppedAt);
        EXPECT_EQ(source.backup.StopReason(), ModuleBackup::kCancelled);
        EXPECT_EQ(asked, c.k + 1);
        EXPECT_TRUE(source.backup.PutBackNotice().empty());
        EXPECT_EQ(model.CurrentSetup(), setup);
        EXPECT_EQ(model.EditBuffer(), editBuffer);
        EXPECT_EQ(std::filesystem::exists(folder), !c.isBackup);
    }
}

TEST_F(ModuleBackupTest, NothingRunsWithoutAUsableModuleOrFromSomethingThatIsNoFolder) {
    source.parts.link.usable = false;
    EXPECT_FALSE(source.backup.BackupModule(Folder(), true, BackupKinds{}));
    EXPECT_EQ(source.backup.StoppedAt(), "the start");
    EXPECT_TRUE(source.parts.link.sent.empty());

    source.parts.link.usable = true;
    EXPECT_FALSE(source.backup.BackupModule(scratch.Path() / "none", false, BackupKinds{}));
    EXPECT_EQ(source.backup.StoppedAt(), "the folder");
    EXPECT_TRUE(source.parts.link.sent.empty());
}

}  // namespace module_backup_test
}  // namespace tonarch
