/*
 * Tests the string table. Entries must run in strictly ascending number order, each with non-empty
 * text. LoadString gives the text, or nullopt for a number with no entry, while StringText gives
 * "" in that case. Some texts serve as formats for Format.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/Format.h"
#include "services/StringTable.h"

namespace tonarch {
namespace {

TEST(StringTable, IsSortedByNumberWithEachNumberOnceAndNoEmptyText) {
    const auto entries = StringTableEntries();
    ASSERT_FALSE(entries.empty());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(entries[i].id);
        EXPECT_FALSE(entries[i].text.empty());
        if (i > 0) {
            // Strictly less-than also rules out any number appearing twice.
            EXPECT_LT(entries[i - 1].id, entries[i].id);
        }
    }
}

TEST(StringTable, FindsTextsByNumber) {
    struct Case {
        int id;
        std::string text;
    };
    // Texts are compared character for character, including leading spaces, carriage returns and
    // spelling as stored.
    const std::vector<Case> cases = {
        {129, "Accepts the current settings of the dialog"},
        {130, "Cancels the dialog"},
        {132, "Sequence of Commands"},
        {152, "The controller or B port is not responding"},
        {162, "Would you like to recreate the intiialisation file with the new mappings?"},
        {198, "Preset"},
        {203, "Riff"},
        {204, "Unknown"},
        {207, "You are already running Tonarch for this configuration"},
        {224, "Atk 1"},
        {229, "Rel 2"},
        {231, " -- No MIDI Port Found"},
        {238, "Device not responding"},
        {292, "Tonarch is being run in TestUI mode and has no cache configuration file.\r\n"},
        {57345, "Ready"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(LoadString(c.id), c.text);
        EXPECT_EQ(StringText(c.id), c.text);
    }
    // Text 294 is checked only on its opening, and text 295 must contain no carriage return.
    EXPECT_TRUE(StringText(294).starts_with(
        "It appears that the current set of ROMs in your module has changed \r\nsince"));
    EXPECT_EQ(StringText(295).find('\r'), std::string::npos);
}

TEST(StringTable, MissingNumbersGiveNothing) {
    // The missing numbers include negatives, zero, gaps between stored numbers (such as 153) and
    // numbers far beyond them.
    for (const int id : {-1, 0, 1, 127, 153, 314, 20000, 99999}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(LoadString(id), std::nullopt);
        EXPECT_EQ(StringText(id), "");
    }
}

TEST(StringTable, TextsWithArgumentsAreFormats) {
    // Texts 156 and 300 take arguments, filled in order by Format.
    EXPECT_EQ(Format(StringText(156), "dump preset", "timeout"),
              "Failed to dump preset with timeout");
    EXPECT_EQ(Format(StringText(300), "1:002"), "Are you sure you want to overwrite 1:002?");
}

}  // namespace
}  // namespace tonarch
