// Whole-preset dumps in both directions with their handshakes, and single-section dumps.
#include "EmulatorFixture.h"
#include "emulator/dumps/PresetDump.h"
#include "protocol/ProteusReplies.h"
#include "protocol/SysExValue.h"

namespace tonarch::emulator::test {
namespace {

// Handshake codes as they appear in byte 5 of a message, where the tests below read them.
constexpr std::uint8_t kAck = 0x7F;
constexpr std::uint8_t kNak = 0x7E;
constexpr std::uint8_t kCancel = 0x7D;
constexpr std::uint8_t kWait = 0x7C;
constexpr std::uint8_t kEof = 0x7B;

// Adds editor-style download and upload drivers on top of Ask, which returns only what the module
// sent in answer to one message.
class PresetDumpTest : public EmulatorTest {
protected:
    // Downloads a handshaken dump as the editor does: ACK every message until EOF.
    std::vector<Bytes> Download(int romId, int preset) {
        std::vector<Bytes> dump;
        // Request type 2 asks for a handshaken whole-preset dump; the module answers with the
        // header alone and waits for an ACK.
        auto replies = Ask(BuildPresetDumpRequest(kDevice, {2, preset, 0, romId}));
        // Each round uses only the first reply; 100 rounds stop a module that never sends EOF, and
        // an empty answer also ends the loop, failing below.
        for (int guard = 0; guard < 100 && !replies.empty(); ++guard) {
            const Bytes message = replies.front();
            // EOF is not kept in the returned dump, so its size counts only the header and the
            // data blocks.
            if (message[5] == kEof) {
                return dump;
            }
            dump.push_back(message);
            // The ACK carries the number of the message just taken: 0 for the header, 1 for the
            // first block, and so on.
            const int packet = static_cast<int>(dump.size()) - 1;
            replies = Ask(BuildHandshake(kDevice, Handshake::kAck, packet));
        }
        ADD_FAILURE() << "the download did not end with EOF";
        return dump;
    }

    // Uploads messages as the editor does; returns the module's answer to each, then to EOF.
    std::vector<std::vector<Bytes>> Upload(const std::vector<Bytes>& messages) {
        // One answer list per message, so tests can check each ACK by position; the final entry
        // answers the EOF.
        std::vector<std::vector<Bytes>> answers;
        for (const Bytes& message : messages) {
            answers.push_back(Ask(message));
        }
        answers.push_back(Ask(BuildHandshake(kDevice, Handshake::kEof)));
        return answers;
    }

