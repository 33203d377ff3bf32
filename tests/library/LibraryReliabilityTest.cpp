// A failure of the disk between any two statements of an import: what was stored stays, and no
// object is left without its name or place.
#include <gmock/gmock.h>

#include "ImportFixture.h"

namespace tonarch {
namespace {

std::int64_t Count(SqliteDatabase& db, const char* sql) {
    SqliteStatement count(db, sql);
    return count.Step() && count.HasRow() ? count.Integer(0) : -1;
}

// The objects missing a name, a place or their entry in the name index.
std::int64_t HalfWritten(SqliteDatabase& db) {
    return Count(db,
                 "SELECT count(*) FROM sounds s WHERE NOT EXISTS "
                 "(SELECT 1 FROM names WHERE sound = s.id) OR NOT EXISTS "
                 "(SELECT 1 FROM places WHERE sound = s.id)") +
           std::abs(Count(db, "SELECT count(*) FROM names") -
                    Count(db, "SELECT count(*) FROM names_search"));
}

TEST_F(ImportTest, AFaultBetweenStatementsLosesNothingStoredAndLeavesNoHalfEntry) {
    // What was there before the import.
    SoundRecord kept = *ReadSound(MessagesOf(PresetDumpOf(NamedPreset("Keys:Kept"), 5)));
    ASSERT_TRUE(library.Add(kept, {"file", "/kept.syx", -1, "", -1, "", kNow}));

    int statements = 0;
    db.SetStepGate([&statements] {
        ++statements;
        return true;
    });
    ASSERT_TRUE(ImportFolder(library, Source(), kNow).ok);
    const int clean = statements;
    const std::int64_t placesAfterClean = Count(db, "SELECT count(*) FROM places");

    for (int failAt = 1; failAt <= clean; ++failAt) {
        SCOPED_TRACE(failAt);
        ScratchFolder scratch;
        SqliteDatabase faulty;
        ASSERT_TRUE(OpenLibraryFile(faulty, scratch.Path() / "Library.sqlite").ok);
        Library faultyLibrary(faulty);
        ASSERT_TRUE(faultyLibrary.Add(kept, {"file", "/kept.syx", -1, "", -1, "", kNow}));
        int step = 0;
        faulty.SetStepGate([&step, failAt] { return ++step != failAt; });
        const ImportReport report = ImportFolder(faultyLibrary, Source(), kNow);
        EXPECT_FALSE(report.ok);
        EXPECT_THAT(report.error, ::testing::HasSubstr("injected"));
        faulty.SetStepGate({});
        EXPECT_EQ(HalfWritten(faulty), 0);
        EXPECT_EQ(FindSounds(faulty,
                             [] {
                                 LibrarySearch search;
                                 search.text = "kept";
                                 return search;
                             }())
                      ->size(),
                  1u);
        // Run again, the import ends as one without the fault.
        EXPECT_TRUE(ImportFolder(faultyLibrary, Source(), kNow).ok);
        EXPECT_EQ(Count(faulty, "SELECT count(*) FROM places"), placesAfterClean);
        EXPECT_EQ(CountSounds(faulty), CountSounds(db));
    }
}

}  // namespace
}  // namespace tonarch
