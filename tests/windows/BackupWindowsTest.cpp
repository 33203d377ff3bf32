// "Backup Module" and "Restore Backup" without windows: why a name is refused, the question
// before a backup is overwritten, switches the module cannot use, and backups listed by name.
#include <gtest/gtest.h>

#include <fstream>

#include "module/librarian/backup/KeptPutBack.h"
#include "platform/UserMessages.h"
#include "support/ScratchFolder.h"
#include "windows/backupmodule/BackupModulePresenter.h"
#include "windows/librarian/KeptCopiesNotice.h"
#include "windows/restorebackup/RestoreBackupPresenter.h"

namespace tonarch {
namespace {

namespace fs = std::filesystem;

// Writes the TonarchBackup.txt marker plus the named dump files. A folder with the marker is taken
// as a backup in these tests; folders without it, such as "not a backup" or one holding only
// notes.txt, are not.
void MakeBackup(const fs::path& folder, std::initializer_list<const char*> files) {
    fs::create_directories(folder);
    std::ofstream(folder / "TonarchBackup.txt") << "marker";
    for (const char* file : files) {
        std::ofstream(folder / file) << "dump";
    }
}

class BackupWindowsTest : public ::testing::Test {
protected:
    // User messages go to the scripted object, so questions get queued answers and every text
    // shown is recorded. TearDown clears the hook before the fixture's object is destroyed.
    void SetUp() override { SetUserMessages(&messages); }
    void TearDown() override { SetUserMessages(nullptr); }
    ScratchFolder scratch;
    ScriptedUserMessages messages;
};

TEST_F(BackupWindowsTest, OkWaitsForANameThatCanNameAFolderAndSaysWhy) {
    struct Case {
        const char* name;
        const char* problem;
    };
    // An empty problem means the name is accepted, and find("") returns 0 on any string, so the
    // second check also passes for a valid name.
    for (const Case& c :
         {Case{"", "Type a name"}, Case{"   ", "Type a name"}, Case{" .hidden", "begin with a dot"},
          Case{"..", "begin with a dot"}, Case{"a/b", "slash"}, Case{"a\\b", "slash"},
          Case{"a\tb", "control characters"}, Case{" Evening ", ""}}) {
        BackupModulePresenter dialog(scratch.Path(), 0x0F00);
        dialog.SetName(c.name);
        EXPECT_EQ(dialog.OkEnabled(), *c.problem == '\0') << c.name;
        EXPECT_NE(dialog.NameProblem().find(c.problem), std::string::npos) << c.name;
    }
}

TEST_F(BackupWindowsTest, OverAnOlderBackupNoKeepsTheDialogOpen) {
    // A folder with the marker already exists under this name, so Accept must ask first.
    MakeBackup(scratch.Path() / "Evening", {});
    BackupModulePresenter dialog(scratch.Path(), 0x0F00);
    dialog.SetName("Evening");
    messages.Answer(kButtonNo);
    // No keeps the dialog open; Yes accepts with the folder of that name. The new name "Morning"
    // names no folder, so it is accepted without a question, leaving two messages in all.
    EXPECT_FALSE(dialog.Accept());
    messages.Answer(kButtonYes);
    EXPECT_TRUE(dialog.Accept());
    EXPECT_EQ(dialog.Folder(), scratch.Path() / "Evening");
    dialog.SetName("Morning");
    EXPECT_TRUE(dialog.Accept());
    EXPECT_EQ(messages.Shown().size(), 2u);
}

TEST_F(BackupWindowsTest, IntoAFolderOfOtherFilesNoKeepsTheDialogOpenAndYesWritesIntoIt) {
    fs::create_directories(scratch.Path() / "Evening");
    std::ofstream(scratch.Path() / "Evening" / "notes.txt") << "mine";
    BackupModulePresenter dialog(scratch.Path(), 0x0F00);
    dialog.SetName("Evening");
    messages.Answer(kButtonNo);
    EXPECT_FALSE(dialog.Accept());
    messages.Answer(kButtonYes);
    EXPECT_TRUE(dialog.Accept());
    // After Yes over a folder of other files, the backup writes into any folder. A fresh name
    // falls back to an empty folder or a backup.
    EXPECT_EQ(dialog.Into(), ModuleBackup::Into::kAnyFolder);
    ASSERT_EQ(messages.Shown().size(), 2u);
    EXPECT_NE(messages.Shown()[0].text.find("holds files and is no backup"), std::string::npos);
    dialog.SetName("Morning");
    EXPECT_TRUE(dialog.Accept());
    EXPECT_EQ(dialog.Into(), ModuleBackup::Into::kEmptyOrBackup);
}

// What an interrupted backup or restore kept, as the editor names it at its start.
TEST_F(BackupWindowsTest, AtTheStartTheCopiesAnInterruptedRunLeftAreNamedWithTheirCommands) {
    const fs::path data = scratch.Path() / "data";
    // The data folder does not exist yet, and with nothing kept, no message appears.
    ShowKeptCopies(nullptr, data);
    EXPECT_TRUE(messages.Shown().empty());

    const std::vector<std::uint8_t> setupBytes{0xF0, 0x18, 0x0F, 0x00, 0x55, 0x1C, 0xF7};
    const std::vector<std::uint8_t> presetBytes{0xF0, 0x18, 0x0F, 0x00, 0x55, 0x10, 0xF7};
    const DumpList setup{MakeByteBlock(setupBytes)};
    const DumpList preset{MakeByteBlock(presetBytes)};
    fs::path left;
    {
        // Leaving this scope without a put-back leaves the kept folder behind, as an interrupted
        // run would.
        KeptPutBack interrupted;
        std::string error;
        ASSERT_TRUE(interrupted.Begin(data, 1'800'000'000, error)) << error;
        ASSERT_TRUE(
            interrupted.Write("the restore from /home/me/Tonarch/Evening", setup, preset, error))
            << error;
        left = interrupted.Folder();
    }  // the program ended before the put-back
    // A run still going is no interrupted one.
    KeptPutBack running;
    std::string error;
    ASSERT_TRUE(running.Begin(data, 1'800'000'000, error)) << error;
    ASSERT_TRUE(running.Write("the backup into /home/me/Tonarch/Night", setup, preset, error));
    // An earlier version kept one beside its backup.
    fs::create_directories(data / ".Old.partial");
    std::ofstream(data / ".Old.partial" / "PutBack.txt") << "The port was lost: put it back.\n";

    // One Ok is queued for the single notice, which gathers everything kept.
    messages.Answer(kButtonOk);
    ShowKeptCopies(nullptr, data);
    ASSERT_EQ(messages.Shown().size(), 1u);
    const std::string text = messages.Shown()[0].text;
    EXPECT_NE(text.find("from before the restore from /home/me/Tonarch/Evening"), std::string::npos)
        << text;
    // The notice spells out commands to put the kept setup and edit preset back from the files in
    // the left folder.
    EXPECT_NE(text.find("tonarch-cli setup put " + (left / "CurrentSetup.sysex").string() +
                        " --adopt-device-id"),
              std::string::npos)
        << text;
    EXPECT_NE(
        text.find("tonarch-cli preset put " + (left / "EditPreset.sysex").string() + " --to edit"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("The port was lost: put it back."), std::string::npos) << text;
    EXPECT_EQ(text.find("/home/me/Tonarch/Night"), std::string::npos) << text;
    // An empty list gives an empty notice, so there is nothing to show.
    EXPECT_EQ(KeptCopiesNotice({}), "");
}

TEST_F(BackupWindowsTest, ASwitchTheModuleCannotUseStaysOff) {
    // With 0x0100 only the switch at index 1 can turn on; setting index 0 has no effect.
    BackupModulePresenter dialog(scratch.Path(), 0x0100);  // presets only
    dialog.SetSwitch(0, true);
    dialog.SetSwitch(1, false);
    EXPECT_EQ(dialog.Kinds(), (BackupKinds{false, false, false, false, false}));
    dialog.SetSwitch(1, true);
    EXPECT_EQ(dialog.Kinds(), (BackupKinds{false, true, false, false, false}));
}

TEST_F(BackupWindowsTest, RestoreListsBackupsByNameAndSetsTheSwitchesFromTheChosenOne) {
    MakeBackup(scratch.Path() / "b-night", {"setup0.SYSEX"});
    // The backups are made out of order, to show the list is sorted by name.
    MakeBackup(scratch.Path() / "a-day", {"Preset0.sysex", "BankMap.sysex", "Arp0.sysex"});
    fs::create_directories(scratch.Path() / "not a backup");
    std::optional<RestoreBackupPresenter> dialog =
        RestoreBackupPresenter::Open(scratch.Path(), 0x0F80);
    ASSERT_TRUE(dialog.has_value());
    EXPECT_EQ(dialog->Backups(), (std::vector<std::string>{"a-day", "b-night"}));
    // The first backup by name is chosen on opening. Its Preset, BankMap and Arp files set the
    // second, third and fifth switches.
    EXPECT_EQ(dialog->Kinds(), (BackupKinds{false, true, true, false, true}));
    dialog->Choose(1);
    EXPECT_EQ(dialog->Folder(), scratch.Path() / "b-night");
    // The upper-case extension in "setup0.SYSEX" is still recognised, setting only the first
    // switch.
    EXPECT_EQ(dialog->Kinds(), (BackupKinds{true, false, false, false, false}));
    dialog->SetSwitch(3, true);  // enabled, though the backup holds no tunings
    EXPECT_TRUE(dialog->Kinds().tunings);
    // An index past the list is ignored, and the chosen backup stays at 1.
    dialog->Choose(7);
    EXPECT_EQ(dialog->Chosen(), 1u);
}

TEST_F(BackupWindowsTest, WithoutBackupsTheRestoreDialogDoesNotOpen) {
    messages.Answer(kButtonOk);
    // With no marked folder, Open shows one message and returns no dialog.
    EXPECT_FALSE(RestoreBackupPresenter::Open(scratch.Path(), 0x0F80).has_value());
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, "No backups were found to restore");
}

}  // namespace
}  // namespace tonarch
