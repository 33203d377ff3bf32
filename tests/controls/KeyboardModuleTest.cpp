// The keyboard against the virtual module: whatever is played, nothing is left sounding, on
// either side of a 32-channel module, also while the tick repeats a note from its own thread.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/ModuleRoot.h"
#include "controls/keyboard/KeyBoardCtrl.h"
#include "controls/keyboard/ModuleTickOutput.h"
#include "module/EmulatorProteusFixture.h"
#include "platform/time/Ticker.h"
#include "services/GlobalConfigurations.h"

namespace tonarch {
namespace {

// Runs the keyboard against the emulated module, reached through a second virtual pair and an
// alternate port; SetUp builds these in order, since the root and tick output need an initialised
// module with the alternate port already set.
class KeyboardModuleTest : public EmulatorProteusTest {
protected:
    void SetUp() override {
        EmulatorProteusTest::SetUp();
        KeyboardSettings{}.Store();
        bSide = backend->AddPair("Virtual Module B");
        // The B side's bytes go to the port's B input; the lambda captures this, so TearDown
        // clears it.
        bSide->SetReceiver(
            [this](const std::vector<std::uint8_t>& bytes) { port->ReceiveOnB(bytes); });
        AddModule(emulator::ArpModuleProfile());
        Connect();
        ASSERT_TRUE(proteus->IsInitialised());
        altPort = std::make_unique<MidiPort>(false, devices, clock);
        ASSERT_TRUE(altPort->OpenPort(-1, 1, 1000));
        proteus->SetAlternatePort(altPort.get());
        root = std::make_unique<ModuleRoot>(*proteus, altPort.get());
        tickOutput = std::make_unique<ModuleTickOutput>(*proteus);
    }
    // Takes things down in reverse order: the keyboard before the root it refers to, and the
    // alternate port unhooked from the module before it is destroyed.
    void TearDown() override {
        keyboard.reset();
        root.reset();
        if (proteus) {
            proteus->SetAlternatePort(nullptr);
        }
        altPort.reset();
        bSide->SetReceiver(nullptr);
        KeyboardSettings{}.Store();
        EmulatorProteusTest::TearDown();
    }

    // The caller chooses the manual or the threaded ticker; the keyboard also has to be registered
    // with the root.
    void MakeKeyboard(Ticker& ticker) {
        keyboard = std::make_unique<KeyBoardCtrl>(*root, ticker, *tickOutput);
        keyboard->Register(KeyBoardCtrl::kTooltip);
        root->RegisterControl(*keyboard);
    }

    // Three rounds of flushing the B side and settling, so messages and any replies reach the
    // module before it is read.
    void SettleAll() {
        for (int round = 0; round < 3; ++round) {
            bSide->Flush();
            Settle();
        }
    }

    std::size_t Sounding() {
        SettleAll();
        return port->WithModule(
            0, [](emulator::VirtualModule& module) { return module.Voices().SoundingCount(); });
    }
    std::set<int> SoundingOn(int channel) {
        SettleAll();
        return port->WithModule(0, [channel](emulator::VirtualModule& module) {
            return module.Voices().Sounding(channel);
        });
    }

    void SetChannel(std::int32_t channel) {
        // previousValue is set to the old value so the edit is a real change, which the root sends
        // to the module and the keyboard sees.
        Parameter record = proteus->FindParameter(MULTIMODE_BASIC_CHANNEL);
        record.previousValue = record.value;
        record.value = channel;
        ASSERT_TRUE(root->ParameterEdit(record));
        SettleAll();
    }

