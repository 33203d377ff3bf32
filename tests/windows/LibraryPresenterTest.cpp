// The library window without pixels against the virtual module (ROMs 3 and 9): the search and
// its filters, the details with the ROM check, the buttons' rules, and Audition, Send To and
// Compare with the questions they ask.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "LibraryWindowFixture.h"
#include "library/remap/FileRemap.h"
#include "library/sounds/SoundRecord.h"
#include "windows/library/LibraryPresenter.h"

namespace tonarch {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;

// Each test gets a fresh presenter over the fixture's database and module. The recording hooks are
// set before Reload fills the table.
class LibraryPresenterTest : public LibraryWindowFixture {
protected:
    void SetUp() override {
        LibraryWindowFixture::SetUp();
        presenter = std::make_unique<LibraryPresenter>(db, *proteus);
        presenter->SetHooks(hooks);
        presenter->Reload();
    }
    void TearDown() override {
        // The presenter is destroyed first, while the database and module it was built on still
        // exist.
        presenter.reset();
        LibraryWindowFixture::TearDown();
    }

    // Returns names in the table's current order, which is what the filter cases compare against.
    std::vector<std::string> Shown() const {
        std::vector<std::string> names;
        for (int row = 0; row < presenter->RowCount(); ++row) {
            names.push_back(presenter->Cell(row, LibraryPresenter::kName));
        }
        return names;
    }
    // A name not in the table gives RowCount, one past the last row.
    int RowOf(const std::string& name) const {
        const auto names = Shown();
        return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
    }
    // The first choice that holds piece.
    static int IndexOf(const std::vector<std::string>& choices, const std::string& piece) {
        return static_cast<int>(
            std::find_if(choices.begin(), choices.end(),
                         [&](const std::string& c) { return c.find(piece) != std::string::npos; }) -
            choices.begin());
    }
    // Questions from both confirm and askText land here. The answer, slotChosen and typed fields
    // are what those hooks give back.
    std::vector<std::string> questions;
    bool answer = false;
    std::optional<int> slotChosen;
    std::vector<std::string> told;
    std::optional<LibraryComparison> compared;
    // The rowsChanged, selectionChanged and chooseRom hooks are left empty. One test installs its
    // own chooseRom on a copy of these hooks.
    LibraryWindowHooks hooks{
        .rowsChanged = {},
        .selectionChanged = {},
        .confirm =
            [this](const std::string& question) {
                questions.push_back(question);
                return answer;
            },
        .chooseSlot = [this](const std::string&,
                             const std::vector<std::string>&) { return slotChosen; },
        .showComparison = [this](const LibraryComparison& comparison) { compared = comparison; },
        .tell = [this](const std::string& message) { told.push_back(message); },
        .askText = [this](const std::string& question) -> std::optional<std::string> {
            questions.push_back(question);
            return typed;
        },
        .chooseRom = {},
    };
    std::optional<std::string> typed;
    std::unique_ptr<LibraryPresenter> presenter;
};

TEST_F(LibraryPresenterTest, TheSearchAndFiltersNarrowTheTable) {
    struct Case {
        const char* text;
        const char* category;
        const char* rom;
        const char* tag;
        std::vector<std::string> shown;
    };
    // Each case sets all three filters and the text, with index 0 meaning any, so no choice
    // carries over from the previous case. For example, "my pad" finds the warm pad through its
    // second name, My Pad.
    const Case cases[] = {
        {"",
         nullptr,
         nullptr,
         nullptr,
         {"Bass:Deep", "Lead:Odd ROM", "Pad:Strings", "Pad:Warm Pad"}},
        // Any case, inside the category, and through a second name.
        {"PAD", nullptr, nullptr, nullptr, {"Pad:Strings", "Pad:Warm Pad"}},
        {"my pad", nullptr, nullptr, nullptr, {"Pad:Warm Pad"}},
        {"", "Pad", nullptr, nullptr, {"Pad:Strings", "Pad:Warm Pad"}},
        {"", nullptr, "(id 9)", nullptr, {"Bass:Deep", "Pad:Strings"}},
        {"", nullptr, nullptr, "Live", {"Pad:Strings"}},
        {"warm", nullptr, nullptr, "Live", {}},
        {"zither", nullptr, nullptr, nullptr, {}},
    };
    // The three filters are set first and the text last, then the table is read once per case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        presenter->SetCategory(c.category ? IndexOf(presenter->CategoryChoices(), c.category) : 0);
        presenter->SetRom(c.rom ? IndexOf(presenter->RomChoices(), c.rom) : 0);
        presenter->SetTag(c.tag ? IndexOf(presenter->TagChoices(), c.tag) : 0);
        presenter->SetSearchText(c.text);
        EXPECT_THAT(Shown(), ElementsAreArray(c.shown));
    }
    presenter->SetSearchText("");
    presenter->SetTag(0);
    presenter->SetKind(2);  // arps: none here
    EXPECT_EQ(presenter->RowCount(), 0);
    // The count text gives the rows shown out of all objects: none of the four in the library.
    EXPECT_EQ(presenter->CountText(), "0 of 4 objects");
}

