// "Configure Keyboard": the chord buttons, OK without repeated chord notes, Cancel, and the
// keyboard storing what OK gave and restarting its tick.
#include <gtest/gtest.h>

#include "controls/FakeListener.h"
#include "controls/keyboard/KeyBoardCtrl.h"
#include "platform/time/Ticker.h"
#include "windows/configurekeyboard/ConfigureKeyboardPresenter.h"

namespace tonarch {
namespace {

// Throws away everything the keyboard's tick sends, since these tests only look at what the owner
// receives.
class NullTickOutput : public KeyboardTickOutput {
public:
    void SendFromTick(std::int32_t, std::uint32_t) override {}
    void MarkersChangedFromTick() override {}
};

class ConfigureKeyboardTest : public ::testing::Test {
protected:
    // Stores the default settings before and after each test, so stored options never carry from
    // one test to the next.
    void SetUp() override { KeyboardSettings{}.Store(); }
    void TearDown() override { KeyboardSettings{}.Store(); }

    // Moves the old value to previousValue before writing the new one, as an edit from a control
    // would, ahead of ParameterEdit.
    static void Set(Parameter& record, std::int32_t value) {
        record.previousValue = record.value;
        record.value = value;
    }

    FakeListener owner;
    ManualTicker ticker;
    NullTickOutput tickOutput;
};

TEST_F(ConfigureKeyboardTest, EachChordButtonSetsTheFourNotesAndNothingLeavesTheDialog) {
    ConfigureKeyboardPresenter dialog(&owner, KeyboardSettings{});
    EXPECT_TRUE(dialog.IsModal());
    EXPECT_EQ(dialog.Title(), "Configure Keyboard");
    EXPECT_EQ(dialog.HelpTopic(), "ConfigureKeyboard.htm");
    // Each chord button is a macro. Setting it to 1 and passing it to ParameterEdit fills all four
    // chord notes from that button's row of kChords.
    for (std::size_t button = 0; button < ConfigureKeyboardPresenter::kChords.size(); ++button) {
        Parameter& macro = dialog.ChordButton(button);
        Set(macro, 1);
        EXPECT_TRUE(dialog.ParameterEdit(macro));
        for (std::size_t note = 0; note < 4; ++note) {
            EXPECT_EQ(dialog.ChordNote(note).value,
                      ConfigureKeyboardPresenter::kChords[button][note])
                << ConfigureKeyboardPresenter::kChordButtons[button] << " note " << note + 1;
        }
    }
    EXPECT_EQ(ConfigureKeyboardPresenter::kChords[4],
              (std::array<std::int32_t, 4>{10, 16, 26, 28}));
    // Speed is edited inside the dialog too; neither this edit nor the chord edits reach the
    // owner.
    Set(dialog.Speed(), 120);
    EXPECT_TRUE(dialog.ParameterEdit(dialog.Speed()));
    EXPECT_TRUE(owner.edits.empty());
}

TEST_F(ConfigureKeyboardTest, OkStoresTheSettingsWithoutRepeatedNotesAndRestartsTheClock) {
    KeyboardSettings clocked;
    // The keyboard starts with the clock on and a latched note 60 sounding, so OK has a note to
    // end and a clock to restart.
    clocked.sendClock = true;
    clocked.Store();
    KeyBoardCtrl keyboard(owner, ticker, tickOutput);
    keyboard.Refresh();
    keyboard.Engine().SetPlayMode(KeyboardEngine::kLatch);
    keyboard.Engine().KeyEvent(true, 60, 100);
    keyboard.SetConfigureDialog([&](const KeyboardSettings& current) {
        ConfigureKeyboardPresenter dialog(&owner, current);
        for (std::size_t i = 0; i < 4; ++i) {
            // Chord notes 7, 7, 12, 7 are stored as 7, 0, 12, 0: any repeat of an earlier note
            // becomes 0.
            Set(dialog.ChordNote(i), std::array{7, 7, 12, 7}[i]);
        }
        Set(dialog.Diatonic(), 1);
        Set(dialog.Speed(), 180);
        Set(dialog.SendClock(), 1);
        return std::optional<KeyboardSettings>(dialog.Ok());
    });
    owner.edits.clear();
    keyboard.OnContextCommand(kConfigureKeyboardCommand);
    const KeyboardSettings stored = KeyboardSettings::FromOptions();
    EXPECT_EQ(stored.chordNotes, (std::array<std::int32_t, 4>{7, 0, 12, 0}));
    EXPECT_TRUE(stored.diatonic);
    EXPECT_EQ(stored.repeatSpeed, 180u);
    EXPECT_EQ(keyboard.Engine().CurrentNote(), KeyboardEngine::kNone);
    // The ticker's period has been set again for the new speed of 180.
    EXPECT_EQ(ticker.Period(), 14u);
    // The note ends, the clock stops and starts again.
    std::vector<std::int32_t> values;
    for (const auto& edit : owner.edits) {
        // Only the low byte of each edit is kept, the status byte of the short message the
        // keyboard sent.
        values.push_back(edit.value & 0xFF);
    }
    EXPECT_EQ(values, (std::vector<std::int32_t>{0x80, 0xFC, 0xFA}));
    // Stops the keyboard's tick before the keyboard and the ticker go out of scope.
    keyboard.Stop();
}

TEST_F(ConfigureKeyboardTest, CancelStoresNothing) {
    KeyBoardCtrl keyboard(owner, ticker, tickOutput);
    keyboard.SetConfigureDialog([&](const KeyboardSettings& current) {
        ConfigureKeyboardPresenter dialog(&owner, current);
        Set(dialog.ChordNote(0), 9);
        // An empty optional is Cancel: the chord note set in the dialog is thrown away.
        return std::optional<KeyboardSettings>();
    });
    keyboard.OnContextCommand(kConfigureKeyboardCommand);
    // The stored notes are still the defaults that SetUp stored.
    EXPECT_EQ(KeyboardSettings::FromOptions().chordNotes,
              (std::array<std::int32_t, 4>{4, 7, 0, 0}));
    EXPECT_EQ(keyboard.KeyboardMenu().size(), 1u);
}

}  // namespace
}  // namespace tonarch