    std::shared_ptr<VirtualMidiPair> bSide;
    std::unique_ptr<MidiPort> altPort;
    std::unique_ptr<ModuleRoot> root;
    std::unique_ptr<ModuleTickOutput> tickOutput;
    ManualTicker manualTicker;
    ThreadTicker threadTicker;
    std::unique_ptr<KeyBoardCtrl> keyboard;
};

TEST_F(KeyboardModuleTest, APressADragAndAReleaseLeaveNothingSoundingAndNoUndoStep) {
    MakeKeyboard(manualTicker);
    keyboard->Refresh();
    KeyboardEngine& engine = keyboard->Engine();
    engine.MouseDown(4, 20);
    // The press at (4, 20) sounds key 24 on channel 0.
    EXPECT_EQ(SoundingOn(0), std::set<int>{24});
    // Two octaves of moves, three pixels apart; only one note should ever sound.
    for (int x = 4; x < 4 + 140; x += 3) {
        engine.MouseMove(x, 30);
    }
    EXPECT_EQ(Sounding(), 1u);
    engine.MouseUp();
    EXPECT_EQ(Sounding(), 0u);
    // Playing notes leaves no undo entries.
    EXPECT_TRUE(root->History().UndoEntries().empty());
}

TEST_F(KeyboardModuleTest, AChannelChangeEndsALatchedChordOnEitherSide) {
    MakeKeyboard(manualTicker);
    KeyboardEngine& engine = keyboard->Engine();
    engine.SetChordMode(true);
    engine.SetPlayMode(KeyboardEngine::kLatch);
    // The pairs move between low and high channels in both directions.
    for (const auto& [from, to] : std::vector<std::pair<int, int>>{{0, 3}, {18, 2}, {5, 20}}) {
        SCOPED_TRACE(testing::Message() << from << " to " << to);
        SetChannel(from);
        engine.KeyEvent(true, 60, 100);
        EXPECT_EQ(SoundingOn(from), (std::set<int>{60, 64, 67}));
        SetChannel(to);
        EXPECT_EQ(Sounding(), 0u);
        EXPECT_EQ(engine.CurrentNote(), KeyboardEngine::kNone);
    }
}

TEST_F(KeyboardModuleTest, TheThreadRepeatingANoteAndTheUserPlayingLeaveNothingSounding) {
    KeyboardSettings fast;
    fast.repeatSpeed = 180;
    fast.sendClock = true;
    fast.Store();
    MakeKeyboard(threadTicker);
    keyboard->Refresh();
    KeyboardEngine& engine = keyboard->Engine();
    engine.SetPlayMode(KeyboardEngine::kRepeat);
    // Real time, but nothing waits on it: the two threads only have to meet. A key held
    // longer than twelve ticks (168 ms) is repeated by the tick.
    const auto start = std::chrono::steady_clock::now();
    int presses = 0;
    // A press every 40 rounds of at least 5 ms each is held over 200 ms, longer than twelve 14 ms
    // ticks (168 ms), so the tick rests and repeats each note.
    for (int round = 0; std::chrono::steady_clock::now() - start < std::chrono::milliseconds(900);
         ++round) {
        if (round % 40 == 0) {
            engine.KeyEvent(true, 48 + presses % 24, 90);
            ++presses;
        }
        // Runs work posted to the window on this thread while the ticker's thread keeps firing.
        proteus->Window().DispatchPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    keyboard->Stop();
    EXPECT_FALSE(threadTicker.IsRunning());
    EXPECT_EQ(Sounding(), 0u);
    const auto [starts, clocks, stops] = port->WithModule(0, [](emulator::VirtualModule& module) {
        return std::tuple{module.Voices().Count(0xFA), module.Voices().Count(0xF8),
                          module.Voices().Count(0xFC)};
    });
    // Exactly one Start and one Stop, with clocks between.
    EXPECT_EQ(starts, 1u);
    EXPECT_EQ(stops, 1u);
    EXPECT_GT(clocks, 0u);
    // Each press is one on and, later, one off from this thread; the tick's rests add more.
    std::size_t notes = 0;
    for (const auto& bytes : port->Traffic().Received()) {
        // Three-byte messages whose status is 0x80 to 0x9F: note-offs and note-ons on any channel.
        notes += bytes.size() == 3 && (bytes[0] & 0xE0) == 0x80;
    }
    EXPECT_GT(notes, static_cast<std::size_t>(2 * presses));
}

}  // namespace
}  // namespace tonarch
