// Saving the edit buffer into a user preset over a fake link: from its dump, or from its values
// on a module without preset dumps, and never a part of it.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "FakeModuleLink.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "module/link/ObjectNumbers.h"
#include "module/transfers/PresetSaving.h"
#include "platform/UserMessages.h"
#include "protocol/PresetDumpCodec.h"
#include "protocol/ProteusReplies.h"

namespace tonarch {
namespace preset_saving_test {

constexpr std::int32_t kSavedInto = 2;
// A parameter edit the link was asked to send: number and value.
using Edit = std::pair<std::int32_t, std::int32_t>;

class PresetSavingTest : public ::testing::Test {
protected:
    PresetSavingTest() {
        SetUserMessages(&boxes);
        parts.Model().EditBuffer().SetName("Saved Pad       ");
        parts.Model().EditBuffer().Set(kEditedNumber, 0, 77);
        parts.link.listeners.push_back(&progress);
    }
    ~PresetSavingTest() override { SetUserMessages(nullptr); }

    // Headers of whole-preset dumps the link sent (a save sends one for its user preset).
    std::size_t SentDumpHeaders() const {
        std::size_t count = 0;
        for (const auto& message : parts.link.sent) {
            const auto sub = PresetDumpSubCodeOf(message);
            count += sub && *sub == PresetDumpSubCode::kHandshakenHeader ? 1u : 0u;
        }
        return count;
    }

    // A preset value that the edit buffer's dump and its values both carry.
    static constexpr int kEditedNumber = PRESET_CTRL_A;

    ScriptedUserMessages boxes;
    ProgressLog progress;
    LinkedParts parts;
    PresetSaving saving{parts.link, parts.data, parts.dumps};
};

TEST_F(PresetSavingTest, TheEditBufferBecomesTheUserPresetAndItsNameIsKept) {
    struct Case {
        const char* name;
        bool presetDumps;
    };
    for (const Case& c : {Case{"from its dump", true}, Case{"from its values", false}}) {
        SCOPED_TRACE(c.name);
        parts.link.capabilities = c.presetDumps ? parts.link.capabilities | kCapabilityPresetDumps
                                                : parts.link.capabilities & ~kCapabilityPresetDumps;
        ASSERT_TRUE(saving.SaveEditBuffer(kSavedInto));
        const auto stored = parts.Model().PresetAt(kUserBank, kSavedInto);
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->Name(), parts.Model().EditBuffer().Name());
        EXPECT_EQ(stored->Get(kEditedNumber), 77);
        EXPECT_EQ(parts.data.LookupObjectName(kObjectPreset, kUserBank, kSavedInto), "Saved Pad");
        EXPECT_EQ(progress.open, 0);
        // The next save starts from another preset.
        ASSERT_TRUE(parts.Model().StorePreset(kSavedInto, *parts.Model().PresetAt(3, 1)));
    }
}

TEST_F(PresetSavingTest, APresetOutsideTheUserBankIsNotSaved) {
    const std::int32_t userPresets = parts.link.module.Model().Profile().UserPresets();
    for (const std::int32_t destination : {-1, userPresets}) {
        SCOPED_TRACE(destination);
        parts.link.sent.clear();
        EXPECT_FALSE(saving.SaveEditBuffer(destination));
        EXPECT_FALSE(saving.AltSaveEditBuffer(destination));
        EXPECT_TRUE(parts.link.sent.empty());
    }
}

// A dump of the edit buffer that does not come whole sends nothing; a save the module stops
// answering halfway is cancelled. Either leaves the user preset as it was.
TEST_F(PresetSavingTest, AFailedDownloadOrAnUnansweredBlockLeavesTheUserPresetAsItWas) {
    const auto before = parts.Model().PresetAt(kUserBank, kSavedInto);
    parts.link.engine.SetRetries(0);

    int blocks = 0;
    parts.link.loses = [&blocks](std::span<const std::uint8_t> message) {
        const auto sub = PresetDumpSubCodeOf(message);
        return sub && *sub == PresetDumpSubCode::kHandshakenData && ++blocks == 2;
    };
    EXPECT_FALSE(saving.SaveEditBuffer(kSavedInto));
    EXPECT_EQ(SentDumpHeaders(), 0u);
    parts.link.loses = nullptr;

    parts.link.loses = [](std::span<const std::uint8_t> message) {
        const auto handshake = DecodeHandshake(message);
        return handshake && handshake->code == Handshake::kAck && handshake->packet == 1;
    };
    EXPECT_FALSE(saving.SaveEditBuffer(kSavedInto));
    EXPECT_EQ(SentDumpHeaders(), 1u);
    ASSERT_FALSE(parts.link.sent.empty());
    const auto last = DecodeHandshake(parts.link.sent.back());
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->code, Handshake::kCancel);
    EXPECT_EQ(parts.Model().PresetAt(kUserBank, kSavedInto), before);
    EXPECT_EQ(progress.open, 0);
}

// Built from values, the layers are read one after another into the same records: a value of
// layer 2 the module never gives would still hold layer 1's. Such a save stores nothing, and the
// user's layer is selected again.
TEST_F(PresetSavingTest, AValueNotReadFromItsLayerStoresNothing) {
    parts.link.capabilities &= ~kCapabilityPresetDumps;
    for (int layer = 0; layer < kLayersPerPreset; ++layer) {
        parts.Model().EditBuffer().Set(LAYER_FILT_FREQ, layer, 20 + layer);
    }
    Parameter& select = parts.data.FindParameter(LAYER_SELECT);
    select.ChangeValue(3);
    const auto before = parts.Model().PresetAt(kUserBank, kSavedInto);
    parts.link.engine.SetRetries(1);
    parts.link.loses = [this](std::span<const std::uint8_t> message) {
        const auto pair = DecodeParameterValueReply(message);
        const bool layerTwoSelected =
            !parts.link.edits.empty() && parts.link.edits.back() == Edit{LAYER_SELECT, 2};
        return pair && pair->id == LAYER_FILT_FREQ && layerTwoSelected;
    };

    EXPECT_FALSE(saving.SaveEditBuffer(kSavedInto));
    EXPECT_EQ(SentDumpHeaders(), 0u);
    EXPECT_EQ(parts.Model().PresetAt(kUserBank, kSavedInto), before);
    ASSERT_FALSE(parts.link.edits.empty());
    EXPECT_EQ(parts.link.edits.back(), (Edit{LAYER_SELECT, 3}));
    EXPECT_EQ(progress.open, 0);
}

}  // namespace preset_saving_test
}  // namespace tonarch
