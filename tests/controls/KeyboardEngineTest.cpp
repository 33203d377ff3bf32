// The on-screen keyboard without pixels: where clicks play and the keys are drawn, chords, latch
// and repeat on a hand-driven ticker, the clock bytes, the hotkeys.
#include <gtest/gtest.h>

#include <array>

#include "catalogue/parameters/ShortMidiRecord.h"
#include "controls/FakeListener.h"
#include "controls/keyboard/KeyboardEngine.h"
#include "platform/time/Ticker.h"
#include "services/GlobalConfigurations.h"

namespace tonarch {
namespace {

// One message as the test sees it: the channel apart from the packed bytes; the defaulted equality
// lets whole vectors of these be compared in one EXPECT_EQ.
struct Sent {
    std::int32_t channel = 0;
    std::uint32_t message = 0;
    bool operator==(const Sent&) const = default;
};

// The listener records the notes as messages; the tick output keeps what the tick sent.
class RecordingTickOutput : public KeyboardTickOutput {
public:
    // Appends in call order, so tests read the tick's messages apart from those the listener
    // recorded in sentRecords.
    void SendFromTick(std::int32_t channel, std::uint32_t message) override {
        sent.push_back({channel, message});
    }
    // Counted so the repeat test can check that one rest and one return asked for two repaints.
    void MarkersChangedFromTick() override { ++markerRepaints; }
    std::vector<Sent> sent;
    int markerRepaints = 0;
};

// Packs status into the low byte, data1 into the next and data2 into the third: Msg(0x93, 60, 100)
// is 0x93 | 0x3C00 | 0x640000 = 0x643C93; Msg(0xFA) leaves both data bytes zero.
std::uint32_t Msg(std::uint8_t status, std::uint8_t data1 = 0, std::uint8_t data2 = 0) {
    return static_cast<std::uint32_t>(status) | (static_cast<std::uint32_t>(data1) << 8) |
           (static_cast<std::uint32_t>(data2) << 16);
}

class KeyboardEngineTest : public ::testing::Test {
protected:
    // Each test starts from stored default settings, because tests store their own settings and
    // these outlive the engine; the static hotkey state is reset for the same reason.
    void SetUp() override {
        KeyboardSettings{}.Store();
        channel = Record("MULTIMODE_BASIC_CHANNEL", MULTIMODE_BASIC_CHANNEL, 0, 0, 31);
        // The engine finds the basic channel through the listener's others map, so tests change
        // the channel by setting channel.value.
        listener.others[MULTIMODE_BASIC_CHANNEL] = &channel;
        KeyboardEngine::Hotkeys() = {};
    }
    // Restores the defaults so a test's stored settings do not reach later tests.
    void TearDown() override { KeyboardSettings{}.Store(); }

    // Every short message the listener was asked to send, as channel and packed bytes.
    std::vector<Sent> UserSent() const {
        // Only messages sent through the listener, the user's side; whatever the tick sent is in
        // tickOutput.sent instead.
        std::vector<Sent> sent;
        for (const auto& record : sentRecords) {
            sent.push_back(record);
        }
        return sent;
    }

    // Decodes each SHORT_MIDI_MSG edit into its channel and message and records it, then defers to
    // FakeListener so its own handling and result are kept.
    class ShortListener : public FakeListener {
    public:
        explicit ShortListener(std::vector<Sent>& out) : out_(out) {}
        bool ParameterEdit(Parameter& parameter) override {
            if (parameter.number == SHORT_MIDI_MSG) {
                const ChannelMessage carried = ShortMidiRecordMessage(parameter);
                out_.push_back({carried.channel, carried.message});
            }
            return FakeListener::ParameterEdit(parameter);
        }

    private:
        // Bound to the fixture's sentRecords, which is declared before listener so it already
        // exists when the listener is built.
        std::vector<Sent>& out_;
    };

