// Saving the edit buffer into a user preset, against the virtual module with its faults.
#include <gtest/gtest.h>

#include <functional>

#include "CapturedLog.h"
#include "EmulatorProteusFixture.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "emulator/VirtualModule.h"
#include "protocol/PresetDumpCodec.h"
#include "protocol/ProteusReplies.h"
#include "protocol/ProteusRequestDecoders.h"

namespace tonarch {
namespace {

using emulator::FaultPlan;
using emulator::HandshakeFaultRule;
using emulator::PresetData;
using emulator::VirtualModule;

// Used as the first argument of every DownloadPreset call in this fixture, for both the edit
// buffer and the user presets.
constexpr int kSaveHandshaken = 0x02;
constexpr std::int32_t kDestination = 9;

// Joins the payloads of the dump's data blocks in the order they arrived. Element 0 is skipped
// because it is the header, and any later message that does not parse as a data block adds
// nothing.
Bytes SavedDataBytes(const DumpList& dump) {
    Bytes data;
    for (std::size_t i = 1; i < dump.size(); ++i) {
        const auto block = ParsePresetDataBlock(dump[i]->Bytes());
        if (block) {
            data.insert(data.end(), block->data.begin(), block->data.end());
        }
    }
    return data;
}

// How data is cut into blocks: at most 244 bytes each, numbered from 1, each with its true
// checksum (the short last one too), and the header telling the length.
struct CuttingCase {
    std::size_t length;
    std::vector<std::size_t> blocks;
};

// Traced for 700 bytes: 244 + 244 + 212, so three blocks and four messages counting the header.
// For 1456 bytes: 5 × 244 = 1220, and 236 remain, so the last block is shorter than the rest.
TEST(SaveEditBufferBlocks, DataIsCutIntoNumberedCheckedBlocks) {
    const std::vector<CuttingCase> cases = {
        {700, {244, 244, 212}},
        {488, {244, 244}},
        {1456, {244, 244, 244, 244, 244, 236}},
    };
    for (const CuttingCase& c : cases) {
        SCOPED_TRACE(c.length);
        Bytes data(c.length);
        for (std::size_t i = 0; i < data.size(); ++i) {
            // Masking with 0x7F keeps every byte below 0x80, and the ×37 step makes neighbouring
            // bytes differ, so a block carrying the wrong slice of data would not pass by
            // accident.
            data[i] = static_cast<std::uint8_t>((i * 37 + 11) & 0x7F);
        }
        const PresetDumpHeader header{0x01, 9, 0, {52, 0, 16, 20, 4, 31, 3, 10, 42, 72}, 0};
        const auto messages = BuildWholePresetDump(0x10, true, header, data);
        // One message more than there are blocks, because the header goes first.
        ASSERT_EQ(messages.size(), c.blocks.size() + 1);
        const auto parsed = ParsePresetDumpHeader(messages[0]);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->dataLength, c.length);
        EXPECT_EQ(parsed->preset, 9);
        for (std::size_t i = 0; i < c.blocks.size(); ++i) {
            const auto block = ParsePresetDataBlock(messages[i + 1]);
            ASSERT_TRUE(block.has_value());
            EXPECT_EQ(block->subCode, 0x02);
            EXPECT_EQ(block->packet, static_cast<int>(i + 1));
            EXPECT_EQ(block->data.size(), c.blocks[i]);
            // The checksum must equal the one computed from the block's own data and must not be
            // the unchecked placeholder; the short last block is held to the same rule.
            EXPECT_EQ(block->checksum, BlockChecksum(block->data));
            EXPECT_NE(block->checksum, kUncheckedChecksum);
        }
    }
}

class SaveEditBufferTest : public EmulatorProteusTest {
protected:
    // Clears the traffic once the connection is up, so later counts in a test see only the save's
    // messages. The ASSERT ends only this helper, not the calling test.
    void ConnectTo(const emulator::ModuleProfile& profile) {
        AddModule(profile);
        Connect();
        ASSERT_TRUE(proteus->IsUsable());
        port->Traffic().Clear();
    }
    // Adapts a void action to the port's WithModule, which takes a value-returning callback and is
    // given module 0; the 0 returned is a placeholder.
    void WithModule(const std::function<void(VirtualModule&)>& action) {
        port->WithModule(0, [&](VirtualModule& module) {
            action(module);
            return 0;
        });
    }
    std::vector<Bytes> ReceivedByModule(std::uint8_t command) {
        // Settles first, so messages still in flight are delivered before the traffic is read.
        Settle();
        std::vector<Bytes> found;
        for (const auto& bytes : port->Traffic().Received()) {
            // The size check comes before indexing, so that bytes[5] exists; short messages are
            // skipped and never match.
            if (bytes.size() > 5 && bytes[1] == 0x18 && bytes[5] == command) {
                found.push_back(bytes);
            }
        }
        return found;
    }
    // The values LAYER_SELECT was edited to, in order.
    std::vector<int> LayerSelections() {
        std::vector<int> layers;
        for (const Bytes& edit : ReceivedByModule(ProteusCommand::kParameterValue)) {
            for (const ParameterPair& edited :
                 DecodeParameterEdits(edit).value_or(std::vector<ParameterPair>{})) {
                if (edited.id == LAYER_SELECT) {
                    layers.push_back(edited.value);
                }
            }
        }
        return layers;
    }
    // An edit buffer unlike any stored preset: a name of its own and layers that differ.
    void MakeDistinctEditBuffer() {
        // Traced per layer: layer 0 gets frequency 40, instrument 5 and ROM 3; layer 3 gets 70, 8
        // and 9. The name is exactly 16 characters including its trailing spaces.
        WithModule([](VirtualModule& module) {
            PresetData& edit = module.Model().EditBuffer();
            edit.SetName("Saved Edit Buf  ");
            for (int layer = 0; layer < 4; ++layer) {
                edit.Set(LAYER_FILT_FREQ, layer, 40 + 10 * layer);
                edit.Set(LAYER_INSTRUMENT, layer, 5 + layer);
                edit.Set(LAYER_INST_ROM_ID, layer, layer % 2 == 0 ? 3 : 9);
            }
        });
    }
    Bytes EditBufferData() {
        DumpList dump;
        // A preset of -1 asks for the edit buffer. The data is compared with what a save wrote, so
        // a failed download shows up as a failure here and leaves an empty result.
        EXPECT_TRUE(proteus->Dumps().DownloadPreset(kSaveHandshaken, 0, -1, -1, false, dump));
        return SavedDataBytes(dump);
    }
    Bytes UserPresetData(std::int32_t preset) {
        DumpList dump;
        EXPECT_TRUE(proteus->Dumps().DownloadPreset(kSaveHandshaken, 0, preset, -1, false, dump));
        return SavedDataBytes(dump);
    }
    // The module's handshake faults count the blocks of any dump, and a save first downloads
    // the edit buffer: that download passes each data block once (a plain ACK rule here) before
    // the upload meets the rule.
    void ArmForTheUpload(const HandshakeFaultRule& rule) {
        // Only a rule for a block after 0 gets a one-shot ACK rule for that same block placed
        // before it; the edit-buffer download uses up that ACK, and the upload then meets the
        // caller's rule. A rule for block 0 gets no leading ACK rule.
        port->WithFaults([&rule](FaultPlan& faults) {
            if (rule.block > 0) {
                faults.AddHandshakeFault({Handshake::kAck, rule.block, 1});
            }
            faults.AddHandshakeFault(rule);
        });
    }
    void TearDown() override {
        // Resets the capabilities that FromValuesOnAModuleWithoutDumpsWritesEveryLayer sets,
        // before the base class tears down.
        GetConfigurations().SetNumber(ConfigOption::Capabilities, 0);
        EmulatorProteusTest::TearDown();
    }
};

TEST_F(SaveEditBufferTest, SavedPresetIsTheEditBufferWithItsName) {
    ConnectTo(emulator::ArpModuleProfile());
    MakeDistinctEditBuffer();
    ASSERT_TRUE(proteus->PresetSaving().SaveEditBuffer(kDestination));
    const Bytes saved = UserPresetData(kDestination);
    // The user preset must now hold exactly the data the edit buffer downloads as.
    EXPECT_EQ(saved, EditBufferData());
    ASSERT_GE(saved.size(), 16u);
    // The stored name keeps its 16 padded characters, while both lookups below return it without
    // the trailing spaces.
    EXPECT_EQ(std::string(saved.begin(), saved.begin() + 16), "Saved Edit Buf  ");
    // Exactly one end-of-file handshake went out, so the save finished once.
    EXPECT_EQ(ReceivedByModule(ProteusCommand::kHandshakeEof).size(), 1u);
    // The names the system keeps and the module's own follow the save.
    EXPECT_EQ(proteus->LookupObjectName(kObjectPreset, 0, kDestination), "Saved Edit Buf");
    std::string name;
    ASSERT_TRUE(proteus->GetObjectName(kObjectPreset, 0, kDestination, name));
    EXPECT_EQ(name, "Saved Edit Buf");
}

TEST_F(SaveEditBufferTest, WaitTwiceBeforeEveryAckStillCompletes) {
    ConnectTo(emulator::ArpModuleProfile());
    MakeDistinctEditBuffer();
    // Blocks 0 to 8 each answer WAIT twice before the ACK, with a delay of 0 on even blocks and
    // 300 on odd ones.
    for (int block = 0; block <= 8; ++block) {
        ArmForTheUpload({Handshake::kWait, block, 2, block % 2 == 0 ? 0u : 300u});
    }
    CapturedLog log;
    ASSERT_TRUE(proteus->PresetSaving().SaveEditBuffer(kDestination));
    // The log counts the WAIT replies; at least two shows the fault rules were met during the
    // save.
    EXPECT_GE(log.Count("Response byte 0x7c received"), 2u);
    // The faults are cleared before the checking downloads, which would otherwise meet the rules
    // still armed.
    port->WithFaults([](FaultPlan& faults) { faults.Clear(); });
    EXPECT_EQ(UserPresetData(kDestination), EditBufferData());
}

// A block the module refuses goes again; a CANCEL on every try ends the save without an EOF and
// keeps the user preset as it was.
TEST_F(SaveEditBufferTest, ARefusedBlockGoesAgainAndACancelOnEveryTryKeepsThePreset) {
    ConnectTo(emulator::ArpModuleProfile());
    // Taken before the edit buffer is changed, so the last line can show that the edit buffer
    // really differs from the old preset.
    const Bytes before = UserPresetData(kDestination);
    MakeDistinctEditBuffer();
    port->Traffic().Clear();
    // Block 2 is refused once, so it must be sent twice.
    ArmForTheUpload({Handshake::kNak, 2, 1});
    ASSERT_TRUE(proteus->PresetSaving().SaveEditBuffer(kDestination));
    std::size_t secondBlocks = 0;
    for (const Bytes& message : ReceivedByModule(ProteusCommand::kPresetDump)) {
        const auto block = ParsePresetDataBlock(message);
        // The bool adds 0 or 1, counting how many times block 2 was sent.
        secondBlocks += block && block->packet == 2;
    }
    EXPECT_EQ(secondBlocks, 2u);
    port->WithFaults([](FaultPlan& faults) { faults.Clear(); });
    EXPECT_EQ(UserPresetData(kDestination), EditBufferData());

    const Bytes neighbour = UserPresetData(kDestination + 1);
    port->Traffic().Clear();
    // Block 2 is cancelled on all three tries, and the save goes to the neighbouring preset so the
    // first save's result is left alone.
    ArmForTheUpload({Handshake::kCancel, 2, 3});
    CapturedLog log;
    EXPECT_FALSE(proteus->PresetSaving().SaveEditBuffer(kDestination + 1));
    EXPECT_EQ(log.Count("Failed to save data to module"), 1u);
    EXPECT_TRUE(ReceivedByModule(ProteusCommand::kHandshakeEof).empty());
    port->WithFaults([](FaultPlan& faults) { faults.Clear(); });
    // A cancelled save leaves the neighbouring preset byte for byte as it was.
    EXPECT_EQ(UserPresetData(kDestination + 1), neighbour);
    // These inequalities show the equality above is not trivially true: the edit buffer really
    // differs from the neighbour and from the old preset.
    EXPECT_NE(neighbour, EditBufferData());
    EXPECT_NE(before, EditBufferData());
}

// A save that cannot have the whole edit buffer, or has no user preset to go to, sends no header
// and leaves the module's presets alone.
struct NothingSentCase {
    const char* name;
    std::function<void(FaultPlan&)> arm;
    std::int32_t destination;
};

class SaveEditBufferRefusedTest : public SaveEditBufferTest,
                                  public ::testing::WithParamInterface<NothingSentCase> {};

// Each case's arm, when set, installs the faults before the save; nothing may then go out as a
// header or an end-of-file.
TEST_P(SaveEditBufferRefusedTest, SendsNoHeader) {
    const NothingSentCase& c = GetParam();
    ConnectTo(emulator::ArpModuleProfile());
    if (c.arm) {
        port->WithFaults(c.arm);
    }
    EXPECT_FALSE(proteus->PresetSaving().SaveEditBuffer(c.destination));
    for (const Bytes& message : ReceivedByModule(ProteusCommand::kPresetDump)) {
        // Byte 6 being 0x01 is taken as the sign of a header message, which is what the failure
        // message reports.
        EXPECT_NE(message[6], 0x01) << "a header went out";
    }
    EXPECT_TRUE(ReceivedByModule(ProteusCommand::kHandshakeEof).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveEditBufferRefusedTest,
    ::testing::Values(NothingSentCase{"BlockLostOnEveryTry",
                                      [](FaultPlan& f) {
                                          // The dropped reply pattern is matched on every try, so
                                          // the edit buffer never arrives whole and nothing is
                                          // uploaded.
                                          f.AddReplyFault(
                                              {emulator::ReplyFault::kDrop,
                                               {0xF0, 0x18, 0x0F, 0x10, 0x55, 0x10, 0x02, 0x02},
                                               0,
                                               3,
                                               0,
                                               9});
                                      },
                                      kDestination},
                      NothingSentCase{
                          "ErrorReply",
                          [](FaultPlan& f) {
                              // The edit buffer request gets an error reply instead of data.
                              f.FailRequests({ProteusCommand::kPresetDumpRequest, 1, 0, 10});
                          },
                          kDestination},
                      NothingSentCase{"EditBufferIsNoDestination", nullptr, -1},
                      NothingSentCase{"PastTheLastUserPreset", nullptr, 512}),
    [](const ::testing::TestParamInfo<NothingSentCase>& row) { return row.param.name; });

// The capabilities mark the module as known to have section dumps but not preset dumps, so the
// save is built from parameter values.
TEST_F(SaveEditBufferTest, FromValuesOnAModuleWithoutDumpsWritesEveryLayer) {
    // Stored without preset dumps: nothing is probed, and the save is built from values.
    GetConfigurations().SetNumber(ConfigOption::Capabilities,
                                  kCapabilitiesKnown | kCapabilitySectionDumps);
    ConnectTo(emulator::RackModuleProfile());
    MakeDistinctEditBuffer();
    Parameter& select = proteus->FindParameter(LAYER_SELECT);
    // Layer 2 is selected before the save, so the test can check that the selection is put back
    // afterwards.
    select.ChangeValue(2);
    ASSERT_TRUE(proteus->ParameterEdit(select));
    Settle();
    port->Traffic().Clear();

    ASSERT_TRUE(proteus->PresetSaving().SaveEditBuffer(kDestination));
    const auto dump = ReceivedByModule(ProteusCommand::kPresetDump);
    // One header and six blocks, because 1456 bytes are 5 × 244 + 236.
    ASSERT_EQ(dump.size(), 7u);
    const auto header = ParsePresetDumpHeader(dump[0]);
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->counts, (PresetDumpCounts{52, 0, 16, 20, 4, 31, 3, 10, 42, 72}));
    EXPECT_EQ(header->dataLength, 1456u);
    EXPECT_EQ(header->preset, kDestination);
    std::size_t data = 0;
    for (std::size_t i = 1; i < dump.size(); ++i) {
        const auto block = ParsePresetDataBlock(dump[i]);
        ASSERT_TRUE(block.has_value());
        EXPECT_EQ(block->checksum, BlockChecksum(block->data));
        data += block->data.size();
    }
    EXPECT_EQ(data, 1456u);
    // The save selects each of layers 0 to 3 in turn to read its values, then restores the 2 it
    // found.
    EXPECT_EQ(LayerSelections(), (std::vector<int>{0, 1, 2, 3, 2}));
    EXPECT_EQ(proteus->FindParameter(LAYER_SELECT).value, 2);

    WithModule([](VirtualModule& module) {
        const auto saved = module.Model().PresetAt(0, kDestination);
        ASSERT_TRUE(saved.has_value());
        const PresetData& edit = module.Model().EditBuffer();
        EXPECT_EQ(saved->Name(), "Saved Edit Buf  ");
        for (int layer = 0; layer < 4; ++layer) {
            SCOPED_TRACE(layer);
            EXPECT_EQ(saved->Get(LAYER_FILT_FREQ, layer), 40 + 10 * layer);
            EXPECT_EQ(saved->Get(LAYER_INSTRUMENT, layer), 5 + layer);
            EXPECT_EQ(saved->Get(LAYER_INST_ROM_ID, layer), layer % 2 == 0 ? 3 : 9);
            // Every number in this range that PresetData counts as a layer parameter must match
            // the edit buffer on every layer.
            for (int number = 1409; number <= 1992; ++number) {
                if (PresetData::IsLayerParameter(number)) {
                    EXPECT_EQ(saved->Get(number, layer), edit.Get(number, layer)) << number;
                }
            }
        }
    });
    EXPECT_EQ(proteus->LookupObjectName(kObjectPreset, 0, kDestination), "Saved Edit Buf");
}

}  // namespace
}  // namespace tonarch