TEST_F(LibraryPresenterTest, TheRowsShowTheRomsByNameAndThePlaces) {
    const int row = RowOf("Pad:Warm Pad");
    EXPECT_EQ(presenter->Cell(row, LibraryPresenter::kCategory), "Pad");
    EXPECT_EQ(presenter->Cell(row, LibraryPresenter::kRoms), "Audity (id 3)");
    // Warm Pad has two places; the details below list one of them as backup slot 4.
    EXPECT_EQ(presenter->Cell(row, LibraryPresenter::kPlaces), "2");
    EXPECT_EQ(presenter->Cell(row, LibraryPresenter::kLastSeen), "2026-12-14 08:00:00");
}

TEST_F(LibraryPresenterTest, TheDetailsNameTheRomTheModuleLacksAsAWarning) {
    // Lead:Odd ROM needs Composer (id 4), which the module lacks. The check names only the missing
    // ROM, not ROM 3, which the module has.
    presenter->Select({RowOf("Lead:Odd ROM")});
    LibraryDetails details = presenter->Details();
    EXPECT_TRUE(details.romWarning);
    EXPECT_THAT(details.romCheck, HasSubstr("lacks Composer (id 4)"));
    EXPECT_THAT(details.romCheck, Not(HasSubstr("id 3")));

    presenter->Select({RowOf("Pad:Warm Pad")});
    details = presenter->Details();
    EXPECT_FALSE(details.romWarning);
    // Warm Pad's second name and its backup place appear in the detail lines, and with no tags the
    // tag line reads none.
    EXPECT_THAT(details.romCheck, HasSubstr("has every ROM"));
    EXPECT_THAT(details.lines, testing::Contains(HasSubstr("Also seen as: Pad:Warm Pad, My Pad")));
    EXPECT_THAT(details.lines, testing::Contains(HasSubstr("backup /backups/Evening, slot 4")));
    EXPECT_THAT(details.lines, testing::Contains("Tags: none"));

    presenter->Select({RowOf("Pad:Strings")});
    EXPECT_THAT(presenter->Details().lines, testing::Contains("Tags: Live"));
}

TEST_F(LibraryPresenterTest, TheButtonsFollowTheRowsChosen) {
    struct Case {
        std::vector<std::string> chosen;
        bool audition;
        bool compare;
    };
    // Audition and Send To need exactly one row, and Compare exactly two; no rows or three rows
    // enable nothing.
    const Case cases[] = {
        {{}, false, false},
        {{"Pad:Strings"}, true, false},
        {{"Pad:Strings", "Pad:Warm Pad"}, false, true},
        {{"Pad:Strings", "Pad:Warm Pad", "Bass:Deep"}, false, false},
    };
    for (const Case& c : cases) {
        std::vector<int> rows;
        for (const std::string& name : c.chosen) {
            rows.push_back(RowOf(name));
        }
        presenter->Select(rows);
        EXPECT_EQ(presenter->CanAudition(), c.audition) << c.chosen.size();
        EXPECT_EQ(presenter->CanSendTo(), c.audition) << c.chosen.size();
        EXPECT_EQ(presenter->CanCompare(), c.compare) << c.chosen.size();
    }
}

