// library: import a folder, find, dups, compare, diff, tag, and send against the built-in
// virtual module (ROMs 3 and 9).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "CliFixture.h"
#include "library/LibraryFixture.h"
#include "library/database/LibraryFile.h"
#include "support/LockedFolder.h"

namespace tonarch {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// The source folder holds a backup subfolder (a marker file and two preset dumps) and three loose
// files. mine.syx is expected to import as the Warm Pad sound seen again. odd.syx uses ROM 4,
// which the send test expects the module to lack.
class CliLibraryTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        fs::create_directories(Source() / "backup");
        // Only the marker file's presence is set up; its content is a single byte.
        Write(Source() / "backup" / "TonarchBackup.txt", {'x'});
        Write(Source() / "backup" / "Preset0.sysex", PresetFile("Pad:Warm Pad", {3, 0, 0, 0}, 0));
        Write(Source() / "backup" / "Preset1.sysex", PresetFile("Pad:Strings", {3, 9, 0, 0}, 1));
        Write(Source() / "mine.syx", PresetFile("My Pad", {3, 0, 0, 0}, 7));
        Write(Source() / "odd.syx", PresetFile("Lead:Odd ROM", {3, 4, 0, 0}, 2));
        // cut.syx holds only six bytes; the import is expected to name it in its output.
        Write(Source() / "cut.syx", {0xF0, 0x18, 0x0F, 0x10, 0x55, 0x10});
    }

    // Builds a named preset that uses the given ROM ids, dumps it as if from the given slot and
    // returns the bytes of a file. The ROM list is taken by value and moved on.
    static std::vector<std::uint8_t> PresetFile(const std::string& name, std::vector<int> roms,
                                                int slot) {
        return FileBytesOf(PresetDumpOf(NamedPreset(name, std::move(roms)), slot));
    }
    // Writes the bytes in binary mode, so no byte is changed on the way to the file.
    static void Write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    fs::path Source() const { return folder.Path() / "source"; }

    // The id of the only object find shows for text.
    std::string IdOf(const std::string& text) {
        const CliResult found = Run({"library", "find", text});
        EXPECT_EQ(Lines(found.out).size(), 1u) << found.out;
        return found.out.empty() ? "" : std::to_string(std::stoi(found.out));
    }
};

