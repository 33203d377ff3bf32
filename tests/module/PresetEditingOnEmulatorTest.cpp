// What the preset editor asks of the virtual module, through the module object: the layer
// selector's all layers, a program change that reloads the edit buffer, and the module's error
// replies to one layer's section (a mute) and to a save's header.
#include <gtest/gtest.h>

#include <functional>

#include "EmulatorProteusFixture.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "emulator/VirtualModule.h"
#include "module/Proteus.h"
#include "module/transfers/DumpTransfers.h"
#include "module/transfers/PresetSaving.h"

namespace tonarch {
namespace {

using emulator::FaultPlan;
using emulator::VirtualModule;

class PresetEditingOnEmulatorTest : public EmulatorProteusTest {
protected:
    void SetUp() override {
        EmulatorProteusTest::SetUp();
        AddModule(emulator::ArpModuleProfile());
        Connect();
        ASSERT_TRUE(proteus->IsUsable());
        port->Traffic().Clear();
    }
    // Settles first so the messages already sent have reached the virtual module before its state
    // is inspected.
    template <typename Result>
    Result OnModule(const std::function<Result(VirtualModule&)>& action) {
        Settle();
        return port->WithModule(0, action);
    }
    bool Edit(std::int32_t number, std::int32_t value) {
        // Works on a copy of the record and returns whether the module object sent the edit.
        Parameter record = proteus->FindParameter(number);
        record.ChangeValue(value);
        return proteus->ParameterEdit(record);
    }
    std::optional<std::int32_t> Read(std::int32_t number) {
        Parameter record = proteus->FindParameter(number);
        // nullopt when the request fails, so a failed read never passes as a value.
        if (!proteus->ParameterRequest(record)) {
            return std::nullopt;
        }
        return record.value;
    }
    // Reads the virtual module's edit buffer directly, bypassing the editor's records.
    std::int32_t LayerValue(std::int32_t number, int layer) {
        return OnModule<std::int32_t>(
            [&](VirtualModule& module) { return module.Model().EditBuffer().Get(number, layer); });
    }
    std::size_t EofsReceived() {
        Settle();
        std::size_t eofs = 0;
        for (const auto& bytes : port->Traffic().Received()) {
            // Counts messages with 0x18 at byte 1 and the EOF command at byte 5; the bool adds as
            // 0 or 1.
            eofs +=
                bytes.size() > 5 && bytes[1] == 0x18 && bytes[5] == ProteusCommand::kHandshakeEof;
        }
        return eofs;
    }
};

TEST_F(PresetEditingOnEmulatorTest, AllLayersTakeAnEditAndAReadAnswersTheFirstLayer) {
    // Layer 2 gets 17 and layer 0 gets 33, so a read under all layers shows which layer answers.
    ASSERT_TRUE(Edit(LAYER_SELECT, 2));
    ASSERT_TRUE(Edit(LAYER_FILT_FREQ, 17));
    ASSERT_TRUE(Edit(LAYER_SELECT, 0));
    ASSERT_TRUE(Edit(LAYER_FILT_FREQ, 33));
    // A selection of -1 stands for all layers.
    ASSERT_TRUE(Edit(LAYER_SELECT, -1));
    EXPECT_EQ(Read(LAYER_FILT_FREQ), 33);  // layer 0's, not layer 2's
    ASSERT_TRUE(Edit(LAYER_FILT_FREQ, 61));
    // An edit made under all layers must reach each of the four layers.
    for (int layer = 0; layer < 4; ++layer) {
        EXPECT_EQ(LayerValue(LAYER_FILT_FREQ, layer), 61) << layer;
    }
}

TEST_F(PresetEditingOnEmulatorTest, AProgramChangeOnTheBasicChannelReloadsTheEditBuffer) {
    const auto stored = OnModule<emulator::PresetData>(
        [](VirtualModule& module) { return *module.Model().PresetAt(0, 7); });
    // The stored preset must differ from the edit buffer first, or the final equality would prove
    // nothing.
    ASSERT_NE(OnModule<emulator::PresetData>(
                  [](VirtualModule& module) { return module.Model().EditBuffer(); }),
              stored);
    // Bank select of the user bank, then program 7, on channel 1.
    ASSERT_TRUE(proteus->SendShortMessage(0x0000B0));
    ASSERT_TRUE(proteus->SendShortMessage(0x0020B0));
    ASSERT_TRUE(proteus->SendShortMessage(0x07C0));
    EXPECT_EQ(OnModule<emulator::PresetData>(
                  [](VirtualModule& module) { return module.Model().EditBuffer(); }),
              stored);
}

TEST_F(PresetEditingOnEmulatorTest, AnErrorReplyToOneLayersSectionFailsThatMuteOnly) {
    // Two distinct nonzero instruments, so a layer zeroed by a mute and the remembered instrument
    // can be told apart.
    constexpr std::int32_t kFirst = 7;
    constexpr std::int32_t kSecond = 5;
    OnModule<int>([](VirtualModule& module) {
        module.Model().EditBuffer().Set(LAYER_INSTRUMENT, 0, kFirst);
        module.Model().EditBuffer().Set(LAYER_INSTRUMENT, 1, kSecond);
        return 0;
    });
    // The request of layer 2's general section of the edit buffer: 11 21 7F 7F 01 00.
    port->WithFaults([](FaultPlan& faults) {
        // Only the request matching these data bytes is refused; other section requests pass.
        faults.FailRequests({.command = ProteusCommand::kPresetDumpRequest,
                             .data = {0x21, 0x7F, 0x7F, 0x01, 0x00}});
    });
    // Layer 1's section is not the one refused.
    ASSERT_TRUE(proteus->Dumps().MuteLayer(0, true));
    // Muting layer 0 remembers 7 and sets the module's instrument to 0.
    EXPECT_EQ(proteus->Dumps().MutedInstrument(0), kFirst);
    EXPECT_EQ(LayerValue(LAYER_INSTRUMENT, 0), 0);

    // The refused section fails this mute only: nothing is remembered for layer 1 and its
    // instrument keeps 5.
    EXPECT_FALSE(proteus->Dumps().MuteLayer(1, true));
    EXPECT_EQ(proteus->Dumps().MutedInstrument(1), 0);
    EXPECT_EQ(LayerValue(LAYER_INSTRUMENT, 1), kSecond);
}

TEST_F(PresetEditingOnEmulatorTest, AnErrorReplyToTheSavesHeaderKeepsTheUserPreset) {
    constexpr std::int32_t kDestination = 9;
    // The user preset is read before the faults are armed so the end state can be compared with
    // it.
    const auto before = OnModule<emulator::PresetData>(
        [](VirtualModule& module) { return *module.Model().PresetAt(0, kDestination); });
    OnModule<int>([](VirtualModule& module) {
        // A distinct name would show up in the user preset if any part of the save got through.
        module.Model().EditBuffer().SetName("Not Saved Here  ");
        return 0;
    });
    port->WithFaults([](FaultPlan& faults) {
        // Every try of the header of the dump the editor sends is refused.
        faults.FailRequests({.command = ProteusCommand::kPresetDump, .count = 3, .data = {0x01}});
    });
    EXPECT_FALSE(proteus->PresetSaving().SaveEditBuffer(kDestination));
    // No EOF reaches the module, so the save never completes.
    EXPECT_EQ(EofsReceived(), 0u);
    EXPECT_EQ(OnModule<emulator::PresetData>(
                  [](VirtualModule& module) { return *module.Model().PresetAt(0, kDestination); }),
              before);
}

}  // namespace
}  // namespace tonarch
