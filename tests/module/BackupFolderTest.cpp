// Backup names, the hidden folder a backup is written into, the marker's bytes, the support
// information and the dialogs' logic: everything of backups that needs no module.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "catalogue/parameters/ModuleCapabilities.h"
#include "module/files/BackupFolder.h"
#include "module/librarian/backup/BackupDialogs.h"
#include "module/librarian/backup/KeptPutBack.h"
#include "module/librarian/backup/SupportInformation.h"
#include "platform/UserMessages.h"
#include "platform/text/TextCodec.h"
#include "support/LockedFolder.h"
#include "support/ScratchFolder.h"

namespace tonarch {
namespace {

namespace fs = std::filesystem;

// Binary mode writes the bytes as given, with no newline translation.
void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(BackupNameTest, TrimsAndRefusesNamesThatLeaveTheDataFolder) {
    struct Case {
        const char* typed;
        std::optional<std::string> name;
    };
    // Expected results: blanks and tabs around a name are trimmed, then names that are empty,
    // start with a dot, or hold a separator or control character are refused; a dot at the end is
    // allowed.
    const Case cases[] = {
        {"nightly", "nightly"},
        {"  Before gig \t", "Before gig"},
        {"2026-12-13", "2026-12-13"},
        {"dotted.name.", "dotted.name."},
        {"..hidden..", std::nullopt},
        {" .hidden", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {".", std::nullopt},
        {" .. ", std::nullopt},
        {"a/b", std::nullopt},
        {"../elsewhere", std::nullopt},
        {"back\\slash", std::nullopt},
        {"tab\tinside", std::nullopt},
        {"line\nbreak", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckedBackupName(c.typed), c.name) << '"' << c.typed << '"';
    }
    // The explicit length keeps the NUL inside the string, where a plain literal would end at it.
    EXPECT_EQ(CheckedBackupName(std::string("nul\0byte", 8)), std::nullopt);
    EXPECT_EQ(CheckedBackupName("del\x7F"), std::nullopt);
}

class BackupFolderTest : public ::testing::Test {
protected:
    // Each file's content is its own name, so a test can tell which file survived by reading it;
    // returns the folder so calls can be chained.
    fs::path Make(const fs::path& folder, std::initializer_list<const char*> files) {
        fs::create_directories(folder);
        for (const char* file : files) {
            WriteText(folder / file, file);
        }
        return folder;
    }
    // Sorted because the order of directory iteration is unspecified.
    static std::vector<std::string> Names(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    ScratchFolder scratch;
};

TEST_F(BackupFolderTest, FilesAreFoundWithoutRegardToCase) {
    const fs::path folder = Make(scratch.Path() / "b", {"setup0.sysex", "BANKMAP.SYSEX"});
    // The match ignores case and returns the name as it is spelled on disk; a folder of a matching
    // name and a missing parent both give nullopt.
    EXPECT_EQ(FindFileIgnoringCase(folder, "Setup0.sysex"), folder / "setup0.sysex");
    EXPECT_EQ(FindFileIgnoringCase(folder, "BankMap.sysex"), folder / "BANKMAP.SYSEX");
    EXPECT_EQ(FindFileIgnoringCase(folder, "Preset0.sysex"), std::nullopt);
    fs::create_directory(folder / "Arp0.sysex");  // a folder is no file
    EXPECT_EQ(FindFileIgnoringCase(folder, "arp0.sysex"), std::nullopt);
    EXPECT_EQ(FindFileIgnoringCase(scratch.Path() / "missing", "x"), std::nullopt);
}

TEST_F(BackupFolderTest, OnlyVisibleFoldersWithTheMarkerAreBackups) {
    // Backups are the visible folders that hold the marker file, spelled in any case; the hidden
    // partial folder, a folder without the marker and a top-level marker file are all left out.
    Make(scratch.Path() / "nightly", {"TonarchBackup.txt", "Setup0.sysex"});
    Make(scratch.Path() / "copied", {"tonarchbackup.TXT"});
    Make(scratch.Path() / "unfinished", {"Setup0.sysex"});
    Make(scratch.Path() / ".nightly.partial", {"TonarchBackup.txt"});
    WriteText(scratch.Path() / "TonarchBackup.txt", "a file, not a folder");
    std::vector<std::string> found = ListBackups(scratch.Path());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"copied", "nightly"}));
    EXPECT_TRUE(ListBackups(scratch.Path() / "missing").empty());
}

TEST_F(BackupFolderTest, AnUnfinishedBackupLeavesNothingAndAnOlderOneWhole) {
    const fs::path target = Make(scratch.Path() / "nightly", {"TonarchBackup.txt", "Old.sysex"});
    {
        // Begin makes a hidden sibling named .name.partial; destroying the object without Commit
        // removes it and leaves the older backup as it was.
        PartialBackupFolder partial(target);
        std::string error;
        ASSERT_TRUE(partial.Begin(error)) << error;
        EXPECT_EQ(partial.Path(), scratch.Path() / ".nightly.partial");
        WriteText(partial.Path() / "Setup0.sysex", "new");
    }  // never committed
    EXPECT_FALSE(fs::exists(scratch.Path() / ".nightly.partial"));
    EXPECT_EQ(Names(target), (std::vector<std::string>{"Old.sysex", "TonarchBackup.txt"}));
}

TEST_F(BackupFolderTest, ACompleteBackupReplacesAnOlderOneWholeButNotTheUsersFiles) {
    const fs::path target = Make(scratch.Path() / "nightly",
                                 {"TonarchBackup.txt", "Preset5.sysex", "notes.txt", "Old.sysex"});
    fs::create_directory(target / "pictures");
    PartialBackupFolder partial(target / "");  // a closing separator names the same folder
    std::string error;
    ASSERT_TRUE(partial.Begin(error)) << error;
    Make(partial.Path(), {"Setup0.sysex", "TonarchBackup.txt"});
    // Commit removes the older backup's own files, known by name, and keeps the rest:
    // Preset5.sysex is a backup file name and goes, while Old.sysex is not one and stays with the
    // user's files.
    ASSERT_TRUE(partial.Commit(error)) << error;
    // The older backup's own files go with it; what the user put there stays.
    EXPECT_EQ(Names(target),
              (std::vector<std::string>{"Old.sysex", "Setup0.sysex", "TonarchBackup.txt",
                                        "notes.txt", "pictures"}));
    EXPECT_EQ(ReadText(target / "notes.txt"), "notes.txt");
    // No partial folder is left beside the target.
    EXPECT_EQ(Names(scratch.Path()), (std::vector<std::string>{"nightly"}));
}

TEST_F(BackupFolderTest, BackupFileNamesAndFoldersOfOtherFiles) {
    // A backup file name is a known kind followed by digits and .sysex, or the bank map or the
    // marker, spelled in any case; a missing number, an extra prefix or another extension does not
    // match.
    const std::pair<const char*, bool> names[] = {
        {"Setup0.sysex", true},        {"setup63.SYSEX", true},     {"Preset511.sysex", true},
        {"Arp0.sysex", true},          {"Tuning11.sysex", true},    {"BankMap.sysex", true},
        {"bankmap.SYSEX", true},       {"TonarchBackup.txt", true}, {"Preset.sysex", false},
        {"12.sysex", false},           {"Preset12.syx", false},     {"MyPreset12.sysex", false},
        {"Preset12.sysex.bak", false}, {"notes.txt", false},        {"", false},
    };
    for (const auto& [name, own] : names) {
        EXPECT_EQ(IsBackupFileName(name), own) << name;
    }
    // True only for an existing folder that holds files and no marker; missing paths, empty
    // folders, backups and plain files all give false.
    EXPECT_FALSE(HoldsFilesButNoBackup(scratch.Path() / "missing"));
    EXPECT_FALSE(HoldsFilesButNoBackup(Make(scratch.Path() / "empty", {})));
    EXPECT_FALSE(HoldsFilesButNoBackup(Make(scratch.Path() / "backup", {"TonarchBackup.txt"})));
    EXPECT_TRUE(HoldsFilesButNoBackup(Make(scratch.Path() / "mine", {"Preset12.sysex"})));
    WriteText(scratch.Path() / "file", "a file");
    EXPECT_FALSE(HoldsFilesButNoBackup(scratch.Path() / "file"));
}

TEST_F(BackupFolderTest, AFolderThatIsNoBackupKeepsItsOtherFiles) {
    const fs::path target =
        Make(scratch.Path() / "mine", {"notes.txt", "setup0.sysex", "Setup1.sysex.bak"});
    PartialBackupFolder partial(target);
    std::string error;
    ASSERT_TRUE(partial.Begin(error)) << error;
    Make(partial.Path(), {"Setup0.sysex", "TonarchBackup.txt"});
    ASSERT_TRUE(partial.Commit(error)) << error;
    // The file of the same name in another case would have been restored instead.
    EXPECT_EQ(Names(target), (std::vector<std::string>{"Setup0.sysex", "Setup1.sysex.bak",
                                                       "TonarchBackup.txt", "notes.txt"}));
    // The new Setup0.sysex took the place of setup0.sysex, whose name matches ignoring case;
    // Setup1.sysex.bak is no backup name and stays.
    EXPECT_EQ(ReadText(target / "Setup0.sysex"), "Setup0.sysex");
    EXPECT_FALSE(fs::exists(partial.Path()));
}

TEST_F(BackupFolderTest, ANewBackupIsMovedIntoPlaceAndAFileInTheWayStopsIt) {
    // A target whose parent folders do not exist yet is still committed.
    PartialBackupFolder fresh(scratch.Path() / "deep" / "new");
    std::string error;
    ASSERT_TRUE(fresh.Begin(error)) << error;
    Make(fresh.Path(), {"TonarchBackup.txt"});
    ASSERT_TRUE(fresh.Commit(error)) << error;
    EXPECT_TRUE(HoldsBackupMarker(scratch.Path() / "deep" / "new"));

    WriteText(scratch.Path() / "file", "in the way");
    // A plain file at the target lets Begin succeed but makes Commit fail, and the file is left
    // unchanged.
    PartialBackupFolder blocked(scratch.Path() / "file");
    ASSERT_TRUE(blocked.Begin(error)) << error;
    EXPECT_FALSE(blocked.Commit(error));
    EXPECT_EQ(ReadText(scratch.Path() / "file"), "in the way");
}

TEST(KeptPutBackTest, EachRunHasAFolderOfItsOwnWhoseCommandsCanBePastedAsTheyStand) {
    ScratchFolder scratch;
    const fs::path data = scratch.Path() / "My Data";
    const std::vector<std::uint8_t> bytes{0xF0, 0x18, 0x0F, 0x00, 0x55, 0x10, 0xF7};
    const DumpList preset{MakeByteBlock(bytes)};
    fs::path empty;
    KeptPutBack kept;
    std::string error;
    {
        KeptPutBack nothing;
        // Both runs begin at the same time, so the second gets the first one's folder name
        // followed by -2, inside Kept under the data folder.
        ASSERT_TRUE(kept.Begin(data, 1'800'000'000, error)) << error;
        ASSERT_TRUE(nothing.Begin(data, 1'800'000'000, error)) << error;
        EXPECT_EQ(kept.Folder().parent_path(), data / "Kept");
        EXPECT_EQ(nothing.Folder().string(), kept.Folder().string() + "-2");
        ASSERT_TRUE(nothing.Write("the restore from /b", {}, {}, error)) << error;
        empty = nothing.Folder();
    }
    EXPECT_FALSE(fs::exists(empty)) << "nothing to keep";

    // Only an edit preset is given, so only EditPreset.sysex is written; the summary names the run
    // and gives a command that puts the file back.
    ASSERT_TRUE(kept.Write("the backup into /b", {}, preset, error)) << error;
    EXPECT_TRUE(fs::exists(kept.Folder() / "EditPreset.sysex"));
    EXPECT_FALSE(fs::exists(kept.Folder() / "CurrentSetup.sysex"));
    const std::string summary = kept.Summary();
    EXPECT_EQ(summary.rfind("The module's edit preset from before the backup into /b (", 0), 0u)
        << summary;
    EXPECT_NE(summary.find("is kept in " + kept.Folder().string() +
                           ": put it back with tonarch-cli preset put '" +
                           (kept.Folder() / "EditPreset.sysex").string() +
                           "' --to edit, then remove that folder."),
              std::string::npos)
        << summary;
    // NoteIn reads the note back from the folder on disk.
    EXPECT_EQ(KeptPutBack::NoteIn(kept.Folder()), summary);
    // After SetFailure the note gains a sentence saying the run ended without putting the data
    // back, with the reason given.
    kept.SetFailure("the module no longer answers");
    EXPECT_EQ(KeptPutBack::NoteIn(kept.Folder()),
              summary +
                  " The backup into /b ended without putting them back: the module no "
                  "longer answers.");
    // Remove deletes this run's folder and leaves Kept empty.
    EXPECT_TRUE(kept.Remove());
    EXPECT_TRUE(fs::is_empty(data / "Kept"));
}

TEST(BackupMarkerTest, IsUtf16LittleEndianAfterItsMarkWithLineFeedsOnly) {
    // The marker is a byte-order mark followed by UTF-16LE text, and the CR LF inside the module
    // info becomes a plain LF.
    const std::string bytes = BackupMarkerBytes("Studio Rack", "Sunday, December 13, 2026",
                                                "07:05:09 AM", "Module Info:\r\nsecond line\n");
    const std::string expected =
        std::string("\xFF\xFE", 2) + Utf8ToUtf16Le(
                                         "Tonarch Backup from Configuration Studio Rack\n"
                                         "Backup Made Sunday, December 13, 2026 07:05:09 AM\n\n"
                                         "Module Info:\nsecond line\n");
    EXPECT_EQ(bytes, expected);
    // The first six bytes are the mark, then T and o, each followed by a zero byte.
    EXPECT_EQ(bytes.substr(0, 6), std::string("\xFF\xFET\0o\0", 6));
}

TEST(BackupMarkerTest, DateAndTimeHaveTheirLongForms) {
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 11;
    local.tm_mday = 13;
    local.tm_hour = 19;
    local.tm_min = 5;
    local.tm_sec = 9;
    local.tm_isdst = -1;
    // mktime reads the fields as local time; tm_mon counts from 0, so 11 is the twelfth month, and
    // tm_isdst -1 lets the library decide on daylight time.
    const std::time_t when = std::mktime(&local);
    EXPECT_EQ(LongDateText(when), "Sunday, December 13, 2026");
    EXPECT_EQ(TimeOfDayText(when), "19:05:09 PM");
}

TEST(SupportInformationTest, DescribesTheModuleRomsOptionsAndDevices) {
    SupportFacts facts;
    facts.moduleName = "XL-7";
    facts.revision = "2.00";
    facts.simms = {{.id = 3,
                    .presets = 512,
                    .instruments = 1024,
                    .arps = 300,
                    .demos = 8,
                    .setups = 0,
                    .riffs = 128},
                   {.id = 0, .presets = 512, .arps = 100, .setups = 64}};
    facts.romNames = {"Audity", "User"};
    facts.configurationValues = "Configurations\r\n==============\r\n";
    facts.outputs = {{.name = "Out A"},
                     {.name = "Synth",
                      .manufacturer = 1,
                      .product = 0x66,
                      .driverVersion = 0x0502,
                      .technology = 7,
                      .voices = 32,
                      .notes = 64,
                      .channelMask = 0xFFFF,
                      .support = 0xF}};
    facts.inputs = {{.name = "In A", .support = 0x2}};
    // SIMM names come from romNames by position, so id 3 is printed as Audity. Counts print in a
    // fixed order, fields left unset print as 0, and CR LF becomes LF. A driver version of 0x0502
    // prints as 5.2, high byte first. Outputs list their support bits as words, while inputs print
    // them in hex.
    EXPECT_EQ(SupportInformationText(facts),
              "Module Info:\nModule Emu XL-7, OS Version 2.00\n"
              "SIMM Data:\n"
              "SIMM Audity (0x3)\n\tNum Presets 512\n\tNum Instruments 1024\n\tNum Demos 8\n"
              "\tNum Setups 0\n\tNum Riffs 128\n\tNum Arps 300\n"
              "SIMM User (0x0)\n\tNum Presets 512\n\tNum Instruments 0\n\tNum Demos 0\n"
              "\tNum Setups 64\n\tNum Riffs 0\n\tNum Arps 100\n"
              "\n"
              "Software Information\n====================\nTonarch Version 1.42\n\n"
              "Configurations\n==============\n\n"
              "MIDI Information\n===============\n"
              "Output Device: Out A, Manufacturer: 0x0, Product:0x0, Version:0.0, "
              "Technology:Unknown Technology, Voices:0, Notes:0, Chan. Mask:0x0, Support:\n"
              "Output Device: Synth, Manufacturer: 0x1, Product:0x66, Version:5.2, "
              "Technology:Software synthesizer, Voices:32, Notes:64, Chan. Mask:0xffff, "
              "Support:MIDICAPS_CACHE MIDICAPS_LRVOLUME MIDICAPS_STREAM MIDICAPS_VOLUME \n"
              "Input Device: In A, Manufacturer: 0x0, Product:0x0, Version:0.0, Support:0x2\n");
}

TEST(SupportInformationTest, TechnologyAndSupportWords) {
    const std::pair<std::uint32_t, const char*> technologies[] = {
        {0, "Unknown Technology"},
        {1, "MIDI hardware port"},
        {2, "Synthesizer"},
        {3, "Square wave synthesizer"},
        {4, "FM synthesizer"},
        {5, "Microsoft MIDI mapper"},
        {6, "Hardware wavetable synthesizer"},
        {7, "Software synthesizer"},
        {8, "Unknown Technology"},
    };
    for (const auto& [number, word] : technologies) {
        EXPECT_EQ(MidiTechnologyWord(number), word) << number;
    }
    // Support bits print as words, each followed by a space, highest bit first: 0x9 gives STREAM
    // then VOLUME, and 0x6 gives CACHE then LRVOLUME.
    EXPECT_EQ(MidiSupportWords(0), "");
    EXPECT_EQ(MidiSupportWords(1), "MIDICAPS_VOLUME ");
    EXPECT_EQ(MidiSupportWords(0x9), "MIDICAPS_STREAM MIDICAPS_VOLUME ");
    EXPECT_EQ(MidiSupportWords(0x6), "MIDICAPS_CACHE MIDICAPS_LRVOLUME ");
}

class BackupDialogsTest : public BackupFolderTest {
protected:
    // Message boxes go to messages, which answers with the queued buttons and records what was
    // shown; TearDown unhooks it so later tests are not affected.
    void SetUp() override { SetUserMessages(&messages); }
    void TearDown() override { SetUserMessages(nullptr); }

    // Each switch as an (enabled, on) pair, in kind order.
    static std::vector<std::pair<bool, bool>> States(const BackupSwitches& switches) {
        std::vector<std::pair<bool, bool>> states;
        for (const BackupSwitch& kind : switches.kinds) {
            states.emplace_back(kind.enabled, kind.on);
        }
        return states;
    }

    ScriptedUserMessages messages;
};

TEST_F(BackupDialogsTest, BackupSwitchesFollowTheCapabilities) {
    using Expected = std::vector<std::pair<bool, bool>>;
    const std::uint32_t everything = kCapabilitySetupDumps | kCapabilityPresetDumps |
                                     kCapabilityArps | kCapabilityTuningDumps |
                                     kCapabilityBankMapDumps;
    // All capabilities enable and turn on all five switches, while without arps the third is
    // disabled and off. Chosen lists which kinds are on, so presets alone give only the second.
    EXPECT_EQ(States(BackupDialogSwitches(everything)), Expected(5, {true, true}));
    EXPECT_EQ(States(BackupDialogSwitches(everything & ~kCapabilityArps)),
              (Expected{{true, true}, {true, true}, {false, false}, {true, true}, {true, true}}));
    EXPECT_EQ(BackupDialogSwitches(kCapabilityPresetDumps).Chosen(),
              (BackupKinds{false, true, false, false, false}));
}

TEST_F(BackupDialogsTest, AnExistingBackupIsOverwrittenOnlyWhenTheUserSaysSo) {
    Make(scratch.Path() / "nightly", {"TonarchBackup.txt"});
    Make(scratch.Path() / "plain", {"notes.txt"});

    // The typed name is trimmed and joined to the data folder, and a new folder closes the dialog
    // with no question asked.
    const BackupDialogAnswer fresh = AcceptBackupDialog(scratch.Path(), " new ");
    EXPECT_TRUE(fresh.closes);
    EXPECT_EQ(fresh.folder, scratch.Path() / "new");
    EXPECT_EQ(fresh.into, ModuleBackup::Into::kEmptyOrBackup);
    EXPECT_TRUE(messages.Shown().empty());

    // Answer queues the reply for the next box: No keeps the dialog open and chooses nothing, Yes
    // chooses the existing backup.
    messages.Answer(kButtonNo);
    const BackupDialogAnswer kept = AcceptBackupDialog(scratch.Path(), "nightly");
    EXPECT_FALSE(kept.closes);
    EXPECT_EQ(kept.folder, std::nullopt);
    messages.Answer(kButtonYes);
    EXPECT_EQ(AcceptBackupDialog(scratch.Path(), "nightly").folder, scratch.Path() / "nightly");
    ASSERT_EQ(messages.Shown().size(), 2u);
    EXPECT_EQ(messages.Shown()[0].text,
              "A backup already exists at this location. Do you want to overwrite it?");
    EXPECT_EQ(messages.Shown()[0].type & kMessageBoxButtonsMask, kMessageBoxYesNo);

    // A name that CheckedBackupName refuses keeps the dialog open.
    EXPECT_FALSE(AcceptBackupDialog(scratch.Path(), "../up").closes);
}

TEST_F(BackupDialogsTest, AFolderOfOtherFilesIsWrittenIntoOnlyWhenTheUserSaysSo) {
    Make(scratch.Path() / "plain", {"notes.txt"});
    messages.Answer(kButtonNo);
    // A folder of other files asks a different question; on Yes the backup is written with
    // kAnyFolder, and accepting touches none of the files.
    const BackupDialogAnswer kept = AcceptBackupDialog(scratch.Path(), "plain");
    EXPECT_FALSE(kept.closes);
    EXPECT_EQ(kept.folder, std::nullopt);
    messages.Answer(kButtonYes);
    const BackupDialogAnswer agreed = AcceptBackupDialog(scratch.Path(), "plain");
    EXPECT_TRUE(agreed.closes);
    EXPECT_EQ(agreed.folder, scratch.Path() / "plain");
    EXPECT_EQ(agreed.into, ModuleBackup::Into::kAnyFolder);
    ASSERT_EQ(messages.Shown().size(), 2u);
    EXPECT_EQ(messages.Shown()[0].text,
              "The folder " + (scratch.Path() / "plain").string() +
                  " holds files and is no backup. Write the backup into it? Files of the same "
                  "names as the backup's are replaced; the others stay.");
    EXPECT_EQ(messages.Shown()[0].type & kMessageBoxButtonsMask, kMessageBoxYesNo);
    EXPECT_EQ(ReadText(scratch.Path() / "plain" / "notes.txt"), "notes.txt");
}

TEST_F(BackupDialogsTest, RestoreOffersBackupsAndSwitchesForTheFilesTheyHold) {
    messages.Answer(kButtonOk);
    EXPECT_EQ(RestoreDialogChoices(scratch.Path()), std::nullopt);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, "No backups were found to restore");

    const fs::path backup =
        Make(scratch.Path() / "nightly",
             {"TonarchBackup.txt", "setup0.sysex", "Preset0.sysex", "ARP0.SYSEX", "bankmap.sysex"});
    EXPECT_EQ(RestoreDialogChoices(scratch.Path()), std::vector<std::string>{"nightly"});
    const std::uint32_t withoutTuningsOrArps =
        kCapabilitySetupDumps | kCapabilityPresetDumps | kCapabilityBankMapDumps;
    // A switch needs both the capability and the kind's file in the backup: tunings stay off
    // because no Tuning file is there, and arps turn on only once their capability is given.
    EXPECT_EQ(RestoreDialogSwitches(withoutTuningsOrArps, backup).Chosen(),
              (BackupKinds{true, true, false, false, true}));
    EXPECT_EQ(RestoreDialogSwitches(withoutTuningsOrArps | kCapabilityArps | kCapabilityTuningDumps,
                                    backup)
                  .Chosen(),
              (BackupKinds{true, true, true, false, true}));
}

TEST_F(BackupDialogsTest, AFolderThatCannotBeReadIsSaidSoAndNeverTakenForAnEmptyOne) {
    Make(scratch.Path() / "nightly", {"TonarchBackup.txt", "Setup0.sysex"});
    const LockedFolder locked(scratch.Path() / "locked");
    // The test skips when the folder could not be locked against this user.
    if (!locked.Locked()) {
        GTEST_SKIP() << "this user reads every folder";
    }
    std::string unreadable;
    // An unreadable folder fills in the reason through the out-parameter instead of passing for
    // empty.
    EXPECT_EQ(FindFileIgnoringCase(locked.Path(), "Setup0.sysex", &unreadable), std::nullopt);
    EXPECT_EQ(unreadable,
              "the folder " + locked.Path().string() + " cannot be read: Permission denied");
    unreadable.clear();
    // Listing goes on past the locked folder, returning the readable backup and noting the locked
    // one.
    EXPECT_EQ(ListBackups(scratch.Path(), &unreadable), std::vector<std::string>{"nightly"});
    EXPECT_NE(unreadable.find("locked cannot be read"), std::string::npos) << unreadable;

    // The restore dialog says so instead of "no backups" and offers nothing of a locked backup.
    messages.Answer(kButtonOk);
    // Both dialogs show a box saying the folder cannot be read, and every switch comes back off.
    EXPECT_EQ(RestoreDialogChoices(locked.Path()), std::nullopt);
    messages.Answer(kButtonOk);
    EXPECT_EQ(RestoreDialogSwitches(kCapabilitySetupDumps, locked.Path()).Chosen(),
              (BackupKinds{false, false, false, false, false}));
    ASSERT_EQ(messages.Shown().size(), 2u);
    for (const auto& box : messages.Shown()) {
        EXPECT_NE(box.text.find("cannot be read"), std::string::npos) << box.text;
    }
}

}  // namespace
}  // namespace tonarch
