// What the RtMidi backend does without a MIDI server: CI machines have neither an ALSA sequencer
// nor a JACK server, and the backend must then be empty and refuse to open, never crash or throw.
// The round trip through a real server is in the e2e tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "midi/RtMidiBackend.h"
#include "support/ScopedEnvironment.h"

namespace tonarch {
namespace {

TEST(MidiApiChoice, ComesFromTheEnvironmentOrTheFallback) {
    struct Case {
        std::optional<std::string> value;
        MidiApi fallback;
        MidiApi expected;
    };
    const Case cases[] = {
        {std::nullopt, MidiApi::Alsa, MidiApi::Alsa}, {std::nullopt, MidiApi::Jack, MidiApi::Jack},
        {"jack", MidiApi::Alsa, MidiApi::Jack},       {"JACK", MidiApi::Alsa, MidiApi::Jack},
        {"Alsa", MidiApi::Jack, MidiApi::Alsa},       {"", MidiApi::Jack, MidiApi::Jack},
        {"coremidi", MidiApi::Alsa, MidiApi::Alsa},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.value_or("(unset)"));
        ScopedEnvironment environment;
        environment.Set("TONARCH_MIDI_API", c.value);
        EXPECT_EQ(MidiApiFromEnvironment(c.fallback), c.expected);
    }
}

// A backend whose service cannot be reached: empty lists, and every open fails cleanly.
void ExpectUnreachable(RtMidiBackend& backend) {
    EXPECT_TRUE(backend.InputNames().empty());
    EXPECT_TRUE(backend.OutputNames().empty());

    std::unique_ptr<MidiInput> input;
    std::unique_ptr<MidiOutput> output;
    EXPECT_EQ(backend.OpenInput(0, nullptr, input), kMidiBadDeviceId);
    EXPECT_EQ(backend.OpenOutput(0, nullptr, output), kMidiBadDeviceId);
    EXPECT_EQ(backend.OpenVirtualInput("in", nullptr, input), kMidiNoDriver);
    EXPECT_EQ(backend.OpenVirtualOutput("out", nullptr, output), kMidiNoDriver);
    EXPECT_EQ(input, nullptr);
    EXPECT_EQ(output, nullptr);
}

TEST(RtMidiBackend, WithoutAJackServerIsEmptyAndRefusesToOpen) {
    ScopedEnvironment environment;
    environment.Set("JACK_DEFAULT_SERVER", "tonarch-no-such-server");
    environment.Set("JACK_NO_START_SERVER", "1");
    RtMidiBackend backend(MidiApi::Jack);
    EXPECT_EQ(backend.Name(), "JACK");
    ExpectUnreachable(backend);
}

TEST(RtMidiBackend, WithoutTheAlsaSequencerIsEmptyAndRefusesToOpen) {
    if (std::filesystem::exists("/dev/snd/seq")) {
        GTEST_SKIP() << "this machine has an ALSA sequencer";
    }
    RtMidiBackend backend(MidiApi::Alsa);
    EXPECT_EQ(backend.Name(), "ALSA");
    ExpectUnreachable(backend);
}

TEST(RtMidiBackend, RefusesDeviceNumbersItDoesNotHaveAndNamelessPorts) {
    RtMidiBackend backend(MidiApi::Alsa);
    const int inputs = static_cast<int>(backend.InputNames().size());
    const int outputs = static_cast<int>(backend.OutputNames().size());
    std::unique_ptr<MidiInput> input;
    std::unique_ptr<MidiOutput> output;
    EXPECT_EQ(backend.OpenInput(-1, nullptr, input), kMidiBadDeviceId);
    EXPECT_EQ(backend.OpenInput(inputs, nullptr, input), kMidiBadDeviceId);
    EXPECT_EQ(backend.OpenOutput(-1, nullptr, output), kMidiBadDeviceId);
    EXPECT_EQ(backend.OpenOutput(outputs, nullptr, output), kMidiBadDeviceId);
    EXPECT_EQ(backend.OpenVirtualInput("", nullptr, input), kMidiInvalidParam);
    EXPECT_EQ(backend.OpenVirtualOutput("", nullptr, output), kMidiInvalidParam);
    EXPECT_EQ(input, nullptr);
    EXPECT_EQ(output, nullptr);
}

}  // namespace
}  // namespace tonarch