TEST_F(LibraryPresenterTest, DoubleClickAuditionsIntoTheEditBuffer) {
    // Activating a row auditions it without any question; ModuleName(-1) reads where an audition
    // lands.
    EXPECT_TRUE(presenter->Activate(RowOf("Pad:Strings")));
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(ModuleName(-1), "Pad:Strings");
}

TEST_F(LibraryPresenterTest, APresetNeedingAMissingRomIsSentOnlyWhenTheUserSaysYes) {
    // Warm Pad goes in first, so a refused audition shows as that name left in place.
    presenter->Activate(RowOf("Pad:Warm Pad"));
    presenter->Select({RowOf("Lead:Odd ROM")});
    answer = false;
    // With confirm answering no, Audition fails after one question naming id 4, and nothing is
    // told.
    EXPECT_FALSE(presenter->Audition());
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_THAT(questions[0], HasSubstr("id 4"));
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(ModuleName(-1), "Pad:Warm Pad");

    answer = true;
    // The same question answered yes sends the preset despite the missing ROM.
    EXPECT_TRUE(presenter->Audition());
    EXPECT_EQ(ModuleName(-1), "Lead:Odd ROM");
}

// "Lead:Odd ROM" has layers of ROM 3 and ROM 4; the module has ROMs 3 and 9.
TEST_F(LibraryPresenterTest, APresetNeedingAMissingRomIsSentWithTheModulesRomPicked) {
    struct Case {
        const char* what;
        const char* pick;  // a piece of the choice picked; nullptr: cancel
        bool sendTo;
        bool confirmAsked;
        bool sent;
        std::vector<std::int32_t> romsInModule;
    };
    // romsInModule lists the ROMs the sent preset's layers use: ROM 9 or ROM 3 takes ROM 4's
    // layer, while sending it as it is keeps 3 and 4.
    const Case cases[] = {
        {"ROM 9 in ROM 4's place, auditioned", "World Exp.", false, false, true, {3, 9}},
        {"ROM 3 in ROM 4's place, into a user slot", "Audity (id 3)", true, false, true, {3}},
        {"sent as it is, asked once", "as it is", false, false, true, {3, 4}},
        {"cancelled", nullptr, false, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case restarts from Warm Pad in the edit buffer, so a cancelled send leaves that
        // name.
        ASSERT_TRUE(presenter->Activate(RowOf("Pad:Warm Pad")));
        questions.clear();
        told.clear();
        std::vector<std::string> asked;
        std::vector<std::string> offered;
        // This copy of the hooks has chooseRom set; the plain hooks are put back at the end of
        // each case.
        LibraryWindowHooks withRoms = hooks;
        withRoms.chooseRom = [&](const std::string& question,
                                 const std::vector<std::string>& choices) -> std::optional<int> {
            asked.push_back(question);
            offered = choices;
            if (c.pick == nullptr) {
                return std::nullopt;
            }
            return IndexOf(choices, c.pick);
        };
        presenter->SetHooks(withRoms);
        presenter->Select({RowOf("Lead:Odd ROM")});
        // confirm would say yes and slot 6 is offered, so only cancelling the ROM choice can stop
        // the send. With chooseRom set, confirm is never asked.
        answer = true;
        slotChosen = 6;
        EXPECT_EQ(c.sendTo ? presenter->SendTo() : presenter->Audition(), c.sent);

        ASSERT_EQ(asked.size(), 1u);
        EXPECT_THAT(asked[0], HasSubstr("\"Lead:Odd ROM\" needs Composer (id 4)"));
        // The offered choices are each ROM the module has, followed by sending the preset
        // unchanged.
        EXPECT_THAT(offered,
                    ElementsAreArray({"Use Audity (id 3) in its place",
                                      "Use World Exp. (id 9) in its place", "Send it as it is"}));
        EXPECT_EQ(questions.size(), c.confirmAsked ? 1u : 0u);
        EXPECT_TRUE(told.empty());
        // SendTo writes user slot 6, while Audition writes the place read with -1.
        const std::int32_t where = c.sendTo ? 6 : -1;
        EXPECT_EQ(ModuleName(where), c.sent ? "Lead:Odd ROM" : "Pad:Warm Pad");
        if (c.sent) {
            EXPECT_EQ(ModuleRoms(where), c.romsInModule);
        }
        presenter->SetHooks(hooks);
    }
}

TEST_F(LibraryPresenterTest, TheRomCheckOfARemappedPresetNamesTheNewRom) {
    // The remap pair {4, 9} moves ROM 4 to ROM 9, as the ROM check below bears out, so the stored
    // preset needs only ROMs the module has.
    const auto file = FileBytesOf(PresetDumpOf(NamedPreset("Lead:Moved", {4, 0, 3, 0}), 7));
    const FileRemap remap = RemapFile(file, {{4, 9}});
    ASSERT_TRUE(remap.ok) << remap.problem;
    const auto record = ReadSoundFromFile(remap.bytes);
    ASSERT_TRUE(record);
    SoundPlace place;
    place.kind = "file";
    place.location = "/friends/moved.syx";
    place.seen = "2026-12-14 09:00:00";
    // The remapped record is added with a file place, and Reload is needed before its row can be
    // found.
    ASSERT_TRUE(Library(db).Add(*record, place));
    presenter->Reload();
    presenter->Select({RowOf("Lead:Moved")});
    const LibraryDetails details = presenter->Details();
    EXPECT_FALSE(details.romWarning);
    EXPECT_THAT(details.romCheck, HasSubstr("has every ROM it needs"));
    EXPECT_THAT(details.romCheck, HasSubstr("World Exp. (id 9)"));
    EXPECT_THAT(details.romCheck, Not(HasSubstr("id 4")));
}

TEST_F(LibraryPresenterTest, SendToPutsThePresetIntoTheUserSlotChosen) {
    presenter->Select({RowOf("Bass:Deep")});
    // With no slot chosen SendTo does nothing; slot 5 then receives the preset.
    slotChosen.reset();
    EXPECT_FALSE(presenter->SendTo());
    slotChosen = 5;
    EXPECT_TRUE(presenter->SendTo());
    EXPECT_EQ(ModuleName(5), "Bass:Deep");
}

TEST_F(LibraryPresenterTest, CompareShowsOnlyTheDifferencesInTheCataloguesNames) {
    presenter->Select({RowOf("Pad:Strings"), RowOf("Pad:Warm Pad")});
    ASSERT_TRUE(presenter->Compare());
    ASSERT_TRUE(compared);
    // Columns 2 and 3 hold the first and second selected presets' values, while columns 0 and 1
    // name the parameter and its scope.
    EXPECT_EQ(compared->headers[2], "Pad:Strings");
    ASSERT_FALSE(compared->rows.empty());
    // The names and layer 2's instrument differ: the strings play one of ROM 9 there, the
    // warm pad none. An instrument whose name the module never gave shows its number.
    std::vector<std::string> rows;
    for (const auto& row : compared->rows) {
        // Each row is flattened into name, scope and both values so it can be matched as one
        // string.
        rows.push_back(row[0] + " " + row[1] + ": " + row[2] + " / " + row[3]);
    }
    EXPECT_THAT(rows, testing::Contains("Name preset: Pad:Strings / Pad:Warm Pad"));
    EXPECT_THAT(rows, testing::Contains("LAYER_INSTRUMENT layer 2: (no name) 5 / (no name) 0"));
    EXPECT_THAT(rows, testing::Contains("LAYER_INST_ROM_ID layer 2: 9 / 0"))
        << testing::PrintToString(rows);
}

// Rows dragged onto the favourite mark, a tag or "New Tag...": each row dropped takes it, the
// tag filter offers a new tag at once, and a new tag left unnamed changes nothing.
TEST_F(LibraryPresenterTest, RowsDroppedOnATargetAreTaggedOrMarked) {
    // The drop targets are Favourite, then each existing tag, then New Tag..., and DropRows takes
    // an index into this list.
    EXPECT_EQ(presenter->DropTargets(),
              (std::vector<std::string>{"Favourite", "Live", "New Tag..."}));
    // Selects the row and returns its Tags line, found by the prefix test rfind at position 0.
    const auto tagsOf = [this](const std::string& name) {
        presenter->Select({RowOf(name)});
        const auto lines = presenter->Details().lines;
        return *std::find_if(lines.begin(), lines.end(),
                             [](const std::string& line) { return line.rfind("Tags: ", 0) == 0; });
    };

    // Target 1 is Live, so both dropped rows take it while other rows keep their tags.
    EXPECT_TRUE(presenter->DropRows({RowOf("Bass:Deep"), RowOf("Lead:Odd ROM")}, 1));
    EXPECT_EQ(tagsOf("Bass:Deep"), "Tags: Live");
    EXPECT_EQ(tagsOf("Lead:Odd ROM"), "Tags: Live");
    EXPECT_EQ(tagsOf("Pad:Warm Pad"), "Tags: none");

    // Target 0 marks the row as a favourite, which the tag line shows after the tags.
    EXPECT_TRUE(presenter->DropRows({RowOf("Pad:Warm Pad")}, 0));
    EXPECT_EQ(tagsOf("Pad:Warm Pad"), "Tags: none (favourite)");

    typed = "Gig 2027";
    // Target 2 is New Tag... here. askText is asked with the number of rows, and the typed name
    // becomes a tag.
    EXPECT_TRUE(presenter->DropRows({RowOf("Pad:Warm Pad")}, 2));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "A new tag for 1 objects:");
    EXPECT_EQ(tagsOf("Pad:Warm Pad"), "Tags: Gig 2027 (favourite)");
    // The new tag joins the filter's choices at once, sorted after Any tag, so index 1 filters to
    // it.
    EXPECT_EQ(presenter->TagChoices(), (std::vector<std::string>{"Any tag", "Gig 2027", "Live"}));
    presenter->SetTag(1);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Pad:Warm Pad"});
    presenter->SetTag(0);

    typed = "  ";
    // With Gig 2027 added, New Tag... moves to index 3. A name of blanks or no answer adds
    // nothing, index 4 is past the end, and an empty row list fails.
    EXPECT_FALSE(presenter->DropRows({RowOf("Bass:Deep")}, 3));
    typed.reset();
    EXPECT_FALSE(presenter->DropRows({RowOf("Bass:Deep")}, 3));
    EXPECT_FALSE(presenter->DropRows({RowOf("Bass:Deep")}, 4)) << "no such target";
    EXPECT_FALSE(presenter->DropRows({}, 1)) << "no rows";
    EXPECT_EQ(tagsOf("Bass:Deep"), "Tags: Live");
    // Blanks typed around a name, tabs, line ends and no-break spaces too, are not part of it.
    typed = "\t Encore \xC2\xA0\n";
    // The name is trimmed to Encore, which then sorts first among the tags.
    EXPECT_TRUE(presenter->DropRows({RowOf("Bass:Deep")}, 3));
    EXPECT_EQ(presenter->TagChoices(),
              (std::vector<std::string>{"Any tag", "Encore", "Gig 2027", "Live"}));
    typed = " \xC2\xA0\t";
    // With Encore added the targets are Favourite, Encore, Gig 2027, Live and New Tag..., so index
    // 4 is New Tag... and a name of only blanks is refused.
    EXPECT_FALSE(presenter->DropRows({RowOf("Bass:Deep")}, 4)) << "only blanks";
    // None of the drops tells the user anything.
    EXPECT_TRUE(told.empty());
}

}  // namespace
}  // namespace tonarch
