// The switches and range beside the keyboard: the main panel's table names their records, latch
// and repeat exclude each other, clear ends the note, the options bring the switches back, the
// range renames its ends.
#include <gtest/gtest.h>

#include <vector>

#include "controls/FakeListener.h"
#include "controls/keyboard/KeyboardEngine.h"
#include "platform/time/Ticker.h"
#include "services/GlobalConfigurations.h"
#include "windows/keyboard/KeyboardPanel.h"
#include "windows/mainpanel/PanelControls.h"

namespace tonarch {
namespace {

// The engine needs a tick output, and these tests look only at panel and engine state, so sends
// and marker changes from ticks are dropped.
class SilentTickOutput : public KeyboardTickOutput {
public:
    void SendFromTick(std::int32_t, std::uint32_t) override {}
    void MarkersChangedFromTick() override {}
};

class KeyboardPanelTest : public ::testing::Test {
protected:
    // The options are shared by every test, so all three stored modes are cleared before and after
    // each test to keep one test's stored switches from reaching the next.
    void SetUp() override { StoreModes(false, false, false); }
    void TearDown() override { StoreModes(false, false, false); }

    static void StoreModes(bool chords, bool ties, bool repeat) {
        GlobalConfigurations& options = GetConfigurations();
        options.SetBool(ConfigOption::ConfigUsingChords, chords);
        options.SetBool(ConfigOption::ConfigUsingTies, ties);
        options.SetBool(ConfigOption::ConfigUsingRepeat, repeat);
    }
    // Imitates a control's edit: the old value goes into previousValue before the new one is set,
    // and the panel's verdict on the edit is returned.
    bool Flip(Parameter& record, std::int32_t value) {
        record.previousValue = record.value;
        record.value = value;
        return panel.ParameterEdit(record);
    }

    FakeListener owner;
    ManualTicker ticker;
    SilentTickOutput tickOutput;
    // Members are built in declaration order, so the owner, ticker and tick output exist before
    // the engine, and the engine before the panel that uses it.
    KeyboardEngine engine{owner, ticker, tickOutput};
    KeyboardPanel panel{owner, engine};
};

// Every switch shows a picture of its own with a name, in place of its letter.
TEST_F(KeyboardPanelTest, EverySwitchHasAPictureAndANameOfItsOwn) {
    struct Case {
        std::int32_t number;
        KeyboardPanel::SwitchPicture picture;
        std::string_view name;
    };
    for (const Case& c :
         {Case{panel.Latch().number, KeyboardPanel::SwitchPicture::kLatch, "Latch"},
          Case{panel.Repeat().number, KeyboardPanel::SwitchPicture::kRepeat, "Repeat"},
          Case{panel.Chord().number, KeyboardPanel::SwitchPicture::kChord, "Chord"},
          Case{panel.Clear().number, KeyboardPanel::SwitchPicture::kClear, "Clear"}}) {
        // The face is found from the record number alone; the range record has none.
        const auto face = KeyboardPanel::FaceOf(c.number);
        ASSERT_TRUE(face.has_value()) << c.name;
        EXPECT_EQ(face->picture, c.picture);
        EXPECT_EQ(face->name, c.name);
    }
    EXPECT_FALSE(KeyboardPanel::FaceOf(panel.RangeRecord().number).has_value());
}

// The strip makes its switches from the table's rows, each on the panel's record of its number.
TEST_F(KeyboardPanelTest, EverySwitchTheTableListsIsARecordOfThePanel) {
    // Every keyboard switch or button row in the table must resolve to a record of this panel, and
    // their order must be latch, repeat, chord, clear.
    std::vector<std::int32_t> numbers;
    for (const PanelControlRow& row : PanelControlTable()) {
        if (row.kind == PanelClass::kKeyboardSwitch || row.kind == PanelClass::kKeyboardButton) {
            const Parameter* record = panel.OwnParameter(row.record);
            ASSERT_NE(record, nullptr) << row.caption;
            numbers.push_back(record->number);
        }
    }
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{panel.Latch().number, panel.Repeat().number,
                                                  panel.Chord().number, panel.Clear().number}));
}