    // Rewrites the header so that the dump names another preset: bytes 7 and 8 take the preset as
    // a 14-bit pair, and bytes 33 and 34 are zeroed. The dump is taken by value, so the caller's
    // copy stays unchanged.
    static std::vector<Bytes> Retarget(std::vector<Bytes> dump, int preset) {
        const auto bytes = EncodeValue14(preset);
        dump[0][7] = bytes[0];
        dump[0][8] = bytes[1];
        dump[0][33] = 0;
        dump[0][34] = 0;
        return dump;
    }
};

TEST_F(PresetDumpTest, DownloadCarriesTrueChecksumsOnEveryBlockAndEndsWithEof) {
    const auto dump = Download(3, 10);
    // 1502 bytes in blocks of 244 give six full blocks (1464 bytes) and a last block of 38; with
    // the header, that is eight messages.
    ASSERT_EQ(dump.size(), 8u);  // header and 1502 data bytes in blocks of 244
    const auto header = ParsePresetDumpHeader(dump[0]);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->dataLength, 1502u);
    EXPECT_EQ(header->counts, (PresetDumpCounts{56, 19, 16, 20, 4, 31, 3, 10, 42, 72}));
    EXPECT_EQ(header->romId, 3);
    std::size_t total = 0;
    for (std::size_t i = 1; i < dump.size(); ++i) {
        const auto block = ParsePresetDataBlock(dump[i]);
        ASSERT_TRUE(block);
        // Data blocks are numbered from 1, the header being packet 0.
        EXPECT_EQ(block->packet, static_cast<int>(i));
        // The checksum is the byte before the last.
        const std::uint8_t checksum = dump[i][dump[i].size() - 2];
        EXPECT_EQ(checksum, BlockChecksum(block->data)) << "block " << i;
        total += block->data.size();
    }
    EXPECT_EQ(total, 1502u);
    // The last block has 38 data bytes, 9 bytes before them and 2 after (checksum and end): 49.
    EXPECT_EQ(dump.back().size(), 9u + 38u + 2u);  // the short last block
}

// Downloads ROM 3 preset 10, uploads it as preset 5, and downloads ROM 0 preset 5. The header must
// equal the retargeted one, and each block must equal the original.
TEST_F(PresetDumpTest, RoundTripThroughAUserPresetGivesIdenticalBytes) {
    const auto original = Download(3, 10);
    const auto answers = Upload(Retarget(original, 5));
    // Every message is acknowledged with its packet number, and EOF gets no answer.
    for (std::size_t i = 0; i + 1 < answers.size(); ++i) {
        ASSERT_EQ(answers[i].size(), 1u);
        EXPECT_EQ(DecodeHandshake(answers[i][0]),
                  (HandshakeMessage{Handshake::kAck, static_cast<int>(i)}));
    }
    EXPECT_TRUE(answers.back().empty());
    const auto again = Download(0, 5);
    ASSERT_EQ(again.size(), original.size());
    EXPECT_EQ(again[0], Retarget(original, 5)[0]);
    for (std::size_t i = 1; i < original.size(); ++i) {
        EXPECT_EQ(again[i], original[i]) << "block " << i;
    }
    // The stored preset answers name requests under its new place.
    EXPECT_EQ(DecodeNameReply(Ask(BuildNameRequest(kDevice, {1, 5, 0})).at(0))->name,
              DecodeNameReply(Ask(BuildNameRequest(kDevice, {1, 10, 3})).at(0))->name);
}

TEST_F(PresetDumpTest, EditsShowInTheNextDumpAndDumpsInTheNextRequest) {
    // 898 picks the layer that the 1538 edit lands in, as the later Get(1538, 1) shows.
    Ask(BuildParameterEdit(kDevice, 898, 1));
    Ask(BuildParameterEdit(kDevice, 1538, 17));
    // Preset -1 is the edit buffer here, so the dump reflects the two edits just made.
    auto dump = Download(0, -1);
    PresetData read;
    Bytes data;
    // Joins the data of every block in order, then decodes it with the arp profile's counts.
    for (std::size_t i = 1; i < dump.size(); ++i) {
        const auto block = ParsePresetDataBlock(dump[i]);
        data.insert(data.end(), block->data.begin(), block->data.end());
    }
    ASSERT_TRUE(ApplyPresetDumpData(read, CountsFor(ArpModuleProfile()), data));
    EXPECT_EQ(read.Get(1538, 1), 17);

    // Change the value inside the dump, send it back to the edit buffer, and read it.
    read.Set(1538, 1, 99);
    // Re-encodes with the same counts and sends it with the downloaded header, so it goes back to
    // the edit buffer.
    const Bytes changed = PresetDumpData(read, CountsFor(ArpModuleProfile()));
    PresetDumpHeader header = *ParsePresetDumpHeader(dump[0]);
    Upload(BuildWholePresetDump(kDevice, true, header, changed));
    // The layer picked by 898 still applies, so this reads layer 1, and 99 shows that the upload
    // replaced the edit buffer.
    EXPECT_EQ(DecodeParameterValueReply(Ask(BuildParameterRequest(kDevice, 1538)).at(0))->value,
              99);
}

// Uploads ROM 3 preset 1 as preset 7, with a NAK planned for packet 2 and a WAIT for packet 3.
TEST_F(PresetDumpTest, HandshakeSessionWithInjectedNakWaitAndCancel) {
    const auto dump = Retarget(Download(3, 1), 7);
    port->WithFaults([](FaultPlan& faults) {
        faults.AddHandshakeFault({Handshake::kNak, 2, 1, 0});
        faults.AddHandshakeFault({Handshake::kWait, 3, 1, 0});
    });
    std::vector<std::uint8_t> codes;
    for (std::size_t i = 0; i < dump.size(); ++i) {
        auto answer = Ask(dump[i]);
        // Only a NAK in the first reply triggers a resend. A WAIT comes in the same answer as its
        // ACK, so the inner loop records both: ACK 0, ACK 1, NAK, ACK 2, WAIT, ACK 3, then ACKs 4
        // to 7.
        if (!answer.empty() && answer[0][5] == kNak) {
            codes.push_back(kNak);
            answer = Ask(dump[i]);  // the editor sends the block again
        }
        for (const Bytes& message : answer) {
            codes.push_back(message[5]);
        }
    }
    // EOF completes the upload, so the name check below sees the stored preset.
    Ask(BuildHandshake(kDevice, Handshake::kEof));
    const std::vector<std::uint8_t> expected = {kAck, kAck, kNak, kAck, kWait,
                                                kAck, kAck, kAck, kAck, kAck};
    EXPECT_EQ(codes, expected);
    EXPECT_EQ(DecodeNameReply(Ask(BuildNameRequest(kDevice, {1, 7, 0})).at(0))->name,
              DecodeNameReply(Ask(BuildNameRequest(kDevice, {1, 1, 3})).at(0))->name);

    // A CANCEL at block 4 ends the upload: the rest is not acknowledged and nothing is stored.
    const auto other = Retarget(Download(3, 2), 8);
    port->WithFaults([](FaultPlan& faults) {
        faults.AddHandshakeFault({Handshake::kCancel, 4, 1, 0});
    });
    // The name is read before the upload, so the last check can show that preset 8 kept it.
    const std::string before =
        DecodeNameReply(Ask(BuildNameRequest(kDevice, {1, 8, 0})).at(0))->name;
    std::vector<std::uint8_t> answers;
    for (const Bytes& message : other) {
        for (const Bytes& reply : Ask(message)) {
            answers.push_back(reply[5]);
        }
    }
    // Messages 0 to 3 get ACK, message 4 gets CANCEL, and each of the three after it draws a reply
    // whose byte 5 is 0x70.
    EXPECT_EQ(answers,
              (std::vector<std::uint8_t>{kAck, kAck, kAck, kAck, kCancel, 0x70, 0x70, 0x70}));
    EXPECT_EQ(DecodeNameReply(Ask(BuildNameRequest(kDevice, {1, 8, 0})).at(0))->name, before);
}

TEST_F(PresetDumpTest, BadBlocksAreRefusedAndUncheckedChecksumsAccepted) {
    // Opens an upload with the header only, then tries block 1 damaged, block 1 with checksum
    // 0x7F, block 3 out of order, and block 2 after a cancel.
    auto dump = Retarget(Download(3, 4), 9);
    Ask(dump[0]);
    Bytes damaged = dump[1];
    // Flipping the low bit keeps the byte within 7 bits but breaks the checksum, so block 1 gets
    // NAK 1.
    damaged[20] ^= 0x01;
    EXPECT_EQ(DecodeHandshake(Ask(damaged).at(0)), (HandshakeMessage{Handshake::kNak, 1}));
    Bytes unchecked = dump[1];
    // A checksum byte of 0x7F is accepted without checking, so the same block gets ACK 1.
    unchecked[unchecked.size() - 2] = 0x7F;
    EXPECT_EQ(DecodeHandshake(Ask(unchecked).at(0)), (HandshakeMessage{Handshake::kAck, 1}));
    // A block out of order is refused with its own number.
    EXPECT_EQ(DecodeHandshake(Ask(dump[3]).at(0)), (HandshakeMessage{Handshake::kNak, 3}));
    // A data block outside any upload is a bad dump.
    Ask(BuildHandshake(kDevice, Handshake::kCancel));
    // After the CANCEL no upload is open, so block 2 draws an error reply rather than a handshake.
    EXPECT_EQ(DecodeErrorReply(Ask(dump[2]).at(0)), (ErrorReply{0x10, 3}));
}

TEST_F(PresetDumpTest, DownloadAnswersNakByResendingAndCancelByStopping) {
    // The module may itself cancel a dump it sends.
    port->WithFaults([](FaultPlan& faults) {
        // Traced: the request gets the header, ACK 0 gets block 1, and ACK 1 gets CANCEL instead
        // of block 2.
        faults.AddHandshakeFault({Handshake::kCancel, 2, 1, 0});
    });
    Ask(BuildPresetDumpRequest(kDevice, {2, 0, 0, 3}));
    Ask(BuildHandshake(kDevice, Handshake::kAck, 0));
    EXPECT_EQ(DecodeHandshake(Ask(BuildHandshake(kDevice, Handshake::kAck, 1)).at(0)),
              (HandshakeMessage{Handshake::kCancel, std::nullopt}));

    auto replies = Ask(BuildPresetDumpRequest(kDevice, {2, 0, 0, 3}));
    ASSERT_EQ(replies.size(), 1u);
    const Bytes header = replies[0];
    // A NAK for packet 0 makes the module send the header again, byte for byte.
    EXPECT_EQ(Ask(BuildHandshake(kDevice, Handshake::kNak, 0)), std::vector<Bytes>{header});
    const auto block = Ask(BuildHandshake(kDevice, Handshake::kAck, 0));
    ASSERT_EQ(block.size(), 1u);
    // Handshaken data blocks carry 0x02 in byte 6; the unacknowledged dump below carries 0x03 on
    // its header and 0x04 on its blocks.
    EXPECT_EQ(block[0][6], 0x02);
    EXPECT_TRUE(Ask(BuildHandshake(kDevice, Handshake::kCancel)).empty());
    // Once the module has taken the CANCEL, a later ACK gets nothing.
    EXPECT_TRUE(Ask(BuildHandshake(kDevice, Handshake::kAck, 1)).empty());
}

TEST_F(PresetDumpTest, UnacknowledgedDumpComesWholeAndIsTakenWhole) {
    // Request type 4 gives all eight messages in one answer, with no ACKs needed.
    const auto dump = Ask(BuildPresetDumpRequest(kDevice, {4, 3, 0, 9}));
    ASSERT_EQ(dump.size(), 8u);
    EXPECT_EQ(dump[0][6], 0x03);
    for (std::size_t i = 1; i < dump.size(); ++i) {
        EXPECT_EQ(dump[i][6], 0x04);
    }
    // Sent back unacknowledged to user preset 11, it is stored when its last byte arrives.
    auto retargeted = Retarget(dump, 11);
    for (const Bytes& message : retargeted) {
        // No message gets an answer, not even the last, which stores the preset.
        EXPECT_TRUE(Ask(message).empty());
    }
    EXPECT_EQ(DecodeNameReply(Ask(BuildNameRequest(kDevice, {1, 11, 0})).at(0))->name,
              DecodeNameReply(Ask(BuildNameRequest(kDevice, {1, 3, 9})).at(0))->name);
}

TEST_F(PresetDumpTest, SectionDumpsPlaceTheValuesWhereTheEditorReadsThem) {
    // Picks layer 2 through 898, then sets 1439, 1409, 1413 and 1429 in it, and finds them at
    // fixed offsets of the edit buffer's layer section.
    Ask(BuildParameterEdit(kDevice, 898, 2));
    Ask(BuildParameterEdit(kDevice, 1439, 9));
    Ask(BuildParameterEdit(kDevice, 1409, 300));
    Ask(BuildParameterEdit(kDevice, 1413, 36));
    // -5 checks that a negative value survives the 14-bit encoding.
    Ask(BuildParameterEdit(kDevice, 1429, -5));
    const auto layer = Ask(BuildPresetDumpRequest(kDevice, {0x21, -1, 2, 0}));
    ASSERT_EQ(layer.size(), 1u);
    const Bytes& m = layer[0];
    // Offset 9 carries the layer number, 2, picked by 898.
    EXPECT_EQ(DecodeValue14(m[9], m[10]), 2);
    EXPECT_EQ(DecodeValue14(m[13], m[14]), 300);
    EXPECT_EQ(DecodeValue14(m[21], m[22]), 36);
    EXPECT_EQ(DecodeValue14(m[53], m[54]), -5);
    EXPECT_EQ(DecodeValue14(m[73], m[74]), 9);

    // Sets 929 and 928 in the common section; their values show up at offsets 61 and 59.
    Ask(BuildParameterEdit(kDevice, 929, 9));
    Ask(BuildParameterEdit(kDevice, 928, 42));
    const Bytes common = Ask(BuildPresetDumpRequest(kDevice, {0x10, -1, 0, 0})).at(0);
    EXPECT_EQ(DecodeValue14(common[59], common[60]), 42);
    EXPECT_EQ(DecodeValue14(common[61], common[62]), 9);

    // The effects section: count 16 at 9-10, values from 11, then the ROM id.
    const Bytes effects = Ask(BuildPresetDumpRequest(kDevice, {0x13, -1, 0, 0})).at(0);
    // 11 bytes before the values, 16 values of two bytes, two bytes of ROM id, and one more byte:
    // 46 in all.
    EXPECT_EQ(effects.size(), 11u + 32u + 2u + 1u);
    EXPECT_EQ(DecodeValue14(effects[9], effects[10]), 16);

    // A section sent back lands in the preset it names.
    Bytes changed = layer[0];
    // Low byte 5 and high byte 0 make the value 5; the section names layer 2 of the edit buffer,
    // so it lands there without an answer.
    changed[13] = 0x05;
    changed[14] = 0x00;
    EXPECT_TRUE(Ask(changed).empty());
    WithModule([](VirtualModule& module) {
        EXPECT_EQ(module.Model().EditBuffer().Get(1409, 2), 5);
        return 0;
    });
}

}  // namespace
}  // namespace tonarch::emulator::test
