// play and clock against the built-in virtual module.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CliFixture.h"
#include "cli/session/CliSession.h"
#include "controls/keyboard/KeyboardEngine.h"
#include "emulator/VirtualModule.h"
#include "emulator/attachments/VirtualModulePort.h"

namespace tonarch {
namespace {

using ::testing::HasSubstr;

// After each run the fixture keeps the bytes the module received and how many of its voices still
// sound, so the tests check what reached the module, not only what was printed.
class CliKeyboardTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        // The first hook is left empty, since no link is prepared; the second reads the port after
        // the run, so received and sounding always describe the latest run.
        SetVirtualModuleHooks({{}, [this](emulator::VirtualModulePort& port) {
                                   received = port.Traffic().Received();
                                   sounding = port.WithModule(0, [](emulator::VirtualModule& m) {
                                       return m.Voices().SoundingCount();
                                   });
                               }});
    }
    // The hooks capture this fixture, so they are cleared before it goes away.
    void TearDown() override { SetVirtualModuleHooks({}); }

    // The short messages the module received, as "90 3C 64".
    std::vector<std::string> ShortMessages() const {
        std::vector<std::string> texts;
        for (const auto& bytes : received) {
            // Empty messages and SysEx (starting F0) are skipped, leaving only short messages such
            // as notes and clock bytes.
            if (bytes.empty() || bytes[0] == 0xF0) {
                continue;
            }
            std::string text;
            for (const std::uint8_t byte : bytes) {
                // Two hex digits, a space and the terminator fill the four chars.
                char hex[4];
                std::snprintf(hex, sizeof hex, "%02X ", byte);
                text += hex;
            }
            // Drops the trailing space: "90 3C 64 " becomes "90 3C 64"; the empty check above
            // guarantees there is one.
            text.pop_back();
            texts.push_back(text);
        }
        return texts;
    }

    std::vector<SysExBytes> received;
    // Starts at 99 so that a run whose end hook never ran fails the check for 0.
    std::size_t sounding = 99;
};

TEST_F(CliKeyboardTest, PlaySoundsEachKeyInTurnAndLeavesNothingSounding) {
    const CliResult result = Run({"play", "C3", "62", "--velocity", "90", "--length", "20"});
    ASSERT_EQ(result.status, kCliOk) << result.err;
    EXPECT_THAT(result.out, HasSubstr("C3 (60) played at velocity 90 for 20 ms"));
    // C3 is 60 (0x3C), 62 is 0x3E, velocity 90 is 0x5A; each key gets note-on 90 then note-off 80
    // before the next starts.
    EXPECT_EQ(ShortMessages(),
              (std::vector<std::string>{"90 3C 5A", "80 3C 5A", "90 3E 5A", "80 3E 5A"}));
    EXPECT_EQ(sounding, 0u);
}

TEST_F(CliKeyboardTest, PlayWithChordsUsesTheStoredChordNotes) {
    KeyboardSettings chords;
    // C#3 is 61 (0x3D); adding 3 and 7 gives 0x40 and 0x44, the zeros add no notes, and the
    // default velocity shows as 0x64.
    chords.chordNotes = {3, 7, 0, 0};
    chords.Store();
    const CliResult result = Run({"play", "C#3", "--chords"});
    // Resets the stored settings before any assertion can return early.
    KeyboardSettings{}.Store();
    ASSERT_EQ(result.status, kCliOk) << result.err;
    EXPECT_EQ(ShortMessages(), (std::vector<std::string>{"90 3D 64", "90 40 64", "90 44 64",
                                                         "80 3D 64", "80 40 64", "80 44 64"}));
    EXPECT_EQ(sounding, 0u);
}

TEST_F(CliKeyboardTest, ClockSendsStartClocksAndStop) {
    const CliResult result = Run({"clock", "120", "--for", "100"});
    ASSERT_EQ(result.status, kCliOk) << result.err;
    // MIDI clock sends 24 clocks per beat: 500 ms / 24 at 120 beats a minute is about 20.8, shown
    // as 21 ms.
    EXPECT_THAT(result.out, HasSubstr("every 21 ms (120 a minute), Stop"));
    const auto messages = ShortMessages();
    ASSERT_GE(messages.size(), 2u);
    // FA is Start, FC is Stop, and every message between them must be an F8 clock.
    EXPECT_EQ(messages.front(), "FA");
    EXPECT_EQ(messages.back(), "FC");
    for (std::size_t i = 1; i + 1 < messages.size(); ++i) {
        EXPECT_EQ(messages[i], "F8");
    }
}

TEST_F(CliKeyboardTest, WrongOperandsAreRefusedBeforeAnythingIsOpened) {
    const std::vector<std::vector<std::string>> wrong = {
        {"play"},
        {"play", "H3"},
        {"play", "128"},
        {"play", "60", "--velocity", "128"},
        {"play", "60", "--for", "10"},
        {"clock", "120"},
        {"clock", "20", "--for", "10"},
        {"clock", "120", "--for", "10", "--chords"},
    };
    for (const auto& args : wrong) {
        // Traces by the operand, or by the command when there is none.
        SCOPED_TRACE(args.size() > 1 ? args[1] : args[0]);
        EXPECT_EQ(Run(args).status, kCliUsage);
    }
}

}  // namespace
}  // namespace tonarch