// Turning latch on while repeat is on sets repeat's value back to 0 and stores latch as the ties
// option and repeat as off; turning latch off stores ties off, and chord is stored apart from
// both.
TEST_F(KeyboardPanelTest, LatchAndRepeatTurnEachOtherOffAndAreStored) {
    EXPECT_TRUE(Flip(panel.Repeat(), 1));
    EXPECT_EQ(engine.Mode(), KeyboardEngine::kRepeat);
    EXPECT_TRUE(Flip(panel.Latch(), 1));
    EXPECT_EQ(engine.Mode(), KeyboardEngine::kLatch);
    EXPECT_EQ(panel.Repeat().value, 0);
    // The repeat switch's own edit goes first, then the latch's, each on to the owner.
    EXPECT_EQ(owner.EditedNumbers(), (std::vector<std::int32_t>{9022, 9022, 9021}));
    EXPECT_TRUE(GetConfigurations().GetBool(ConfigOption::ConfigUsingTies));
    EXPECT_FALSE(GetConfigurations().GetBool(ConfigOption::ConfigUsingRepeat));
    EXPECT_TRUE(Flip(panel.Latch(), 0));
    EXPECT_EQ(engine.Mode(), KeyboardEngine::kNormal);
    EXPECT_FALSE(GetConfigurations().GetBool(ConfigOption::ConfigUsingTies));
    EXPECT_TRUE(Flip(panel.Chord(), 1));
    EXPECT_TRUE(engine.ChordMode());
    EXPECT_TRUE(GetConfigurations().GetBool(ConfigOption::ConfigUsingChords));
}

// Key 60 is held by the latch at velocity 100; the owner's earlier edits are cleared so that the
// only number left after Clear is the short MIDI message, not the clear switch's own.
TEST_F(KeyboardPanelTest, ClearEndsTheLatchedNoteAndIsNoEditOfTheOwner) {
    Flip(panel.Latch(), 1);
    engine.KeyEvent(true, 60, 100);
    owner.edits.clear();
    EXPECT_TRUE(Flip(panel.Clear(), 1));
    EXPECT_EQ(engine.CurrentNote(), KeyboardEngine::kNone);
    EXPECT_TRUE(engine.SoundingKeys().empty());
    EXPECT_EQ(owner.EditedNumbers(), std::vector<std::int32_t>{SHORT_MIDI_MSG});
}

// Each case builds a fresh listener, engine and panel so that nothing set earlier carries over.
// Chords are restored on their own, and when both ties and repeat are stored, latch wins.
TEST_F(KeyboardPanelTest, TheOptionsBringBackChordsThenLatchElseRepeat) {
    struct Case {
        bool chords, ties, repeat;
        int mode;
    };
    for (const Case& c : {Case{true, true, true, KeyboardEngine::kLatch},
                          Case{false, false, true, KeyboardEngine::kRepeat},
                          Case{false, false, false, KeyboardEngine::kNormal}}) {
        StoreModes(c.chords, c.ties, c.repeat);
        FakeListener fresh;
        KeyboardEngine keyboard(fresh, ticker, tickOutput);
        KeyboardPanel restored(fresh, keyboard);
        restored.RestoreAtStart();
        EXPECT_EQ(keyboard.ChordMode(), c.chords);
        EXPECT_EQ(keyboard.Mode(), c.mode);
        EXPECT_EQ(restored.Chord().value, c.chords ? 1 : 0);
        EXPECT_EQ(restored.Latch().value, c.mode == KeyboardEngine::kLatch ? 1 : 0);
        EXPECT_EQ(restored.Repeat().value, c.mode == KeyboardEngine::kRepeat ? 1 : 0);
    }
}

// The range starts at 1, from C-1 to G5; each step moves both ends one octave, so 4 gives C2 to
// G8. SetRange refuses 5 and -1 and keeps 4, and no range change reaches the owner as an edit.
TEST_F(KeyboardPanelTest, TheRangeMovesThePictureAndRenamesItsEndsWithinZeroToFour) {
    EXPECT_EQ(panel.Range(), 1);
    EXPECT_EQ(panel.LowLabel(), "C-1");
    EXPECT_EQ(panel.HighLabel(), "G5");
    EXPECT_EQ(engine.BaseOctave(), 1);
    EXPECT_TRUE(Flip(panel.RangeRecord(), 4));
    EXPECT_EQ(panel.LowLabel(), "C2");
    EXPECT_EQ(panel.HighLabel(), "G8");
    EXPECT_EQ(engine.BaseOctave(), 4);
    EXPECT_FALSE(panel.SetRange(5));
    EXPECT_FALSE(panel.SetRange(-1));
    EXPECT_EQ(panel.Range(), 4);
    EXPECT_TRUE(owner.edits.empty());
}

}  // namespace
}  // namespace tonarch
