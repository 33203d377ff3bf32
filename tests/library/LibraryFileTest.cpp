// Opening the library's file: a damaged one set aside, an older schema copied before it changes.
#include <gmock/gmock.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "library/LibraryQueries.h"
#include "library/database/LibraryFile.h"
#include "support/ScratchFolder.h"

namespace tonarch {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The file begins with the text an SQLite database begins with but is filler after it, so it
// cannot be used; it should be renamed to Library.damaged-1.sqlite, one notice given, and a new
// empty library built in its place.
TEST(LibraryFileTest, ADamagedFileIsSetAsideWithAMessageAndANewOneBuilt) {
    ScratchFolder folder;
    const fs::path file = folder.Path() / "Library.sqlite";
    {
        std::ofstream out(file, std::ios::binary);
        out << "SQLite format 3" << std::string(200, '\x5A');
    }
    SqliteDatabase db;
    const LibraryOpening opening = OpenLibraryFile(db, file);
    ASSERT_TRUE(opening.ok) << opening.error;
    ASSERT_EQ(opening.notices.size(), 1u);
    EXPECT_THAT(opening.notices[0], HasSubstr("damaged"));
    EXPECT_TRUE(fs::exists(folder.Path() / "Library.damaged-1.sqlite"));
    // No sounds: the library in use is the newly built one, with nothing taken over from the
    // damaged file.
    EXPECT_EQ(CountSounds(db), 0);
}

TEST(LibraryFileTest, AnOlderSchemaIsCopiedAsideBeforeItIsMigrated) {
    ScratchFolder folder;
    const fs::path file = folder.Path() / "Library.sqlite";
    // The first migration creates a table and a row; finding that row after the second migration
    // shows the data was carried through it.
    const LibraryMigration first = {1,
                                    "CREATE TABLE kept(value TEXT); "
                                    "INSERT INTO kept VALUES('before');"};
    const LibraryMigration second = {2, "ALTER TABLE kept ADD COLUMN added INTEGER;"};
    const LibraryMigration both[] = {first, second};
    {
        SqliteDatabase db;
        // A span of one offers only migration 1, so the new file ends at version 1 and, there
        // being no earlier file, nothing is copied.
        const LibraryOpening opening = OpenLibraryFile(db, file, std::span(both, 1));
        ASSERT_TRUE(opening.ok) << opening.error;
        EXPECT_TRUE(opening.notices.empty()) << "a new file needs no copy";
    }
    SqliteDatabase db;
    // With both migrations the file at version 1 is first copied aside as
    // Library.before-v2.sqlite, then migration 2 runs.
    const LibraryOpening opening = OpenLibraryFile(db, file, both);
    ASSERT_TRUE(opening.ok) << opening.error;
    ASSERT_EQ(opening.notices.size(), 1u);
    const fs::path copy = folder.Path() / "Library.before-v2.sqlite";
    EXPECT_TRUE(fs::exists(copy));
    // Selecting the added column fails unless migration 2 ran, and the value 'before' shows the
    // old row was kept.
    SqliteStatement added(db, "SELECT value, added FROM kept");
    ASSERT_TRUE(added.Step() && added.HasRow());
    EXPECT_EQ(added.Text(0), "before");

    SqliteDatabase old;
    ASSERT_TRUE(old.Open(copy));
    SqliteStatement version(old, "PRAGMA user_version");
    ASSERT_TRUE(version.Step() && version.HasRow());
    // The copy still reports version 1, so it was taken before the migration changed the file.
    EXPECT_EQ(version.Integer(0), 1);

    // A program that knows only the first schema leaves the newer file alone.
    SqliteDatabase older;
    // Offered migration 1 only, the file is now at version 2, beyond what this opener knows, so it
    // is refused.
    const LibraryOpening refused = OpenLibraryFile(older, file, std::span(both, 1));
    EXPECT_FALSE(refused.ok);
    EXPECT_THAT(refused.error, HasSubstr("newer"));
}

// Reads a whole file as bytes, so a test can show a file was not changed at all.
std::vector<char> BytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Unlike the first test these bytes do not begin with the SQLite header text, and they are still
// treated as damage and set aside.
TEST(LibraryFileTest, GarbageIsDamageAndIsSetAside) {
    ScratchFolder folder;
    const fs::path file = folder.Path() / "Library.sqlite";
    {
        std::ofstream out(file, std::ios::binary);
        for (int i = 0; i < 4096; ++i) {
            out.put(static_cast<char>((i * 37 + 11) & 0xFF));
        }
    }
    SqliteDatabase db;
    const LibraryOpening opening = OpenLibraryFile(db, file);
    ASSERT_TRUE(opening.ok) << opening.error;
    EXPECT_TRUE(fs::exists(folder.Path() / "Library.damaged-1.sqlite"));
    EXPECT_EQ(CountSounds(db), 0);
}

// A library that is whole but cannot be used now is left exactly as it is: nothing renamed,
// nothing written, the connection closed so that nothing can write into it later.
class LibraryLeftAloneTest : public ::testing::Test {
protected:
    // Every refusal must hold all of these at once: failure, no notice, the connection closed, no
    // damaged copy, the same bytes as before, and wording that says the file is kept.
    void ExpectLeftAlone(const LibraryOpening& opening, const SqliteDatabase& db,
                         const std::vector<char>& before) {
        EXPECT_FALSE(opening.ok);
        EXPECT_TRUE(opening.notices.empty());
        EXPECT_FALSE(db.IsOpen());
        EXPECT_FALSE(fs::exists(folder.Path() / "Library.damaged-1.sqlite"));
        EXPECT_EQ(BytesOf(file), before);
        EXPECT_THAT(opening.error, HasSubstr("it is left as it is"));
    }