TEST_F(CliLibraryTest, ImportFindDupsAndCompare) {
    const CliResult imported = Run({"library", "import", Source().string(), "--json"});
    EXPECT_EQ(imported.status, kCliOk) << imported.err;
    // Five files give three new sounds and one seen again. The seen-again one is mine.syx, which
    // carries Warm Pad's sound.
    EXPECT_THAT(imported.out, HasSubstr("\"files\":5,\"new\":3,\"seenAgain\":1"));
    EXPECT_THAT(imported.out, HasSubstr("cut.syx"));

    const CliResult pads = Run({"library", "find", "pad"});
    EXPECT_EQ(pads.status, kCliOk);
    // Strings is listed before Warm Pad. The Warm Pad line carries both of its places, the backup
    // and mine.syx, on one line.
    const auto lines = Lines(pads.out);
    ASSERT_EQ(lines.size(), 2u) << pads.out;
    EXPECT_THAT(lines[0], HasSubstr("Pad:Strings"));
    EXPECT_THAT(lines[0], HasSubstr("ROMs 3,9"));
    EXPECT_THAT(lines[1], HasSubstr("Pad:Warm Pad"));
    EXPECT_THAT(lines[1], HasSubstr("preset  Pad"));
    EXPECT_THAT(lines[1], HasSubstr("backup"));
    EXPECT_THAT(lines[1], HasSubstr("mine.syx"));

    // Filters by ROM 9, which only Pad:Strings uses.
    const CliResult byRom = Run({"library", "find", "--rom", "9", "--json"});
    EXPECT_THAT(byRom.out, HasSubstr("\"name\":\"Pad:Strings\""));
    EXPECT_THAT(byRom.out, Not(HasSubstr("Warm")));

    const CliResult dups = Run({"library", "dups"});
    EXPECT_THAT(dups.out, HasSubstr("as My Pad"));

    // Without --all, compare lists only the parameters that differ, such as the instrument of
    // layer 2. With --all it lists LAYER_FILT_TYPE as well.
    const CliResult compared = Run({"library", "compare", IdOf("warm"), IdOf("strings")});
    EXPECT_EQ(compared.status, kCliOk) << compared.err;
    EXPECT_THAT(compared.out, HasSubstr("LAYER_INSTRUMENT"));
    EXPECT_THAT(compared.out, HasSubstr("layer 2"));
    EXPECT_THAT(compared.out, Not(HasSubstr("LAYER_FILT_TYPE")));
    const CliResult all = Run({"library", "compare", IdOf("warm"), IdOf("strings"), "--all"});
    EXPECT_THAT(all.out, HasSubstr("LAYER_FILT_TYPE"));

    // The tag is stored as "Live" and found as "live"; the test expects the tag search to ignore
    // case.
    EXPECT_EQ(Run({"library", "tag", IdOf("warm"), "Live", "--favourite"}).status, kCliOk);
    const CliResult tagged = Run({"library", "find", "--tag", "live", "--favourite"});
    EXPECT_THAT(tagged.out, HasSubstr("Pad:Warm Pad"));

    // An unknown id fails at run time. An unknown kind or an unknown library action is a usage
    // error.
    EXPECT_EQ(Run({"library", "compare", "999", "1"}).status, kCliFailed);
    EXPECT_EQ(Run({"library", "find", "--kind", "drum"}).status, kCliUsage);
    EXPECT_EQ(Run({"library", "shelve"}).status, kCliUsage);
}

TEST_F(CliLibraryTest, SendRefusesAPresetWhoseRomTheModuleLacksUnlessConfirmed) {
    ASSERT_EQ(Run({"library", "import", Source().string()}).status, kCliOk);
    const std::string odd = IdOf("odd rom");

    // The refusal names the missing ROM id 4 and points to --confirm.
    const CliResult refused = Run({"library", "send", odd});
    EXPECT_EQ(refused.status, kCliFailed);
    EXPECT_THAT(refused.err, HasSubstr("id 4"));
    EXPECT_THAT(refused.err, HasSubstr("--confirm"));

    const CliResult confirmed = Run({"library", "send", odd, "--confirm"});
    EXPECT_EQ(confirmed.status, kCliOk) << confirmed.err;
    EXPECT_THAT(confirmed.out, HasSubstr("sent Lead:Odd ROM to the edit buffer"));

    const std::string warm = IdOf("warm");
    // --to stores the preset in user slot 5; show then lists the module and that slot as a place
    // of the sound.
    const CliResult stored = Run({"library", "send", warm, "--to", "5"});
    EXPECT_EQ(stored.status, kCliOk) << stored.err;
    const CliResult shown = Run({"library", "show", warm});
    EXPECT_THAT(shown.out, HasSubstr("place: module"));
    EXPECT_THAT(shown.out, HasSubstr("slot 5"));
}

TEST_F(CliLibraryTest, DiffOfTwoBackups) {
    fs::create_directories(Source() / "later");
    Write(Source() / "later" / "Preset0.sysex", PresetFile("Pad:Warm Pad", {3, 0, 0, 0}, 0));
    Write(Source() / "later" / "Preset2.sysex", PresetFile("Bass:New", {3, 0, 0, 0}, 2));
    // Preset0 is the same in both backups and is left out. Preset1 exists only in the first backup
    // and Preset2 only in the second, so the JSON array holds one removed and one added entry, in
    // that order.
    const CliResult diff = Run({"library", "diff", (Source() / "backup").string(),
                                (Source() / "later").string(), "--json"});
    EXPECT_EQ(diff.status, kCliOk) << diff.err;
    EXPECT_EQ(diff.out,
              "[{\"change\":\"removed\",\"file\":\"Preset1.sysex\",\"before\":\"Pad:Strings\","
              "\"after\":\"\"},{\"change\":\"added\",\"file\":\"Preset2.sysex\",\"before\":\"\","
              "\"after\":\"Bass:New\"}]\n");
}

