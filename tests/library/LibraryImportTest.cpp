// Importing a folder tree, and what the searches find in it afterwards.
#include <gmock/gmock.h>

#include <functional>

#include "ImportFixture.h"
#include "support/LockedFolder.h"

namespace tonarch {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

// Starts from a LibrarySearch with default fields and lets set fill in only what a case needs, so
// each search can be written as one expression in a table of cases.
LibrarySearch With(const std::function<void(LibrarySearch&)>& set) {
    LibrarySearch search;
    set(search);
    return search;
}

TEST_F(ImportTest, TakesBackupsAndLooseFilesAndNamesWhatItSkips) {
    const ImportReport report = ImportFolder(library, Source(), kNow);
    EXPECT_TRUE(report.ok) << report.error;
    // The fixture writes nine files; seven of them are counted as looked at.
    EXPECT_EQ(report.files, 7);
    // Four new sounds: the backup's two, Lead:Saw and the second Bass:Deep; mine.syx holds the
    // backup's first preset under another name, so it is the one seen again.
    EXPECT_EQ(report.newSounds, 4);
    EXPECT_EQ(report.seenAgain, 1);
    // The skipped list is checked by position: the bank map first, then the cut-short file.
    ASSERT_EQ(report.skipped.size(), 2u);
    EXPECT_THAT(report.skipped[0].file, HasSubstr("BankMap.sysex"));
    EXPECT_THAT(report.skipped[0].reason, HasSubstr("no whole preset"));
    EXPECT_THAT(report.skipped[1].file, HasSubstr("broken.syx"));
    EXPECT_THAT(report.skipped[1].reason, HasSubstr("damaged"));

    const auto pad = FindSounds(db, With([](LibrarySearch& s) { s.text = "warm"; }));
    ASSERT_TRUE(pad && pad->size() == 1);
    const auto entry = LoadEntry(db, pad->front());
    ASSERT_TRUE(entry);
    // Both names the sound was met under are kept, in the order met: the backup's first, then the
    // loose file's.
    EXPECT_THAT(entry->names, ElementsAre("Pad:Warm Pad", "My Pad"));
    ASSERT_EQ(entry->places.size(), 2u);
    EXPECT_EQ(entry->places[0].kind, "backup");
    EXPECT_EQ(entry->places[0].slot, 0);
    EXPECT_EQ(entry->places[1].kind, "file");
    EXPECT_THAT(entry->places[1].location, HasSubstr("mine.syx"));
    // Only the first layer of the default NamedPreset names a ROM, so the sound needs ROM 2 alone.
    EXPECT_EQ(entry->roms, (std::vector<std::int32_t>{2}));

    // A second import of the same tree adds nothing.
    const ImportReport again = ImportFolder(library, Source(), kNow);
    // Importing the same files again finds every sound already stored and does not record the same
    // place twice, so the sound keeps two places.
    EXPECT_EQ(again.newSounds, 0);
    EXPECT_EQ(CountSounds(db), 4);
    EXPECT_EQ(LoadEntry(db, pad->front())->places.size(), 2u);
}

TEST_F(ImportTest, AFolderThatCannotBeReadIsNamedAndTheOthersAreImported) {
    const LockedFolder locked(Source() / "loose" / "locked");
    // When the folder can still be read, nothing about an unreadable folder can be shown and the
    // test is skipped.
    if (!locked.Locked()) {
        GTEST_SKIP() << "this user reads every folder";
    }
    const ImportReport report = ImportFolder(library, Source(), kNow);
    EXPECT_TRUE(report.ok) << report.error;
    // One unreadable folder does not stop the import: the same seven files are counted and the
    // folder is reported by name.
    EXPECT_EQ(report.files, 7) << "every other file was looked at";
    ASSERT_EQ(report.unreadableFolders.size(), 1u);
    EXPECT_THAT(report.unreadableFolders[0], HasSubstr("locked cannot be read"));
}

TEST_F(ImportTest, SearchesByNameKindCategoryRomTagFavouriteAndPlace) {
    ASSERT_TRUE(ImportFolder(library, Source(), kNow).ok);
    const auto lead = FindSounds(db, With([](LibrarySearch& s) { s.text = "saw"; }));
    ASSERT_TRUE(lead && lead->size() == 1);
    // Lead:Saw is tagged and made a favourite so that the tag and favourite cases each have one
    // sound to find.
    ASSERT_TRUE(library.SetTag(lead->front(), "Live", true));
    ASSERT_TRUE(library.SetFavourite(lead->front(), true));

    struct Case {
        const char* what;
        LibrarySearch search;
        std::vector<std::string> names;
    };
    // EXPECT_EQ compares order as well, and each expected list of two names is written in
    // alphabetical order.
    const Case cases[] = {
        {"a piece of a name in another case",
         With([](LibrarySearch& s) { s.text = "PAD"; }),
         {"Pad:Warm Pad"}},
        {"a name it was seen under later",
         With([](LibrarySearch& s) { s.text = "my p"; }),
         {"Pad:Warm Pad"}},
        {"a short piece, looked for in every name",
         With([](LibrarySearch& s) { s.text = "ad"; }),
         {"Lead:Saw", "Pad:Warm Pad"}},
        {"a piece that is an operator of the query language",
         With([](LibrarySearch& s) { s.text = "\"or"; }),
         {}},
        {"the category",
         With([](LibrarySearch& s) { s.category = "bass"; }),
         {"Bass:Deep", "Bass:Deep"}},
        {"the kind", With([](LibrarySearch& s) { s.kind = SoundKind::kArp; }), {}},
        {"a ROM needed", With([](LibrarySearch& s) { s.rom = 4; }), {"Lead:Saw"}},
        {"a tag in another case", With([](LibrarySearch& s) { s.tag = "live"; }), {"Lead:Saw"}},
        {"favourites", With([](LibrarySearch& s) { s.favouritesOnly = true; }), {"Lead:Saw"}},
        {"a place", With([](LibrarySearch& s) { s.place = "friends"; }), {"Bass:Deep", "Lead:Saw"}},
        {"two conditions at once",
         With([](LibrarySearch& s) {
             // Text alone would find both Bass:Deep sounds; adding ROM 3 keeps only
             // OtherBass.syx's.
             s.text = "deep";
             s.rom = 3;
         }),
         {"Bass:Deep"}},
    };
    // SCOPED_TRACE labels any failure with the case's description, since all cases share one
    // assertion.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Names(FindSounds(db, c.search)), c.names);
    }
}

TEST_F(ImportTest, DuplicatesAndNamesSharedBySeveralSounds) {
    ASSERT_TRUE(ImportFolder(library, Source(), kNow).ok);
    // Only the warm pad counts as a duplicate, being found in the backup and again in mine.syx.
    EXPECT_THAT(Names(DuplicateSounds(db)), ElementsAre("Pad:Warm Pad"));
    const auto shared = SharedNames(db);
    ASSERT_TRUE(shared);
    ASSERT_EQ(shared->size(), 1u);
    // Bass:Deep is the only name shared: the backup's sound and OtherBass.syx's differ in their
    // layer ROM, 2 against 3.
    EXPECT_EQ(shared->front().name, "Bass:Deep");
    EXPECT_EQ(shared->front().sounds.size(), 2u);
    EXPECT_THAT(Names(shared->front().sounds), UnorderedElementsAre("Bass:Deep", "Bass:Deep"));
}

}  // namespace
}  // namespace tonarch
