// The preset editor's smaller popups as tables: the patch cords' items, records and tooltips,
// and the links' rows with the mnemonics that keep each letter to one control.
#include <gtest/gtest.h>

#include <set>

#include "catalogue/parameters/ParameterNumbers.h"
#include "services/StringTable.h"
#include "windows/links/LinksPopup.h"
#include "windows/patchcords/PatchCordTable.h"

namespace tonarch {
namespace {

// Each case builds one cord's controls with LayerPatchCord or PresetPatchCord and compares all
// nine numbers at once: three items, three records, three tooltips. Records and tooltips step by
// three per cord; for example, preset cord 11 has records 931 + 3 * 11 = 964 to 966 and tooltips
// 20591 + 33 = 20624 to 20626. Items do not follow that rule (cord 0's third item is 1027, not
// 1025), so they are listed as the table holds them.
TEST(PatchCordTableTest, CordsTakeTheirItemsFromTheTableAndCountRecordsAndTooltipsByThrees) {
    struct Case {
        bool layer;
        int cord;
        PatchCordControls expected;
    };
    // Layer cords 22 and 23 are the last two of 24, so the end of the layer table is checked as
    // well as its start.
    const Case cases[] = {
        {false, 0, {1023, 1024, 1027, 931, 932, 933, 20591, 20592, 20593}},
        {false, 11, {1059, 1060, 1061, 964, 965, 966, 20624, 20625, 20626}},
        {true, 0, {1023, 1024, 1027, 1921, 1922, 1923, 20261, 20262, 20263}},
        {true, 12, {1068, 1069, 1070, 1957, 1958, 1959, 20297, 20298, 20299}},
        {true, 22, {1101, 1102, 1103, 1987, 1988, 1989, 20327, 20328, 20329}},
        {true, 23, {1104, 1105, 1106, 1990, 1991, 1992, 20330, 20331, 20332}},
    };
    for (const Case& c : cases) {
        const PatchCordControls made = c.layer ? LayerPatchCord(c.cord) : PresetPatchCord(c.cord);
        EXPECT_EQ(made, c.expected) << (c.layer ? "layer" : "preset") << " cord " << c.cord;
    }
}

TEST(PatchCordTableTest, TheGroupsNumberTheCordsAndNameWhatEachControlDoes) {
    struct Case {
        std::span<const EditControlGroup> groups;
        std::size_t count;
        std::int32_t lastAmount;
    };
    // The preset table's last amount record is 966, the same as cord 11 in the test above; the
    // layer one is the 24th cord's, counted from cord 0's amount in steps of three.
    for (const Case& c : {Case{PresetPatchCordGroups(), 12, 966},
                          Case{LayerPatchCordGroups(), 24, LAYER_CORD0_AMT + 3 * 23}}) {
        ASSERT_EQ(c.groups.size(), c.count);
        // There is one set per table, so an item met twice in any cord of the same table fails,
        // but the two tables may share items, as cord 0's items do in the test above.
        std::set<int> items;
        for (std::size_t cord = 0; cord < c.count; ++cord) {
            const EditControlGroup& group = c.groups[cord];
            // The heading carries the cord's mnemonic, counted from one, so cord 0 is headed "&1".
            EXPECT_EQ(group.heading, "&" + std::to_string(cord + 1));
            ASSERT_EQ(group.rows.size(), 3u);
            for (const EditControlRow& row : group.rows) {
                EXPECT_TRUE(items.insert(row.item).second) << "item " << row.item << " twice";
            }
            const std::string number = std::to_string(cord + 1);
            EXPECT_EQ(StringText(group.rows[0].tooltip), "The source for patchcord " + number);
            EXPECT_EQ(StringText(group.rows[1].tooltip), "The destination for patchcord " + number);
            EXPECT_EQ(StringText(group.rows[2].tooltip), "The amount for patchcord " + number);
        }
        EXPECT_EQ(c.groups.back().rows[2].record, c.lastAmount);
    }
}

TEST(LinksTableTest, BothLinksHaveTheSameRowsOverTheirOwnRecords) {
    const auto groups = LinksPopup::Table();
    ASSERT_EQ(groups.size(), 2u);
    ASSERT_EQ(groups[0].rows.size(), 10u);
    ASSERT_EQ(groups[1].rows.size(), 10u);
    // Only the first nine rows run in parallel over LINK_1_PRESET and LINK_2_PRESET; the tenth
    // row's record comes from kOffRecords, so it is checked apart below.
    for (std::size_t row = 0; row < 9; ++row) {
        const EditControlRow& one = groups[0].rows[row];
        const EditControlRow& two = groups[1].rows[row];
        EXPECT_EQ(one.record, LINK_1_PRESET + static_cast<std::int32_t>(row));
        EXPECT_EQ(two.record, LINK_2_PRESET + static_cast<std::int32_t>(row));
        EXPECT_EQ(one.kind, two.kind);
        EXPECT_EQ(one.format, two.format);
        EXPECT_EQ(two.tooltip, one.tooltip + 10) << one.caption;
    }
    EXPECT_EQ(groups[0].rows[9].record, LinksPopup::kOffRecords[0]);
    EXPECT_EQ(groups[1].rows[9].record, LinksPopup::kOffRecords[1]);
    EXPECT_EQ(StringText(groups[0].rows[0].popupCaption), "Select Link1 Preset");
    EXPECT_EQ(StringText(groups[1].rows[0].popupCaption), "Select Link2 Preset");
}

TEST(LinksTableTest, EachMnemonicLetterReachesOneControlOfTheWindow) {
    // Link 1's low velocity and link 2's high velocity take "e"; everything else repeats per
    // link as the two columns stand side by side.
    struct Case {
        std::size_t link;
        int item;
        std::string_view caption;
    };
    const Case cases[] = {
        {0, 1060, "V&el Low"},  {0, 1061, "Vel High"},  {1, 1094, "Vel Low"},
        {1, 1095, "V&el High"}, {0, 1069, "Link &Off"}, {1, 1070, "Link &Off"},
        {0, 1054, "P&reset"},   {1, 1062, "P&reset"},
    };
    for (const Case& c : cases) {
        bool found = false;
        // All rows are scanned without stopping at the first match, so every row holding this item
        // must carry the expected caption.
        for (const EditControlRow& row : LinksPopup::Table()[c.link].rows) {
            if (row.item == c.item) {
                EXPECT_EQ(row.caption, c.caption) << c.item;
                found = true;
            }
        }
        EXPECT_TRUE(found) << c.item;
    }
    // Counting "&e" over both links shows that no row took the letter other than the two listed
    // above.
    int velocityMnemonics = 0;
    for (const EditControlGroup& group : LinksPopup::Table()) {
        for (const EditControlRow& row : group.rows) {
            velocityMnemonics += row.caption.find("&e") != std::string_view::npos ? 1 : 0;
        }
    }
    EXPECT_EQ(velocityMnemonics, 2);
}

}  // namespace
}  // namespace tonarch