TEST_F(CliLibraryTest, ADiffNamesTheFilesItCannotCompare) {
    const std::vector<std::uint8_t> bankMap = {0xF0, 0x18, 0x0F, 0x10, 0x55, 0x16, 0x00, 0xF7};
    // The bank map is in both backups, under names that differ only in case. It is reported once,
    // under the first backup's name, as not compared.
    Write(Source() / "backup" / "BankMap.sysex", bankMap);
    fs::create_directories(Source() / "later");
    Write(Source() / "later" / "Preset0.sysex", PresetFile("Pad:Warm Pad", {3, 0, 0, 0}, 0));
    Write(Source() / "later" / "Preset1.sysex", PresetFile("Pad:Strings", {3, 9, 0, 0}, 1));
    Write(Source() / "later" / "bankmap.SYSEX", bankMap);
    const CliResult diff =
        Run({"library", "diff", (Source() / "backup").string(), (Source() / "later").string()});
    EXPECT_EQ(diff.status, kCliOk) << diff.err;
    EXPECT_EQ(diff.out,
              "not compared BankMap.sysex        a bank map, which the diff does not compare\n"
              "The backups hold the same objects.\n");
    const CliResult json = Run({"library", "diff", (Source() / "backup").string(),
                                (Source() / "later").string(), "--json"});
    EXPECT_THAT(json.out, HasSubstr("{\"change\":\"not compared\",\"file\":\"BankMap.sysex\","
                                    "\"before\":\"\",\"after\":\"\",\"reason\":\"a bank map"));
}

TEST_F(CliLibraryTest, FoldersThatCannotBeReadAreNamed) {
    // Both locked folders are made before the check; one sits in the import source and one in the
    // data folder.
    const LockedFolder importLocked(Source() / "locked");
    const LockedFolder dataLocked(folder.Path() / "data" / "locked");
    // If this user can still read the locked folder (for example a superuser), the test has
    // nothing to check.
    if (!importLocked.Locked()) {
        GTEST_SKIP() << "this user reads every folder";
    }
    const CliResult imported = Run({"library", "import", Source().string()});
    EXPECT_EQ(imported.status, kCliOk) << imported.err;
    // The import still succeeds with the readable files and adds one line naming the unreadable
    // folder.
    EXPECT_THAT(imported.out, HasSubstr("5 files: 3 new"));
    EXPECT_THAT(imported.out, HasSubstr("not imported: the folder " + importLocked.Path().string() +
                                        " cannot be read"));
    const CliResult json = Run({"library", "import", Source().string(), "--json"});
    EXPECT_THAT(json.out, HasSubstr("\"unreadable\":[\"the folder "));

    const CliResult list = Run({"backup", "--list"});
    EXPECT_EQ(list.status, kCliFailed);
    // Listing backups fails and names the locked folder inside the data folder.
    EXPECT_THAT(list.err, HasSubstr(dataLocked.Path().string() + " cannot be read"));
}

