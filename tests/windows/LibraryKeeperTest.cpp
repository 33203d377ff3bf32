// The editor's own transfers fill the library, as the option says, and a library that cannot be
// written never stops a transfer.
#include <gtest/gtest.h>

#include <fstream>

#include "library/LibraryQueries.h"
#include "library/database/LibraryFile.h"
#include "module/CapturedLog.h"
#include "module/EmulatorProteusFixture.h"
#include "services/GlobalConfigurations.h"
#include "support/ScratchFolder.h"
#include "windows/librarian/LibraryKeeper.h"

namespace tonarch {
namespace {

// Each test runs against an emulated module with the TinyArpProfile, connected and initialised
// before any keeper is made. TearDown turns FillLibrary back on because tests switch it off and
// the configuration outlives each test.
class LibraryKeeperTest : public EmulatorProteusTest {
protected:
    void SetUp() override {
        EmulatorProteusTest::SetUp();
        AddModule(emulator::TinyArpProfile());
        Connect();
        ASSERT_TRUE(proteus->IsInitialised());
    }
    void TearDown() override {
        GetConfigurations().SetBool(ConfigOption::FillLibrary, true);
        EmulatorProteusTest::TearDown();
    }

    // User preset 2 from the module, as Save As a SysEx file downloads it.
    bool DownloadUserPreset() {
        DumpList dump;
        // Returns whether the transfer succeeded, which the tests require even when the library
        // cannot be written.
        return proteus->Dumps().DownloadPreset(0x02, 0, 2, -1, false, dump);
    }

    // Reads back every sound an unfiltered search finds; a failed search counts as no sounds.
    std::vector<LibraryEntry> Entries() {
        SqliteDatabase db;
        EXPECT_TRUE(OpenLibraryFile(db, file).ok);
        std::vector<LibraryEntry> entries;
        for (const std::int64_t id : FindSounds(db, {}).value_or(std::vector<std::int64_t>{})) {
            entries.push_back(*LoadEntry(db, id));
        }
        return entries;
    }

    ScratchFolder scratch;
    std::filesystem::path file = scratch.Path() / "Library.sqlite";
    // Counts calls to the keeper's callback, one for each object put into the library.
    int added = 0;
};

TEST_F(LibraryKeeperTest, ADownloadGoesIntoTheLibraryAsASlotOfThisConfiguration) {
    // The keeper must exist before the download in order to see it, and its configuration name
    // becomes the place's location.
    LibraryKeeper keeper(*proteus, "Studio", file, [this] { ++added; });
    ASSERT_TRUE(DownloadUserPreset());
    const std::vector<LibraryEntry> entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(added, 1);
    ASSERT_EQ(entries[0].places.size(), 1u);
    const SoundPlace& place = entries[0].places[0];
    EXPECT_EQ(place.kind, "module");
    EXPECT_EQ(place.location, "Studio");
    EXPECT_EQ(place.slot, 2);
    EXPECT_EQ(place.deviceId, kDevice);
}

TEST_F(LibraryKeeperTest, WithTheOptionOffNothingGoesIntoTheLibraryFromTheNextObjectOn) {
    LibraryKeeper keeper(*proteus, "Studio", file, [this] { ++added; });
    // The option is switched off after the keeper is made, so it is read at each object rather
    // than once at construction.
    GetConfigurations().SetBool(ConfigOption::FillLibrary, false);
    ASSERT_TRUE(DownloadUserPreset());
    EXPECT_EQ(added, 0);
    EXPECT_FALSE(std::filesystem::exists(file)) << "the library was opened for nothing";
    GetConfigurations().SetBool(ConfigOption::FillLibrary, true);
    ASSERT_TRUE(DownloadUserPreset());
    EXPECT_EQ(Entries().size(), 1u);
}

TEST_F(LibraryKeeperTest, ALibraryThatCannotBeOpenedIsLoggedAndTheDownloadGoesOn) {
    // A file where the library's folder should be.
    std::ofstream(scratch.Path() / "taken") << "not a folder";
    LibraryKeeper keeper(*proteus, "Studio", scratch.Path() / "taken" / "Library.sqlite",
                         [this] { ++added; });
    CapturedLog log;
    EXPECT_TRUE(DownloadUserPreset());
    EXPECT_TRUE(DownloadUserPreset());
    EXPECT_EQ(added, 0);
    // Two downloads fail to fill the library, yet the failure is logged only once.
    EXPECT_EQ(log.Count("The library is not filled"), 1u) << "told once, not at every object";
    // The failure goes only to the log; no message reaches the user.
    EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(LibraryKeeperTest, ALibraryOfANewerSchemaIsLeftAlone) {
    {
        SqliteDatabase made;
        ASSERT_TRUE(OpenLibraryFile(made, file).ok);
        // user_version 999 marks the file as a newer schema. The enclosing block closes this
        // handle before the keeper opens the file.
        ASSERT_TRUE(made.Execute("PRAGMA user_version = 999"));
    }
    LibraryKeeper keeper(*proteus, "Studio", file, [this] { ++added; });
    CapturedLog log;
    EXPECT_TRUE(DownloadUserPreset());
    EXPECT_EQ(added, 0);
    EXPECT_EQ(log.Count("The library is not filled"), 1u);
    // The sounds table is counted straight through SQLite to show the keeper wrote nothing into
    // it.
    SqliteDatabase raw;
    ASSERT_TRUE(raw.Open(file));
    SqliteStatement count(raw, "SELECT count(*) FROM sounds");
    ASSERT_TRUE(count.Step() && count.HasRow());
    EXPECT_EQ(count.Integer(0), 0) << "a preset went into a library this program does not know";
}

}  // namespace
}  // namespace tonarch
