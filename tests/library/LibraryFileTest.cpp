// Opening the library's file: a damaged one set aside, an older schema copied before it changes.
#include <gmock/gmock.h>

#include <fstream>

#include "library/LibraryFile.h"
#include "library/LibraryQueries.h"
#include "support/ScratchFolder.h"

namespace tonarch {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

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
    EXPECT_EQ(CountSounds(db), 0);
}

TEST(LibraryFileTest, AnOlderSchemaIsCopiedAsideBeforeItIsMigrated) {
    ScratchFolder folder;
    const fs::path file = folder.Path() / "Library.sqlite";
    const LibraryMigration first = {1,
                                    "CREATE TABLE kept(value TEXT); "
                                    "INSERT INTO kept VALUES('before');"};
    const LibraryMigration second = {2, "ALTER TABLE kept ADD COLUMN added INTEGER;"};
    const LibraryMigration both[] = {first, second};
    {
        SqliteDatabase db;
        const LibraryOpening opening = OpenLibraryFile(db, file, std::span(both, 1));
        ASSERT_TRUE(opening.ok) << opening.error;
        EXPECT_TRUE(opening.notices.empty()) << "a new file needs no copy";
    }
    SqliteDatabase db;
    const LibraryOpening opening = OpenLibraryFile(db, file, both);
    ASSERT_TRUE(opening.ok) << opening.error;
    ASSERT_EQ(opening.notices.size(), 1u);
    const fs::path copy = folder.Path() / "Library.before-v2.sqlite";
    EXPECT_TRUE(fs::exists(copy));
    SqliteStatement added(db, "SELECT value, added FROM kept");
    ASSERT_TRUE(added.Step() && added.HasRow());
    EXPECT_EQ(added.Text(0), "before");

    SqliteDatabase old;
    ASSERT_TRUE(old.Open(copy));
    SqliteStatement version(old, "PRAGMA user_version");
    ASSERT_TRUE(version.Step() && version.HasRow());
    EXPECT_EQ(version.Integer(0), 1);

    // A program that knows only the first schema leaves the newer file alone.
    SqliteDatabase older;
    const LibraryOpening refused = OpenLibraryFile(older, file, std::span(both, 1));
    EXPECT_FALSE(refused.ok);
    EXPECT_THAT(refused.error, HasSubstr("newer"));
}

}  // namespace
}  // namespace tonarch