    std::vector<Sent> sentRecords;
    ShortListener listener{sentRecords};
    Parameter channel;
    // Fires only when a test calls Fire, so tick counts are exact.
    ManualTicker ticker;
    RecordingTickOutput tickOutput;
};

TEST(KeyboardGeometry, PointsPlayTheKeysAndVelocitiesOfThePicture) {
    struct Case {
        int x, y, baseOctave;
        std::optional<int> key, velocity;
    };
    const Case cases[] = {
        {4, 3, 1, 12, 127},                 // the leftmost C of the picture, the very top
        {4, 4, 1, 12, 126},                 //
        {4, 68, 1, 12, 30},                 // the very bottom
        {4 + 6 * 70 + 45, 60, 1, 91, {}},   // the lower row's G of octave 7
        {4 + 8, 20, 2, 25, {}},             // the upper row's C#
        {4 + 13, 20, 2, 26, {}},            // D begins where C# ends
        {4 + 69, 20, 2, 35, {}},            // B
        {4 + 15, 55, 2, 26, {}},            // the lower row has white keys only: D
        {4 + 6 * 70 + 45, 60, 4, 127, {}},  // above 127: the top key
        {3, 20, 2, {}, {}},                 // left of the keys
        {20, 2, 2, {}, {}},                 // above
        {20, 69, 2, {}, {}},                // below
    };
    // Points in the first column of the picture start at x = 4: with base octave 1 the leftmost C
    // is 12, and with base 2 the C# at x = 12 is 24 + 1 = 25.
    for (const Case& c : cases) {
        const auto hit = KeyboardEngine::HitTest(c.x, c.y, c.baseOctave);
        SCOPED_TRACE(testing::Message() << "x=" << c.x << " y=" << c.y);
        // ASSERT rather than EXPECT, so *c.key is never read when the hit test and the case
        // disagree on whether a key was hit.
        ASSERT_EQ(hit.has_value(), c.key.has_value());
        if (hit) {
            EXPECT_EQ(hit->key, *c.key);
            // Velocity is checked only where a case names one; elsewhere only the key counts.
            if (c.velocity) {
                EXPECT_EQ(hit->velocity, *c.velocity);
            }
        }
    }
}

// The picture draws the keys where the hit test plays them: every pixel of a drawn key plays that
// key, white keys below the black ones, and nothing outside the picture's keys is drawn.
TEST(KeyboardGeometry, ThePicturesKeysAreWhereTheHitTestPlaysThem) {
    const KeyboardPicture picture = KeyboardEngine::Picture();
    // 47 white keys of 10 pixels give the right edge 4 + 470 = 474: six octaves of seven plus C,
    // D, E, F and G.
    EXPECT_EQ(picture.keys, (PictureRect{4, 3, 4 + 47 * 10, 69}));
    ASSERT_EQ(picture.whiteKeys.size(), 47u);
    // Five black keys an octave for six octaves, then C#, D# and F# before the last G.
    ASSERT_EQ(picture.blackKeys.size(), 6u * 5 + 3);
    // With base octave 2 the first white key plays 24.
    constexpr int kBase = 2;
    const auto played = [](int x, int y) {
        const auto hit = KeyboardEngine::HitTest(x, y, kBase);
        return hit.has_value() ? hit->key : -1;
    };
    const std::array<int, 7> whitePitches{0, 2, 4, 5, 7, 9, 11};
    for (std::size_t i = 0; i < picture.whiteKeys.size(); ++i) {
        const PictureRect& key = picture.whiteKeys[i];
        // White key 9 is in the second octave, third pitch: 12 * (2 + 1) + 4 = 40.
        const int expected = 12 * (kBase + static_cast<int>(i / 7)) + whitePitches[i % 7];
        // The white key's lower rows, below every black key.
        for (int x = key.left; x < key.right; ++x) {
            // The first row below the first black key and the key's last row; bottom and right are
            // exclusive, as the x loop shows.
            for (const int y : {picture.blackKeys.front().bottom, key.bottom - 1}) {
                EXPECT_EQ(played(x, y), expected) << "white key " << i << " at " << x << "," << y;
            }
        }
        EXPECT_LE(key.right, picture.keys.right);
    }
    const std::array<int, 5> blackPitches{1, 3, 6, 8, 10};
    for (std::size_t i = 0; i < picture.blackKeys.size(); ++i) {
        const PictureRect& key = picture.blackKeys[i];
        // Black key 6 is the second octave's D#: 12 * (2 + 1) + 3 = 39.
        const int expected = 12 * (kBase + static_cast<int>(i / 5)) + blackPitches[i % 5];
        for (int x = key.left; x < key.right; ++x) {
            for (const int y : {key.top, key.bottom - 1}) {
                EXPECT_EQ(played(x, y), expected) << "black key " << i << " at " << x << "," << y;
            }
        }
        EXPECT_LE(key.right, picture.keys.right);
    }
}

TEST(KeyboardGeometry, MarkersSitAboveTheirKeysAndTheTickPeriodFollowsTheSpeed) {
    // Key 24 is the first C when the base octave is 2, so its marker spans x 4 to 11 and ends at y
    // 3, the top of the keys.
    const PictureRect c = KeyboardEngine::MarkerOf(24, 2);
    EXPECT_EQ(c.left, 4);
    EXPECT_EQ(c.right, 11);
    EXPECT_EQ(c.bottom, 3);
    const PictureRect b = KeyboardEngine::MarkerOf(35, 2);
    EXPECT_EQ(b.left, 4 + 64);
    EXPECT_EQ(b.right, 4 + 70);
    for (const auto& [speed, period] : std::vector<std::pair<std::uint32_t, std::uint32_t>>{
             {30, 83}, {60, 42}, {120, 21}, {180, 14}, {0, 83}, {1000, 14}}) {
        EXPECT_EQ(KeyboardEngine::TickPeriodMs(speed), period) << speed;
    }
}

TEST_F(KeyboardEngineTest, ANormalPressSoundsUntilReleasedOnTheBasicChannel) {
    KeyboardEngine engine(listener, ticker, tickOutput);
    channel.value = 3;
    engine.KeyEvent(true, 60, 100);
    EXPECT_EQ(engine.SoundingKeys(), std::vector<int>{60});
    engine.KeyEvent(false, 60, 100);
    // The status's low nibble follows channel 3 (0x93, 0x83), and the note-off repeats the press's
    // velocity.
    EXPECT_EQ(UserSent(), (std::vector<Sent>{{3, Msg(0x93, 60, 100)}, {3, Msg(0x83, 60, 100)}}));
    EXPECT_TRUE(engine.SoundingKeys().empty());
    EXPECT_EQ(engine.CurrentNote(), KeyboardEngine::kNone);
}

TEST_F(KeyboardEngineTest, ChordsAddTheirNotesAndDropThoseAboveTheTopKey) {
    KeyboardEngine engine(listener, ticker, tickOutput);
    engine.SetChordMode(true);
    engine.KeyEvent(true, 60, 90);
    engine.KeyEvent(false, 60, 90);
    // The default chord adds 4 and 7 semitones; all note-ons come before any note-off, each in
    // rising order.
    EXPECT_EQ(UserSent(), (std::vector<Sent>{{0, Msg(0x90, 60, 90)},
                                             {0, Msg(0x90, 64, 90)},
                                             {0, Msg(0x90, 67, 90)},
                                             {0, Msg(0x80, 60, 90)},
                                             {0, Msg(0x80, 64, 90)},
                                             {0, Msg(0x80, 67, 90)}}));
    sentRecords.clear();
    engine.KeyEvent(true, 122, 90);
    // From 122 the chord's 126 is sent and the note 129, above 127, is dropped.
    EXPECT_EQ(UserSent(), (std::vector<Sent>{{0, Msg(0x90, 122, 90)}, {0, Msg(0x90, 126, 90)}}));
}

TEST_F(KeyboardEngineTest, DiatonicShiftsBlackKeysOnlyWithChordsAndNegativeOffsetsAddNothing) {
    KeyboardSettings settings;
    settings.diatonic = true;
    settings.chordNotes = {4, 7, -1, 0};
    // The -1 and 0 chord entries add no notes in the results below.
    settings.Store();
    KeyboardEngine engine(listener, ticker, tickOutput);
    // Presses and releases one key and returns just the keys of the note-ons: status high nibble
    // 0x9 on any channel, key from bits 8 to 14.
    const auto onsFor = [&](int key) {
        sentRecords.clear();
        engine.KeyEvent(true, key, 100);
        engine.KeyEvent(false, key, 100);
        std::vector<int> keys;
        for (const Sent& sent : UserSent()) {
            if ((sent.message & 0xF0) == 0x90) {
                keys.push_back(static_cast<int>((sent.message >> 8) & 0x7F));
            }
        }
        return keys;
    };
    EXPECT_EQ(onsFor(61), std::vector<int>{61});
    engine.SetChordMode(true);
    // In chord mode the black key 61 plays as 60, and the chord follows the white keys: from 62 it
    // is 65 and 69, not 66 and 69.
    EXPECT_EQ(onsFor(61), (std::vector<int>{60, 64, 67}));
    EXPECT_EQ(onsFor(63), (std::vector<int>{62, 65, 69}));
    EXPECT_TRUE(engine.SoundingKeys().empty());
}

TEST_F(KeyboardEngineTest, LatchKeepsANoteUntilTheSameKeyAndAnotherKeyReplacesIt) {
    KeyboardEngine engine(listener, ticker, tickOutput);
    engine.SetPlayMode(KeyboardEngine::kLatch);
    engine.KeyEvent(true, 60, 100);
    engine.KeyEvent(false, 60, 100);
    EXPECT_EQ(engine.SoundingKeys(), std::vector<int>{60});
    // Another key first ends the latched 60, then starts 62; pressing 62 again ends it without
    // starting anything.
    engine.KeyEvent(true, 62, 100);
    EXPECT_EQ(engine.SoundingKeys(), std::vector<int>{62});
    engine.KeyEvent(true, 62, 100);
    EXPECT_TRUE(engine.SoundingKeys().empty());
    EXPECT_EQ(UserSent(), (std::vector<Sent>{{0, Msg(0x90, 60, 100)},
                                             {0, Msg(0x80, 60, 100)},
                                             {0, Msg(0x90, 62, 100)},
                                             {0, Msg(0x80, 62, 100)}}));
}

TEST_F(KeyboardEngineTest, ANoteEndsOnTheChannelItBeganOnAfterAChannelChange) {
    KeyboardEngine engine(listener, ticker, tickOutput);
    engine.SetPlayMode(KeyboardEngine::kLatch);
    // Channel 18 goes into Sent.channel while the status carries 0x92, so the status nibble holds
    // only the low four bits.
    channel.value = 18;
    engine.KeyEvent(true, 60, 100);
    channel.value = 2;
    // Seeing the channel record change ends the latched note at once, still on channel 18 where it
    // began.
    engine.OnParameterChanged(channel);
    EXPECT_EQ(UserSent(), (std::vector<Sent>{{18, Msg(0x92, 60, 100)}, {18, Msg(0x82, 60, 100)}}));
    // Other records leave the note alone.
    engine.KeyEvent(true, 64, 100);
    engine.OnParameterChanged(Record("MASTER_TUNE", 2, 0, 0, 1));
    EXPECT_EQ(engine.CurrentNote(), 64);
}

TEST_F(KeyboardEngineTest, RepeatAtSixtyASecondSoundsAtOnceRestsAfterTwelveTicksAndReturns) {
    KeyboardEngine engine(listener, ticker, tickOutput);
    // Refresh applies the default speed to the ticker: a 42 ms period.
    engine.Refresh();
    EXPECT_EQ(ticker.Period(), 42u);
    engine.SetPlayMode(KeyboardEngine::kRepeat);
    engine.KeyEvent(true, 60, 100);
    // The first note sounds at once from the user's side, not from the tick.
    EXPECT_EQ(UserSent(), (std::vector<Sent>{{0, Msg(0x90, 60, 100)}}));
    ticker.Fire(11);
    EXPECT_TRUE(tickOutput.sent.empty());
    // The twelfth tick brings the rest, sent by the tick, and the key stops counting as sounding.
    ticker.Fire(1);
    EXPECT_EQ(tickOutput.sent, (std::vector<Sent>{{0, Msg(0x80, 60, 100)}}));
    EXPECT_TRUE(engine.SoundingKeys().empty());
    ticker.Fire(12);
    EXPECT_EQ(tickOutput.sent.size(), 2u);
    EXPECT_EQ(tickOutput.sent.back(), (Sent{0, Msg(0x90, 60, 100)}));
    // One repaint for the rest and one for the return.
    EXPECT_EQ(tickOutput.markerRepaints, 2);
    // Releasing it (Clear) ends the note from the user's side.
    engine.ReleaseCurrentNote();
    EXPECT_EQ(UserSent().back(), (Sent{0, Msg(0x80, 60, 100)}));
    // Four repeat cycles of ticks send nothing once the note has been released.
    ticker.Fire(48);
    EXPECT_EQ(tickOutput.sent.size(), 2u);
    engine.Stop();
}

TEST_F(KeyboardEngineTest, WithClockTheFirstRefreshSendsStartThenAClockEachTickAndStopEnds) {
    KeyboardSettings settings;
    settings.sendClock = true;
    settings.repeatSpeed = 120;
    settings.Store();
    KeyboardEngine engine(listener, ticker, tickOutput);
    engine.Refresh();
    // Start (0xFA) goes out through the listener on Refresh; each later clock byte comes from the
    // tick.
    EXPECT_EQ(UserSent(), (std::vector<Sent>{{0, Msg(0xFA)}}));
    EXPECT_EQ(ticker.Period(), 21u);
    ticker.Fire(3);
    EXPECT_EQ(tickOutput.sent, (std::vector<Sent>(3, {0, Msg(0xF8)})));
    // Another Refresh restarts the clock; claims of the resolution stay balanced.
    engine.Refresh();
    engine.Stop();
    EXPECT_EQ(UserSent(),
              (std::vector<Sent>{{0, Msg(0xFA)}, {0, Msg(0xFC)}, {0, Msg(0xFA)}, {0, Msg(0xFC)}}));
    EXPECT_FALSE(ticker.IsRunning());
    // The restart neither claims the timer resolution a second time nor leaves a claim unreturned.
    EXPECT_EQ(ticker.Claims(), 1);
    EXPECT_EQ(ticker.Returns(), 1);
    // A second Stop sends and returns nothing more.
    engine.Stop();
    EXPECT_EQ(ticker.Returns(), 1);
}

TEST_F(KeyboardEngineTest, ARefusedTimerSoundsARepeatOnceAndStartsNoClock) {
    KeyboardSettings settings;
    settings.sendClock = true;
    settings.Store();
    KeyboardEngine engine(listener, ticker, tickOutput);
    // The ticker refuses the Refresh's start, so no Start byte is sent and the repeat falls back
    // to one plain note that Stop ends.
    ticker.RefuseNextStart();
    engine.Refresh();
    EXPECT_FALSE(engine.TickRunning());
    engine.SetPlayMode(KeyboardEngine::kRepeat);
    engine.KeyEvent(true, 60, 100);
    EXPECT_EQ(UserSent(), (std::vector<Sent>{{0, Msg(0x90, 60, 100)}}));
    engine.Stop();
    EXPECT_EQ(UserSent().back(), (Sent{0, Msg(0x80, 60, 100)}));
}

TEST_F(KeyboardEngineTest, ANewNormalNoteEndsTheOneTheMouseHolds) {
    KeyboardEngine engine(listener, ticker, tickOutput);
    // The mouse holds the upper-row C# in the first octave.
    engine.MouseDown(4 + 8, 20);
    // Modifier presses are not swallowed, yet they are remembered, so the Z that follows counts as
    // a hotkey.
    EXPECT_EQ(KeyboardEngine::HotkeyEvent(KeyboardEngine::kKeyCtrl, true, false), false);
    EXPECT_EQ(KeyboardEngine::HotkeyEvent(KeyboardEngine::kKeyShift, true, false), false);
    EXPECT_TRUE(KeyboardEngine::HotkeyEvent(KeyboardEngine::kKeyZ, true, false));
    EXPECT_EQ(engine.SoundingKeys(), std::vector<int>{24});
    engine.MouseUp();
    // Z's release, not MouseUp, ends the hotkey's note.
    EXPECT_TRUE(KeyboardEngine::HotkeyEvent(KeyboardEngine::kKeyZ, false, false));
    EXPECT_TRUE(engine.SoundingKeys().empty());
}

TEST_F(KeyboardEngineTest, DraggingPlaysEachKeyInTurnAndLosingTheGrabEndsTheNote) {
    KeyboardEngine engine(listener, ticker, tickOutput);
    // A move without a press plays nothing.
    engine.MouseMove(4, 20);
    EXPECT_TRUE(UserSent().empty());
    engine.MouseDown(4, 20);
    // Moving within the same key sends nothing; moving to D at x = 17 ends 24 before starting 26,
    // both with the velocity 102 of y = 20.
    engine.MouseMove(5, 20);
    engine.MouseMove(4 + 13, 20);
    engine.CaptureLost();
    EXPECT_EQ(UserSent(), (std::vector<Sent>{{0, Msg(0x90, 24, 102)},
                                             {0, Msg(0x80, 24, 102)},
                                             {0, Msg(0x90, 26, 102)},
                                             {0, Msg(0x80, 26, 102)}}));
    // After the grab is lost, moves play nothing.
    engine.MouseMove(4 + 30, 20);
    EXPECT_EQ(UserSent().size(), 4u);
}

TEST_F(KeyboardEngineTest, HotkeysMoveIndexAndVelocityWithinRangeAndOthersPassThrough) {
    KeyboardEngine engine(listener, ticker, tickOutput);
    using K = KeyboardEngine;
    // S without Ctrl and Shift held passes through.
    EXPECT_FALSE(K::HotkeyEvent(K::kKeyS, true, false));  // without Ctrl and Shift
    K::HotkeyEvent(K::kKeyShift, true, false);
    K::HotkeyEvent(K::kKeyCtrl, true, false);
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(K::HotkeyEvent(K::kKeyS, true, false));
        K::HotkeyEvent(K::kKeyS, false, false);
    }
    // Eight S presses move the index from 0 to its top, 7.
    EXPECT_EQ(K::Hotkeys().index, 7);
    EXPECT_TRUE(K::HotkeyEvent(K::kKeyZ, true, false));
    // At index 7, Z plays 108.
    EXPECT_EQ(engine.CurrentNote(), 108);
    // Auto-repeated key-downs are not handled.
    EXPECT_FALSE(K::HotkeyEvent(K::kKeyX, true, true));
    EXPECT_EQ(K::Hotkeys().index, 7);
    K::Hotkeys().velocity = 100;
    for (int i = 0; i < 11; ++i) {
        EXPECT_TRUE(K::HotkeyEvent(K::kKeyC, true, false));
    }
    // Eleven C presses from 100 end at 0 and go no lower; fourteen D presses reach 127 and stop
    // there.
    EXPECT_EQ(K::Hotkeys().velocity, 0);
    for (int i = 0; i < 14; ++i) {
        K::HotkeyEvent(K::kKeyD, true, false);
    }
    EXPECT_EQ(K::Hotkeys().velocity, 127);
    for (int i = 0; i < 9; ++i) {
        K::HotkeyEvent(K::kKeyX, true, false);
    }
    // Nine X presses bring the index from 7 down to 0 and no further.
    EXPECT_EQ(K::Hotkeys().index, 0);
    EXPECT_FALSE(K::HotkeyEvent('A', true, false));
    // Once Shift is up, Z is no longer a hotkey.
    EXPECT_FALSE(K::HotkeyEvent(K::kKeyShift, false, false));
    EXPECT_FALSE(K::HotkeyEvent(K::kKeyZ, true, false));
}

TEST_F(KeyboardEngineTest, WithoutAKeyboardHotkeysAreNotSwallowed) {
    { KeyboardEngine engine(listener, ticker, tickOutput); }
    KeyboardEngine::HotkeyEvent(KeyboardEngine::kKeyShift, true, false);
    KeyboardEngine::HotkeyEvent(KeyboardEngine::kKeyCtrl, true, false);
    EXPECT_FALSE(KeyboardEngine::HotkeyEvent(KeyboardEngine::kKeyZ, true, false));
}

}  // namespace
}  // namespace tonarch
