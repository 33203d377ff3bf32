// The values a connection takes from the setup and edit-buffer dumps, over a fake link: each is
// what the module answers when asked for it.
#include <gtest/gtest.h>

#include "FakeModuleLink.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "module/transfers/WarmStart.h"
#include "platform/UserMessages.h"
#include "protocol/ProteusProtocol.h"

namespace tonarch {
namespace warm_start_test {

// Constructor and destructor bracket SetUserMessages, so the scripted boxes take user messages
// only while one test runs and are cleared before the next fixture is built.
class WarmStartTest : public ::testing::Test {
protected:
    WarmStartTest() { SetUserMessages(&boxes); }
    ~WarmStartTest() override { SetUserMessages(nullptr); }

    ScriptedUserMessages boxes;
    LinkedParts parts;
    // Members are built in declaration order, so parts must stay above warm, which is constructed
    // from references into the link, data, setup and dumps of parts.
    WarmStart warm{parts.link, parts.data, parts.setup, parts.dumps};
};

TEST_F(WarmStartTest, AppliesOnlyToAModuleThatSendsBothDumps) {
    struct Case {
        const char* name;
        bool enabled;
        bool withoutModule;
        std::uint32_t without;  // capabilities taken away
        bool applies;
    };
    // The full set is taken once before the loop, so each case clears only its own bit from it.
    // The link keeps its fields between iterations, which is why every case sets enabled,
    // withoutModule and capabilities afresh.
    const std::uint32_t all = parts.link.capabilities;
    for (const Case& c :
         {Case{"both dumps", true, false, 0, true}, Case{"switched off", false, false, 0, false},
          Case{"no module", true, true, 0, false},
          Case{"no setup dumps", true, false, kCapabilitySetupDumps, false},
          Case{"no preset dumps", true, false, kCapabilityPresetDumps, false}}) {
        SCOPED_TRACE(c.name);
        warm.SetEnabled(c.enabled);
        parts.link.withoutModule = c.withoutModule;
        parts.link.capabilities = all & ~c.without;
        EXPECT_EQ(warm.Applies(), c.applies);
    }
}

// Channel 3 selected and a ROM preset in the edit buffer: every value the dumps give is the one
// the module answers for the same parameter.
TEST_F(WarmStartTest, EveryValueTakenFromTheDumpsIsWhatTheModuleAnswers) {
    Parameter channel = parts.data.FindParameter(MULTIMODE_CHANNEL_SELECT);
    channel.value = 3;
    ASSERT_TRUE(parts.link.ParameterEdit(channel));
    ASSERT_TRUE(parts.Model().LoadEditBuffer(3, 2));

    // Prepare must succeed before Find holds anything. A parameter the dumps do not carry gives an
    // empty optional and is skipped below rather than compared.
    ASSERT_TRUE(warm.Prepare());
    std::size_t compared = 0;
    for (ParameterTable* group :
         {&parts.data.MasterParameters(), &parts.data.MasterArpParameters(),
          &parts.data.MultimodeParameters(), &parts.data.PresetParameters(),
          &parts.data.PresetArpParameters(), &parts.data.LayerParameters()}) {
        for (const auto& [number, record] : *group) {
            const auto held = warm.Find(number);
            if (!held) {
                continue;
            }
            std::int32_t asked = 0;
            ASSERT_TRUE(parts.link.LowLevelParameterRequest(number, asked)) << number;
            EXPECT_EQ(*held, asked) << "parameter " << number;
            ++compared;
        }
    }
    // Guards against a loop that passes because Find held almost nothing: more than 100 parameters
    // must have been checked against the module's answers.
    EXPECT_GT(compared, 100u);
    // The setup load is reported to the first caller only; a second call reads false.
    EXPECT_TRUE(warm.TakeSetupLoaded());
    EXPECT_FALSE(warm.TakeSetupLoaded());  // once
}

TEST_F(WarmStartTest, WithoutOneOfTheDumpsNothingIsHeld) {
    struct Case {
        const char* name;
        std::uint8_t refused;
        bool setupLoaded;
    };
    for (const Case& c : {Case{"no setup dump", ProteusCommand::kSetupDumpRequest, false},
                          Case{"no edit buffer dump", ProteusCommand::kPresetDumpRequest, true}}) {
        SCOPED_TRACE(c.name);
        // With no retries the refused request fails at once instead of being sent again.
        parts.link.engine.SetRetries(0);
        parts.link.faults.FailRequests({.command = c.refused});
        EXPECT_FALSE(warm.Prepare());
        EXPECT_EQ(warm.HeldValues(), 0u);
        EXPECT_FALSE(warm.Find(MASTER_MIDI_ID).has_value());
        // When only the edit-buffer request is refused, the setup dump still counts as loaded,
        // though Prepare fails and nothing is held.
        EXPECT_EQ(warm.TakeSetupLoaded(), c.setupLoaded);
    }
}

}  // namespace warm_start_test
}  // namespace tonarch