TEST_F(CliLibraryTest, TheModulesBackupIsImportedAndTwoBackupsOfItAreTheSame) {
    // Two backups of the same untouched module. They are named without a path, and the import
    // below finds them in the data folder.
    ASSERT_EQ(Run({"--virtual", "tiny32", "backup", "first", "--only", "presets,arps"}).status,
              kCliOk);
    ASSERT_EQ(Run({"--virtual", "tiny32", "backup", "second", "--only", "presets,arps"}).status,
              kCliOk);
    const CliResult diff = Run({"library", "diff", "first", "second"});
    EXPECT_EQ(diff.out, "The backups hold the same objects.\n");

    const CliResult first =
        Run({"library", "import", (folder.Path() / "data" / "first").string(), "--json"});
    EXPECT_EQ(first.status, kCliOk) << first.err;
    EXPECT_THAT(first.out, HasSubstr("\"skipped\":[]"));
    const CliResult second =
        Run({"library", "import", (folder.Path() / "data" / "second").string()});
    // The second backup holds the same sounds, so it adds no new ones.
    EXPECT_THAT(second.out, HasSubstr(" 0 new, "));

    // The place is the backup's folder name, so the arps are found under "second".
    const CliResult arps = Run({"library", "find", "--kind", "arp", "--place", "second"});
    EXPECT_FALSE(arps.out.empty());
    const CliResult presets = Run({"library", "find", "--kind", "preset", "--rom", "3"});
    EXPECT_FALSE(presets.out.empty()) << "the module's presets use its ROM";
}

TEST_F(CliLibraryTest, ABackupAgainstTheModuleNow) {
    ASSERT_EQ(Run({"--virtual", "tiny32", "backup", "first", "--only", "presets"}).status, kCliOk);
    // --module takes a fresh backup of the module and compares it with the one named.
    const CliResult same = Run({"--virtual", "tiny32", "library", "diff", "first", "--module"});
    EXPECT_EQ(same.status, kCliOk) << same.err;
    EXPECT_EQ(same.out, "The backups hold the same objects.\n");

    // Overwrites the backup's preset 0, so the module's preset 0 now differs from it.
    Write(folder.Path() / "data" / "first" / "Preset0.sysex",
          PresetFile("Pad:Mine", {3, 0, 0, 0}, 0));
    const CliResult changed =
        Run({"--virtual", "tiny32", "library", "diff", "first", "--module", "--json"});
    EXPECT_THAT(changed.out, HasSubstr("{\"change\":\"changed\",\"file\":\"Preset0.sysex\","
                                       "\"before\":\"Pad:Mine\""));
    // --module allows only one backup name. The module backup must not be left in the data folder.
    EXPECT_EQ(Run({"library", "diff", "first", "second", "--module"}).status, kCliUsage);
    EXPECT_FALSE(fs::exists(folder.Path() / "data" / ".first.module-now"));
}

TEST_F(CliLibraryTest, WhatARunMovesGoesIntoTheLibraryUnlessTurnedOff) {
    const std::string file = (folder.Path() / "five.syx").string();
    // --no-library moves the preset but records nothing, so find prints nothing.
    ASSERT_EQ(Run({"--no-library", "preset", "get", "0:005", file}).status, kCliOk);
    EXPECT_EQ(Run({"library", "find"}).out, "");

    ASSERT_EQ(Run({"preset", "get", "0:005", file}).status, kCliOk);
    // The built-in virtual module is a place of its own, not the configuration's module.
    const CliResult got = Run({"library", "find", "--json"});
    EXPECT_THAT(got.out,
                HasSubstr("\"kind\":\"module\",\"location\":\"Virtual Module\",\"slot\":5"));
    EXPECT_THAT(got.out, HasSubstr("\"romsInstalled\":\"3,9\""));

    // Uploading the same file to slot 7 adds a second module place to the same sound rather than a
    // new sound.
    ASSERT_EQ(Run({"preset", "put", file, "--to", "7"}).status, kCliOk);
    const CliResult five = Run({"library", "find", "--json", "--place", "Virtual Module"});
    EXPECT_THAT(five.out, HasSubstr("\"slot\":5"));
    EXPECT_THAT(five.out, HasSubstr("\"slot\":7")) << "the upload is a place of the same sound";
}

