// Fields, lists, spin and progress without pixels.
#include <gtest/gtest.h>

#include "controls/FakeListener.h"
#include "controls/kinds/ValueCtrls.h"

namespace tonarch {
namespace {

TEST(ValueCtrlsTest, ProgressFillsItsShareAndNothingForAnEmptyRange) {
    FakeListener owner;
    ProgressCtrl progress(owner);
    struct Case {
        std::int32_t minimum;
        std::int32_t maximum;
        std::int32_t position;
        int width;
        int filled;
    };
    // The fill is the position's share of the width, clamped to 0..width: for 10..20 at 15 on 100
    // pixels, the fill is 5/10 × 100 = 50. An empty or inverted range, or a zero width, fills
    // nothing.
    for (const Case& c : {Case{0, 100, 50, 200, 100}, Case{10, 20, 15, 100, 50},
                          Case{0, 100, 150, 200, 200}, Case{0, 100, -5, 200, 0},
                          Case{5, 5, 5, 200, 0}, Case{9, 2, 5, 200, 0}, Case{0, 100, 50, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.minimum << ".." << c.maximum << " at " << c.position);
        progress.SetRange(c.minimum, c.maximum);
        progress.SetPosition(c.position);
        EXPECT_EQ(progress.FilledWidth(c.width), c.filled);
    }
    // Blocks as wide as the inside is high, inside a 2-pixel frame, up to the fill.
    progress.SetRange(0, 100);
    progress.SetPosition(100);
    const auto blocks = progress.Blocks(104, 14);
    ASSERT_FALSE(blocks.empty());
    // A 104×14 bar leaves an inside of 2..102 by 2..12, which is 10 high, so the first block is 10
    // wide and a full fill ends at 102.
    EXPECT_EQ(blocks.front(), (ControlRect{2, 2, 12, 12}));
    EXPECT_EQ(blocks.back().right, 102);
    // A 3×3 bar has no inside left after the 2-pixel frame.
    EXPECT_TRUE(progress.Blocks(3, 3).empty());
}

TEST(ValueCtrlsTest, ANameCommitsItsChangedCharactersAsOneStep) {
    FakeListener owner;
    std::vector<Parameter> characters;
    for (int i = 0; i < 4; ++i) {
        characters.push_back(
            Record("PRESET_NAME_CHAR", PRESET_NAME_CHAR_0 + i, "Abc "[i], 32, 127));
    }
    NameCtrl name(owner);
    name.Bind(nullptr, 0, {&characters[0], &characters[1], &characters[2], &characters[3]});
    name.SetCaption("Preset &Name");
    // The trailing blank is not shown, and committing the same text changes no character.
    EXPECT_EQ(name.Text(), "Abc");
    EXPECT_EQ(name.CommitText("Abc"), 0u);
    EXPECT_TRUE(owner.edits.empty());

    EXPECT_EQ(name.CommitText("Axyz"), 3u);
    EXPECT_EQ(owner.EditedNumbers(),
              (std::vector<std::int32_t>{START_UNDO, PRESET_NAME_CHAR_1, PRESET_NAME_CHAR_2,
                                         PRESET_NAME_CHAR_3, END_UNDO}));
    // The group is labelled with the caption with its '&' removed.
    EXPECT_EQ(owner.edits.front().text, "Preset Name");
    EXPECT_EQ(name.Text(), "Axyz");

    // One character: no markers; longer text is cut, shorter filled with blanks.
    owner.edits.clear();
    EXPECT_EQ(name.CommitText("Axy"), 1u);
    EXPECT_EQ(owner.EditedNumbers(), (std::vector<std::int32_t>{PRESET_NAME_CHAR_3}));
    EXPECT_EQ(characters[3].value, ' ');
    owner.edits.clear();
    owner.refuse.insert(PRESET_NAME_CHAR_1);
    // "Bqrstuv" is cut to "Bqrs". All four characters differ from "Axy ", but the owner refuses
    // character 1, so 3 are committed and the 'x' stays.
    EXPECT_EQ(name.CommitText("Bqrstuv"), 3u);
    EXPECT_EQ(name.Text(), "Bxrs");
}

TEST(ValueCtrlsTest, ANumberFieldTakesWholeNumbersWithinTheRange) {
    FakeListener owner;
    Parameter transpose = Record("MASTER_TRANSPOSE", MASTER_TRANSPOSE, 0, -12, 12);
    EditCtrl field(owner, true);
    field.BindOne(nullptr, 0, transpose);
    // The field refuses values outside −12..12, fractions, empty text, words and trailing blanks,
    // and sends no edit for any of them.
    for (const std::string text : {"13", "-13", "1.5", "", "x", "4 "}) {
        EXPECT_FALSE(field.CommitText(text)) << text;
    }
    EXPECT_TRUE(owner.edits.empty());
    EXPECT_TRUE(field.CommitText("-7"));
    EXPECT_EQ(transpose.value, -7);
    EXPECT_EQ(field.Text(), "-7");
}

TEST(ValueCtrlsTest, ATextOnlyFieldShowsAnEmptyTextAsEmpty) {
    FakeListener owner;
    Parameter path = SystemParameter(9346);
    EditCtrl field(owner);
    field.BindOne(nullptr, 0, path);
    // A text field shows the record's number while it carries no text ...
    EXPECT_EQ(field.Text(), "0");
    // ... unless the text is all the record holds.
    field.SetTextOnly(true);
    EXPECT_EQ(field.Text(), "");
    EXPECT_TRUE(field.CommitText("/pictures/wood.bmp"));
    EXPECT_EQ(field.Text(), "/pictures/wood.bmp");
    // In text-only mode an empty text is committed as such, and the edit carries it.
    EXPECT_TRUE(field.CommitText(""));
    EXPECT_EQ(field.Text(), "");
    EXPECT_EQ(owner.edits.back().text, "");
}

TEST(ValueCtrlsTest, ListsAndSpinsKeepToTheRange) {
    FakeListener owner;
    const ValueNameTable names{"t", {{0, "Omni"}, {1, "Poly"}, {2, "Multi"}, {3, "Mono"}}};
    Parameter mode = Record("MASTER_MIDI_MODE", MASTER_MIDI_MODE, 1, 0, 2);
    ComboCtrl list(owner);
    list.BindOne(nullptr, 0, mode);
    list.SetNames(&names);
    // The table has four names, but only those within the record's range 0..2 are offered.
    EXPECT_EQ(list.Entries().size(), 3u);
    EXPECT_EQ(list.CurrentIndex(), 1);
    // Choosing the current index or one past the entries sends nothing.
    list.ChooseIndex(1);
    list.ChooseIndex(7);
    EXPECT_TRUE(owner.edits.empty());
    list.ChooseIndex(2);
    EXPECT_EQ(mode.value, 2);

    SpinButtonCtrl spin(owner);
    spin.BindOne(nullptr, 0, mode);
    // At the maximum 2, a step up is refused; Down moves to 1, but not with ctrl held.
    EXPECT_FALSE(spin.Step(1));
    EXPECT_TRUE(spin.KeyPress(ControlKeyCode::kDown, {}));
    EXPECT_EQ(mode.value, 1);
    EXPECT_FALSE(spin.KeyPress(ControlKeyCode::kDown, {.ctrl = true}));
    EXPECT_EQ(mode.value, 1);
}

}  // namespace
}  // namespace tonarch
