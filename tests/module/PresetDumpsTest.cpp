// Preset dumps between the module object and the virtual module, with the module's faults.
#include <gtest/gtest.h>

#include <functional>
#include <numeric>

#include "EmulatorProteusFixture.h"
#include "emulator/VirtualModule.h"
#include "protocol/PresetDumpCodec.h"
#include "protocol/ProteusReplies.h"

namespace tonarch {
namespace {

using emulator::FaultPlan;
using emulator::HandshakeFaultRule;
using emulator::ReplyFault;
using emulator::ReplyFaultRule;
using emulator::VirtualModule;

// First argument of DownloadPreset for downloads in which the editor acknowledges each packet, as
// the first test checks through AckedPackets.
constexpr int kHandshaken = 0x02;
// First argument for open-loop downloads, during which the editor sends no handshake
// acknowledgement.
constexpr int kOpenLoop = 0x04;
// Bank argument of the ROM downloads; a downloaded header carries it at byte 33, which an upload
// to a user preset rewrites to 0.
constexpr int kRom = 3;

// Concatenates the data payloads of every block after the header at index 0, so two dumps of the
// same preset compare equal whatever their headers say; a block that fails to parse marks the test
// failed and adds nothing.
Bytes DataBytes(const DumpList& dump) {
    Bytes data;
    for (std::size_t i = 1; i < dump.size(); ++i) {
        const auto block = ParsePresetDataBlock(dump[i]->Bytes());
        EXPECT_TRUE(block.has_value()) << "block " << i;
        if (block) {
            data.insert(data.end(), block->data.begin(), block->data.end());
        }
    }
    return data;
}

// Copies a block's bytes into a Bytes so it can be compared with the captured traffic.
Bytes AsBytes(const TPtr<_ByteBlock>& block) {
    return Bytes(block->Bytes().begin(), block->Bytes().end());
}

class PresetDumpsTest : public EmulatorProteusTest {
protected:
    void SetUp() override {
        EmulatorProteusTest::SetUp();
        AddModule(emulator::ArpModuleProfile());
        Connect();
        ASSERT_TRUE(proteus->IsUsable());
        // Traffic from connecting is cleared so each test sees only the messages it caused.
        port->Traffic().Clear();
    }