TEST_F(CliLibraryTest, AnArpOrATuningGoesOnlyToTheSlotNamedAndASetupOnlyWhenConfirmed) {
    ASSERT_EQ(Run({"arp", "get", "1", (folder.Path() / "a.syx").string()}).status, kCliOk);
    ASSERT_EQ(Run({"tuning", "get", "2", (folder.Path() / "t.syx").string()}).status, kCliOk);
    ASSERT_EQ(Run({"setup", "get", (folder.Path() / "s.syx").string()}).status, kCliOk);
    // Like IdOf, but found by kind; each kind was fetched once above, so exactly one line is
    // expected.
    auto idOfKind = [this](const char* kind) {
        const CliResult found = Run({"library", "find", "--kind", kind});
        EXPECT_EQ(Lines(found.out).size(), 1u) << found.out;
        return found.out.empty() ? std::string() : std::to_string(std::stoi(found.out));
    };
    // refusedWith and sentWith are appended after the id. An empty sent text matches any output,
    // so the second arp case checks only the status of its send.
    struct Case {
        const char* kind;
        std::vector<std::string> refusedWith;  // after the id
        const char* refusal;
        std::vector<std::string> sentWith;
        const char* sent;
    };
    const Case cases[] = {
        {"arp", {}, "an arp needs a user arp number: --to N", {"--to", "0"}, "to slot 0"},
        {"arp", {"--to", "edit"}, "an arp needs a user arp number: --to N", {"--to", "0"}, ""},
        {"tuning", {}, "a tuning needs a user tuning number: --to N", {"--to", "5"}, "to slot 5"},
        {"setup",
         {},
         "replaces the module's current setup: --confirm sends it",
         {"--confirm"},
         "as the current setup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Each kind is sent twice: first with arguments that must be refused with nothing on
        // stdout, then with ones that must succeed.
        const std::string id = idOfKind(c.kind);
        std::vector<std::string> refused = {"library", "send", id};
        refused.insert(refused.end(), c.refusedWith.begin(), c.refusedWith.end());
        const CliResult no = Run(refused);
        EXPECT_EQ(no.status, kCliFailed);
        EXPECT_THAT(no.err, HasSubstr(c.refusal));
        EXPECT_EQ(no.out, "");
        std::vector<std::string> sent = {"library", "send", id};
        sent.insert(sent.end(), c.sentWith.begin(), c.sentWith.end());
        const CliResult yes = Run(sent);
        EXPECT_EQ(yes.status, kCliOk) << yes.err;
        EXPECT_THAT(yes.out, HasSubstr(c.sent));
    }
}

TEST_F(CliLibraryTest, ALibraryOfANewerSchemaIsNeitherFilledNorSetAside) {
    // A library file whose user_version is set above what this program knows.
    const fs::path file = folder.Path() / "data" / "Library.sqlite";
    fs::create_directories(file.parent_path());
    {
        SqliteDatabase newer;
        ASSERT_TRUE(OpenLibraryFile(newer, file).ok);
        ASSERT_TRUE(newer.Execute("PRAGMA user_version = 999"));
    }
    // The transfer must still succeed even though the library cannot be used.
    const CliResult got = Run({"preset", "get", "0:005", (folder.Path() / "five.syx").string()});
    EXPECT_EQ(got.status, kCliOk) << "the transfer goes on without the library";
    const CliResult find = Run({"library", "find"});
    EXPECT_EQ(find.status, kCliFailed);
    EXPECT_THAT(find.err, HasSubstr("newer"));
    // Opened directly, without OpenLibraryFile, to count the rows: no sound may have been added to
    // the newer library.
    SqliteDatabase raw;
    ASSERT_TRUE(raw.Open(file));
    SqliteStatement rows(raw, "SELECT count(*) FROM sounds");
    ASSERT_TRUE(rows.Step() && rows.HasRow());
    EXPECT_EQ(rows.Integer(0), 0) << "a preset went into a library this program does not know";
    // The newer file must not be set aside as a damaged copy.
    EXPECT_FALSE(fs::exists(folder.Path() / "data" / "Library.damaged-1.sqlite"));
}

}  // namespace
}  // namespace tonarch