    ScratchFolder folder;
    const fs::path file = folder.Path() / "Library.sqlite";
};

TEST_F(LibraryLeftAloneTest, ANewerSchema) {
    {
        // As a newer program may have left it: its own journal mode, a version above ours.
        SqliteDatabase newer;
        // The file is made directly rather than through OpenLibraryFile, with a schema version of
        // 999 so the opener sees it as newer.
        ASSERT_TRUE(newer.Open(file));
        ASSERT_TRUE(
            newer.Execute("CREATE TABLE sounds(id INTEGER PRIMARY KEY); "
                          "PRAGMA user_version = 999;"));
    }
    const std::vector<char> before = BytesOf(file);
    SqliteDatabase db;
    const LibraryOpening opening = OpenLibraryFile(db, file);
    ExpectLeftAlone(opening, db, before);
    EXPECT_THAT(opening.error, HasSubstr("newer"));
    // A -wal file beside the library would mean the opener had switched it to write-ahead
    // journaling, which is itself a write.
    EXPECT_FALSE(fs::exists(file.string() + "-wal")) << "the journal mode was changed";
}

TEST_F(LibraryLeftAloneTest, ALibraryAnotherProgramHolds) {
    {
        SqliteDatabase made;
        ASSERT_TRUE(OpenLibraryFile(made, file).ok);
    }
    SqliteDatabase holder;
    // The holder stays open for the rest of the test, so its exclusive lock is held while
    // OpenLibraryFile runs.
    ASSERT_TRUE(holder.Open(file));
    // In write-ahead mode only the exclusive locking mode keeps readers out.
    ASSERT_TRUE(
        holder.Execute("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; "
                       "CREATE TABLE held(x); COMMIT;"));
    const std::vector<char> before = BytesOf(file);
    SqliteDatabase db;
    // With no busy wait the opener meets the held lock at once instead of retrying.
    db.SetBusyWait(0);
    const LibraryOpening opening = OpenLibraryFile(db, file);
    ExpectLeftAlone(opening, db, before);
    EXPECT_THAT(opening.error, HasSubstr("in use by another program"));
}

TEST_F(LibraryLeftAloneTest, AFileThatCannotBeRead) {
    {
        SqliteDatabase made;
        ASSERT_TRUE(OpenLibraryFile(made, file).ok);
    }
    const std::vector<char> before = BytesOf(file);
    // With no permissions left, a user who can still read the file cannot show this case, so the
    // test is skipped.
    fs::permissions(file, fs::perms::none);
    if (std::ifstream(file).good()) {
        GTEST_SKIP() << "this user reads every file";
    }
    SqliteDatabase db;
    const LibraryOpening opening = OpenLibraryFile(db, file);
    // Permissions are restored before the checks so that BytesOf can read the file and the scratch
    // folder can be removed.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    ExpectLeftAlone(opening, db, before);
    EXPECT_THAT(opening.error, HasSubstr("cannot be used"));
}

}  // namespace
}  // namespace tonarch