    // The module's messages of one command, as it sent them or received them.
    std::vector<Bytes> SentByModule(std::uint8_t command) {
        std::vector<Bytes> found;
        for (const auto& bytes : port->Traffic().Sent()) {
            // Byte 5 holds the command; messages of five bytes or fewer are skipped so the index
            // stays in range.
            if (bytes.size() > 5 && bytes[5] == command) {
                found.push_back(bytes);
            }
        }
        return found;
    }
    std::vector<Bytes> ReceivedByModule(std::uint8_t command) {
        Settle();  // the last messages have no answer to wait for
        std::vector<Bytes> found;
        for (const auto& bytes : port->Traffic().Received()) {
            // Unlike the sent side, the received side also requires 0x18 at byte 1, the byte that
            // follows 0xF0 in this file's own prefixes.
            if (bytes.size() > 5 && bytes[1] == 0x18 && bytes[5] == command) {
                found.push_back(bytes);
            }
        }
        return found;
    }
    std::vector<int> AckedPackets() {
        std::vector<int> packets;
        for (const Bytes& ack : ReceivedByModule(ProteusCommand::kHandshakeAck)) {
            // A handshake without a packet number is recorded as -1, so it makes the comparison
            // with the expected numbers fail instead of vanishing.
            packets.push_back(DecodeHandshake(ack)->packet.value_or(-1));
        }
        return packets;
    }
    void WithFaults(const std::function<void(FaultPlan&)>& action) { port->WithFaults(action); }
    void WithModule(const std::function<void(VirtualModule&)>& action) {
        // The port's call wants a result, so the void action is wrapped in one that returns 0.
        port->WithModule(0, [&](VirtualModule& module) {
            action(module);
            return 0;
        });
    }
    std::string LastMessage() {
        const auto shown = messages.Shown();
        // Empty when nothing was shown, which is what the fault rows with an empty expected
        // message compare against.
        return shown.empty() ? std::string() : shown.back().text;
    }
};

TEST_F(PresetDumpsTest, HandshakenDownloadKeepsWhatTheModuleSentAndAcksEachPacket) {
    DumpList dump;
    ASSERT_TRUE(proteus->Dumps().DownloadPreset(kHandshaken, kRom, 1, -1, true, dump));
    const auto sent = SentByModule(ProteusCommand::kPresetDump);
    ASSERT_GE(dump.size(), 3u);
    // The discarded section read afterwards is the last message the module sent.
    ASSERT_EQ(sent.size(), dump.size() + 1);
    for (std::size_t i = 0; i < dump.size(); ++i) {
        EXPECT_EQ(AsBytes(dump[i]), sent[i]) << "message " << i;
    }
    // Acknowledgements must number every kept message from 0 in order: a dump of 4 messages
    // expects {0, 1, 2, 3}.
    std::vector<int> expected(dump.size());
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(AckedPackets(), expected);
    WithModule([](VirtualModule& module) { EXPECT_TRUE(module.IgnoredAcks().empty()); });
    // The last request the module received carries 0x22 at byte 6, the same value the
    // section-upload test passes as DownloadPreset's first argument.
    EXPECT_EQ(ReceivedByModule(ProteusCommand::kPresetDumpRequest).back()[6], 0x22);
    EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(PresetDumpsTest, UploadToAUserPresetThenDownloadGivesTheSameData) {
    DumpList rom;
    ASSERT_TRUE(proteus->Dumps().DownloadPreset(kHandshaken, kRom, 2, -1, false, rom));
    // Uploads the dump read from ROM preset 2 into user preset 7.
    ASSERT_TRUE(proteus->Dumps().UploadPreset(true, 7, -1, rom, false));
    // The caller's dump is left as it was; the module got it for user preset 7.
    const Bytes header = ReceivedByModule(ProteusCommand::kPresetDump).front();
    // In the header the module received, byte 7 becomes 7 and bytes 8 and 33 become 0, while byte
    // 33 of the caller's own header still holds kRom.
    EXPECT_EQ(header[7], 7);
    EXPECT_EQ(header[8], 0);
    EXPECT_EQ(header[33], 0);
    EXPECT_EQ(rom.front()->Bytes()[33], kRom);
    DumpList user;
    ASSERT_TRUE(proteus->Dumps().DownloadPreset(kHandshaken, 0, 7, -1, false, user));
    // Read back from bank 0, preset 7, the data blocks match the ROM preset byte for byte.
    EXPECT_EQ(DataBytes(user), DataBytes(rom));
}

TEST_F(PresetDumpsTest, OpenLoopDownloadWithTheLongestPacketSpacingCompletes) {
    WithModule([](VirtualModule& module) {
        module.Behaviours().spaceOpenLoopPackets = true;
        module.Model().Write(405, 1000);
    });
    DumpList dump;
    // The open-loop download must still finish: its header carries sub code 0x03 and the data
    // gathered from the blocks is exactly as long as the header's dataLength.
    ASSERT_TRUE(proteus->Dumps().DownloadPreset(kOpenLoop, kRom, 1, -1, false, dump));
    const auto header = ParsePresetDumpHeader(dump.front()->Bytes());
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->subCode, 0x03);
    EXPECT_EQ(DataBytes(dump).size(), header->dataLength);
    EXPECT_TRUE(ReceivedByModule(ProteusCommand::kHandshakeAck).empty());
}

TEST_F(PresetDumpsTest, OpenLoopDumpUploadsHandshakenAndRestamped) {
    DumpList dump;
    ASSERT_TRUE(proteus->Dumps().DownloadPreset(kOpenLoop, kRom, 1, -1, false, dump));
    // Saved by another module.
    for (auto& block : dump) {
        block->MutableBytes()[3] = 0x22;
    }
    port->Traffic().Clear();
    // The editor must restamp byte 3 of each message to kDevice and send the header with 0x01 and
    // every block with 0x02 at byte 6, closed by a single EOF.
    ASSERT_TRUE(proteus->Dumps().UploadPreset(true, 5, 0, dump, false));
    const auto uploaded = ReceivedByModule(ProteusCommand::kPresetDump);
    ASSERT_EQ(uploaded.size(), dump.size());
    for (std::size_t i = 0; i < uploaded.size(); ++i) {
        EXPECT_EQ(uploaded[i][3], kDevice);
        EXPECT_EQ(uploaded[i][6], i == 0 ? 0x01 : 0x02);
    }
    // Rewritten for user preset 5.
    EXPECT_EQ(uploaded[0][7], 5);
    EXPECT_EQ(uploaded[0][8], 0);
    EXPECT_EQ(uploaded[0][33], 0);
    EXPECT_EQ(uploaded[0][34], 0);
    EXPECT_EQ(ReceivedByModule(ProteusCommand::kHandshakeEof).size(), 1u);
}

// One fault of the module per row: what the user is told, and whether the module's preset or the
// download survived.
struct DumpFaultCase {
    // Used as the gtest name of the row, so it must stay a valid test name with no spaces.
    const char* name;
    // True to upload ROM preset 2 into user preset 7, false to download ROM preset 2.
    bool upload;
    // Arms the virtual module's faults just before the transfer under test.
    std::function<void(FaultPlan&)> arm;
    // Expected result; on a failed upload user preset 7 must also be unchanged, and on a
    // successful download the data must match a clean read.
    bool succeeds;
    const char* shown;                         // empty: nothing shown
    std::vector<std::uint8_t> handshakesSent;  // by the editor, in order (ACKs left out)
};

class PresetDumpFaultsTest : public PresetDumpsTest,
                             public ::testing::WithParamInterface<DumpFaultCase> {};

// Leading bytes the fault rules match to choose which messages to damage or drop; they equal
// HeaderPrefix except byte 6, 0x02 here and 0x01 there, as the restamped upload expects of blocks
// and header, plus two more bytes.
Bytes FirstBlockPrefix() {
    return {0xF0, 0x18, 0x0F, 0x10, 0x55, 0x10, 0x02, 0x01, 0x00};
}

Bytes HeaderPrefix() {
    return {0xF0, 0x18, 0x0F, 0x10, 0x55, 0x10, 0x01};
}

TEST_P(PresetDumpFaultsTest, EndsAsTheUserExpects) {
    const DumpFaultCase& c = GetParam();
    DumpList rom;
    // Both reference reads run before the faults are armed and the traffic cleared, so they are
    // neither damaged nor counted.
    ASSERT_TRUE(proteus->Dumps().DownloadPreset(kHandshaken, kRom, 2, -1, false, rom));
    DumpList before;
    ASSERT_TRUE(proteus->Dumps().DownloadPreset(kHandshaken, 0, 7, -1, false, before));
    port->Traffic().Clear();
    WithFaults(c.arm);
    DumpList dump;
    const bool result =
        c.upload ? proteus->Dumps().UploadPreset(true, 7, -1, rom, false)
                 : proteus->Dumps().DownloadPreset(kHandshaken, kRom, 2, -1, false, dump);
    EXPECT_EQ(result, c.succeeds);
    EXPECT_EQ(LastMessage(), c.shown);
    std::vector<std::uint8_t> handshakes;
    // Settles first so the editor's last messages, which get no answer, are in the captured
    // traffic.
    Settle();
    for (const auto& bytes : port->Traffic().Received()) {
        // Keeps the byte 5 code of every message from 0x7B up except 0x7F, in the order the module
        // received them.
        if (bytes.size() > 5 && bytes[5] >= 0x7B && bytes[5] != 0x7F) {
            handshakes.push_back(bytes[5]);
        }
    }
    EXPECT_EQ(handshakes, c.handshakesSent);
    // Faults are cleared so the checking download below runs on a sound link.
    WithFaults([](FaultPlan& faults) { faults.Clear(); });
    if (!c.succeeds && c.upload) {
        DumpList after;
        ASSERT_TRUE(proteus->Dumps().DownloadPreset(kHandshaken, 0, 7, -1, false, after));
        EXPECT_EQ(DataBytes(after), DataBytes(before));
    }
    if (c.succeeds && !c.upload) {
        EXPECT_EQ(DataBytes(dump), DataBytes(rom));
    }
}

const std::string kInvalid = "Failed to dump preset with invalid dump response";

INSTANTIATE_TEST_SUITE_P(
    Faults, PresetDumpFaultsTest,
    ::testing::Values(
        DumpFaultCase{"BadChecksumOnce",
                      false,
                      [](FaultPlan& f) {
                          // One damaged copy of the first block costs a single 0x7E, and the
                          // download still ends with data matching a clean read.
                          f.AddReplyFault({ReplyFault::kCorrupt, FirstBlockPrefix(), 0, 1, 0, 20});
                      },
                      true,
                      "",
                      {0x7E}},
        // A try that goes wrong is ended with a CANCEL and the preset asked for again.
        DumpFaultCase{"BadChecksumThreeTimesThenAskedAgain",
                      false,
                      [](FaultPlan& f) {
                          // Three damaged copies give three 0x7E and then 0x7D before the second
                          // try succeeds.
                          f.AddReplyFault({ReplyFault::kCorrupt, FirstBlockPrefix(), 0, 3, 0, 20});
                      },
                      true,
                      "",
                      {0x7E, 0x7E, 0x7E, 0x7D}},
        DumpFaultCase{"BadChecksumOnEveryTry",
                      false,
                      [](FaultPlan& f) {
                          // The NAK that ends a try brings one more damaged copy.
                          f.AddReplyFault({ReplyFault::kCorrupt, FirstBlockPrefix(), 0, 12, 0, 20});
                      },
                      false,
                      "Failed to dump preset with invalid dump response",
                      {0x7E, 0x7E, 0x7E, 0x7D, 0x7E, 0x7E, 0x7E, 0x7D, 0x7E, 0x7E, 0x7E, 0x7D}},
        DumpFaultCase{"WrongPacketNumberThreeTimesThenAskedAgain",
                      false,
                      [](FaultPlan& f) {
                          // A corrupted packet number is handled like a bad checksum, giving the
                          // same four handshakes and a successful retry.
                          f.AddReplyFault({ReplyFault::kCorrupt, FirstBlockPrefix(), 0, 3, 0, 7});
                      },
                      true,
                      "",
                      {0x7E, 0x7E, 0x7E, 0x7D}},
        DumpFaultCase{"ModuleCancelsDownloadOnce",
                      false,
                      [](FaultPlan& f) {
                          // One cancel from the module: the editor answers with a single 0x7D and
                          // the next try completes.
                          f.AddHandshakeFault({Handshake::kCancel, 2, 1, 0});
                      },
                      true,
                      "",
                      {0x7D}},
        DumpFaultCase{"ModuleCancelsDownloadOnEveryTry",
                      false,
                      [](FaultPlan& f) {
                          // Cancels on all three tries give three 0x7D, then failure with a
                          // message that differs from the bad-checksum one only by its ending.
                          f.AddHandshakeFault({Handshake::kCancel, 2, 3, 0});
                      },
                      false,
                      "Failed to dump preset with invalid dump response code",
                      {0x7D, 0x7D, 0x7D}},
        DumpFaultCase{"LostHeaderAskedAgain",
                      false,
                      [](FaultPlan& f) {
                          // A dropped header brings no 0x7E at all, only a 0x7D before the preset
                          // is asked for again.
                          f.AddReplyFault({ReplyFault::kDrop, HeaderPrefix(), 0, 1, 0, 9});
                      },
                      true,
                      "",
                      {0x7D}},
        DumpFaultCase{"HeaderLostOnEveryTry",
                      false,
                      [](FaultPlan& f) {
                          // Losing the header on all three tries fails with the same message as
                          // losing a block.
                          f.AddReplyFault({ReplyFault::kDrop, HeaderPrefix(), 0, 3, 0, 9});
                      },
                      false,
                      "Failed to dump preset with failed to get dump request response",
                      {0x7D, 0x7D, 0x7D}},
        DumpFaultCase{"LostBlockAskedAgain",
                      false,
                      [](FaultPlan& f) {
                          f.AddReplyFault({ReplyFault::kDrop, FirstBlockPrefix(), 0, 1, 0, 9});
                      },
                      true,
                      "",
                      {0x7D}},
        DumpFaultCase{"BlockLostOnEveryTry",
                      false,
                      [](FaultPlan& f) {
                          f.AddReplyFault({ReplyFault::kDrop, FirstBlockPrefix(), 0, 3, 0, 9});
                      },
                      false,
                      "Failed to dump preset with failed to get dump request response",
                      {0x7D, 0x7D, 0x7D}},
        DumpFaultCase{"WaitFiveTimesThenAck",
                      true,
                      [](FaultPlan& f) {
                          // Five waits delay the upload but add nothing to the editor's
                          // handshakes; only the closing 0x7B is sent.
                          f.AddHandshakeFault({Handshake::kWait, 1, 5, 200});
                      },
                      true,
                      "",
                      {0x7B}},
        // A block refused more than three times, or a CANCEL, ends the try; the preset goes
        // again from its header, and the EOF only after the whole of it.
        DumpFaultCase{"NakFourTimesThenSentAgain",
                      true,
                      [](FaultPlan& f) {
                          // With four refusals the list holds just one 0x7D and one 0x7B: the
                          // refusals themselves add nothing to it.
                          f.AddHandshakeFault({Handshake::kNak, 1, 4, 0});
                      },
                      true,
                      "",
                      {0x7D, 0x7B}},
        DumpFaultCase{"ModuleCancelsUploadOnce",
                      true,
                      [](FaultPlan& f) {
                          f.AddHandshakeFault({Handshake::kCancel, 2, 1, 0});
                      },
                      true,
                      "",
                      {0x7D, 0x7B}},
        DumpFaultCase{"ModuleCancelsUploadOnEveryTry",
                      true,
                      [](FaultPlan& f) {
                          // Three cancels use up the upload's tries: three 0x7D and no 0x7B.
                          f.AddHandshakeFault({Handshake::kCancel, 2, 3, 0});
                      },
                      false,
                      "Failed to upload preset with module cancelled upload",
                      {0x7D, 0x7D, 0x7D}},
        DumpFaultCase{"UploadRefusedOnEveryTry",
                      true,
                      [](FaultPlan& f) {
                          // The module refuses three preset dump messages, one per try, so no 0x7B
                          // appears.
                          f.FailRequests({.command = ProteusCommand::kPresetDump, .count = 3});
                      },
                      false,
                      "Failed to upload preset with failed to receive a valid response",
                      {0x7D, 0x7D, 0x7D}}),
    [](const ::testing::TestParamInfo<DumpFaultCase>& row) { return row.param.name; });

TEST_F(PresetDumpsTest, DisconnectInTheMiddleOfADownloadFailsAndKeepsNothingAsComplete) {
    // The link drops after two messages, so at most two blocks arrive and the partial dump is not
    // reported as complete.
    port->WithFaults([](FaultPlan& faults) { faults.DisconnectAfter(2); });
    DumpList dump;
    EXPECT_FALSE(proteus->Dumps().DownloadPreset(kHandshaken, kRom, 1, -1, false, dump));
    EXPECT_LE(dump.size(), 2u);
    EXPECT_EQ(LastMessage(), "Failed to dump preset with failed to get dump request response");
}

TEST_F(PresetDumpsTest, SectionsGiveLayerDataRiffAndMuting) {
    LayerData layer;
    ASSERT_TRUE(proteus->Dumps().DownloadLayerData(0, -1, 0, layer));
    DumpList section;
    // Reads the section with code 0x21, one message long, to check the layer data against its raw
    // bytes.
    ASSERT_TRUE(proteus->Dumps().DownloadPreset(0x21, 0, -1, 0, false, section));
    ASSERT_EQ(section.size(), 1u);
    const auto bytes = section.front()->Bytes();
    // The instrument is byte 13 plus 128 times byte 14: bytes 5 and 1 give 5 + 128 * 1 = 133.
    EXPECT_EQ(layer.instrument, bytes[13] + 128 * bytes[14]);
    ASSERT_NE(layer.instrument, 0) << "a muted layer must differ from this one";

    ASSERT_TRUE(proteus->Dumps().MuteLayer(0, true));
    ASSERT_TRUE(proteus->Dumps().MuteLayer(0, true));  // the second time keeps the first instrument
    LayerData muted;
    ASSERT_TRUE(proteus->Dumps().DownloadLayerData(0, -1, 0, muted));
    EXPECT_EQ(muted.instrument, 0);
    // The mute memory holds the instrument the layer had before; UnmuteAllLayers puts it back and
    // resets the memory to 0.
    EXPECT_EQ(proteus->Dumps().MutedInstrument(0), layer.instrument);
    proteus->Dumps().UnmuteAllLayers();
    LayerData unmuted;
    ASSERT_TRUE(proteus->Dumps().DownloadLayerData(0, -1, 0, unmuted));
    EXPECT_EQ(unmuted.instrument, layer.instrument);
    EXPECT_EQ(proteus->Dumps().MutedInstrument(0), 0);
    EXPECT_FALSE(proteus->Dumps().AnyLayerMuted());

    // Forgetting drops the memory and leaves the module's layer as it is.
    ASSERT_TRUE(proteus->Dumps().MuteLayer(0, true));
    EXPECT_TRUE(proteus->Dumps().AnyLayerMuted());
    proteus->Dumps().ForgetMutes();
    EXPECT_FALSE(proteus->Dumps().AnyLayerMuted());
    LayerData forgotten;
    ASSERT_TRUE(proteus->Dumps().DownloadLayerData(0, -1, 0, forgotten));
    // The layer stays muted on the module after the memory is forgotten.
    EXPECT_EQ(forgotten.instrument, 0);

    RiffData riff;
    // Only the call's result is checked for the riff section.
    EXPECT_TRUE(proteus->Dumps().DownloadRiffData(kRom, 1, riff));
}

TEST_F(PresetDumpsTest, AWholePresetUploadedIntoTheEditBufferDropsTheMuteMemory) {
    LayerData layer;
    ASSERT_TRUE(proteus->Dumps().DownloadLayerData(0, -1, 0, layer));
    ASSERT_NE(layer.instrument, 0);
    ASSERT_TRUE(proteus->Dumps().MuteLayer(0, true));
    DumpList replacement;
    ASSERT_TRUE(proteus->Dumps().DownloadPreset(kHandshaken, kRom, 1, -1, false, replacement));
    // A whole preset into the edit buffer (preset -1, last argument true); this must clear the
    // mute memory.
    ASSERT_TRUE(proteus->Dumps().UploadPreset(true, -1, -1, replacement, true));
    EXPECT_FALSE(proteus->Dumps().AnyLayerMuted());
    // Nothing of the old preset goes into the new one's layer.
    LayerData uploaded;
    ASSERT_TRUE(proteus->Dumps().DownloadLayerData(0, -1, 0, uploaded));
    proteus->Dumps().UnmuteAllLayers();
    LayerData after;
    ASSERT_TRUE(proteus->Dumps().DownloadLayerData(0, -1, 0, after));
    // UnmuteAllLayers must not restore the old preset's instrument into the new one.
    EXPECT_EQ(after.instrument, uploaded.instrument);
}

TEST_F(PresetDumpsTest, SectionUploadToAnUnnamedLayerAsksWhichOne) {
    DumpList section;
    ASSERT_TRUE(proteus->Dumps().DownloadPreset(0x22, 0, -1, 0, false, section));
    EXPECT_FALSE(
        proteus->Dumps().UploadPreset(true, -1, -1, section, true));  // nobody answers: cancel
    // The chooser answers 2, and the section's first message reaches the module with 2 at byte 9.
    proteus->Dumps().SetChooseLayer([] { return std::optional<int>(2); });
    port->Traffic().Clear();
    ASSERT_TRUE(proteus->Dumps().UploadPreset(true, -1, -1, section, true));
    const Bytes sent = ReceivedByModule(ProteusCommand::kPresetDump).at(0);
    EXPECT_EQ(sent[9], 2);
}

TEST_F(PresetDumpsTest, DamagedOrForeignDumpsAreRefusedBeforeAnythingIsSent) {
    const std::vector<std::pair<Bytes, std::string>> cases = {
        {{0xF0, 0x43, 0x10, 0x4C, 0x00, 0xF7},
         "Failed to upload sysex dump file with File is not a previously saved Proteus dump file"},
        {{0xF0, 0x18, 0x0F, 0x10, 0x55, 0x10, 0x01, 0x05, 0x00, 0xF7},
         "Failed to upload preset with Received Invalid Sysex Dump Format for Header"},
    };
    // Each damaged dump is refused with its own message, and nothing reaches the module.
    for (const auto& [bytes, text] : cases) {
        port->Traffic().Clear();
        EXPECT_FALSE(
            proteus->Dumps().UploadPreset(true, 5, 0, DumpList{MakeByteBlock(bytes)}, false));
        EXPECT_EQ(LastMessage(), text);
        EXPECT_TRUE(ReceivedByModule(ProteusCommand::kPresetDump).empty());
    }
    DumpList dump;
    ASSERT_TRUE(proteus->Dumps().DownloadPreset(kHandshaken, kRom, 1, -1, false, dump));
    // A valid dump with one bad block appended is refused whole: every block is checked before the
    // first message goes out.
    dump.push_back(MakeByteBlock(Bytes{0xF0, 0x18, 0x0F, 0x10, 0x55, 0x10, 0x11, 0xF7}));
    port->Traffic().Clear();
    EXPECT_FALSE(proteus->Dumps().UploadPreset(true, 5, 0, dump, false));
    EXPECT_EQ(LastMessage(),
              "Failed to upload preset with Received Invalid Sysex Dump Format for Data Block");
    EXPECT_TRUE(ReceivedByModule(ProteusCommand::kPresetDump).empty());
}

}  // namespace
}  // namespace tonarch
