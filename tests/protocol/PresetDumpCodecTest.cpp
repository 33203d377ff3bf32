/*
 * Tests the preset dump checksum, the parsing of data blocks and of the 36-byte dump header, and
 * the walk that splits a raw SysEx file into messages and damage records. Describe prints each
 * message as m<offset>+<length>, then each damage entry as d<kind>@<offset>, so one string
 * compares a whole layout.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HexBytes.h"
#include "protocol/PresetDumpCodec.h"
#include "protocol/SysExFileWalk.h"

namespace tonarch {
namespace {

using test::Hex;

TEST(PresetDumpCodec, ChecksumIsTheSevenBitComplementOfTheByteSum) {
    struct Case {
        const char* data;
        std::uint8_t checksum;
    };
    // The sum is taken in 8 bits, complemented and masked to seven bits. For example 01+02+03 = 6,
    // ~6 = 0xF9, and 0xF9 & 0x7F = 0x79. An empty block sums to 0 and gives 0x7F.
    for (const Case& c : std::vector<Case>{
             {"", 0x7F},
             {"01 02 03", 0x79},
             {"7F", 0x00},
             {"7F 7F 7F 7F", 0x03},  // the 8-bit sum wraps before the complement
             {"40 40 40 40", 0x7F},  // the true checksum may itself be the unchecked mark
         }) {
        EXPECT_EQ(BlockChecksum(Hex(c.data)), c.checksum) << c.data;
    }
}

TEST(PresetDumpCodec, BlocksAreCheckedUnlessMarkedUncheckedAndThePacketIsNotSummed) {
    struct Case {
        const char* message;
        bool parsed;
        bool checksumOk;
        int packet;
    };
    // The rows vary the byte after the command (02 and 04 parse, 01 does not), the packet word and
    // the checksum. Packet 5 keeps checksum 79, so the packet is not in the sum. 7F is accepted as
    // unchecked. 78 against data 01 02 03 fails the check, but the block still parses.
    for (const Case& c : std::vector<Case>{
             {"F0 18 0F 10 55 10 02 01 00 01 02 03 79 F7", true, true, 1},
             {"F0 18 0F 10 55 10 02 05 00 01 02 03 79 F7", true, true, 5},
             {"F0 18 0F 10 55 10 04 01 00 01 02 03 78 F7", true, false, 1},
             {"F0 18 0F 10 55 10 02 01 00 01 02 03 7F F7", true, true, 1},
             {"F0 18 0F 10 55 10 02 01 00 79 F7", false, false, 0},  // no data byte
             {"F0 18 0F 10 55 10 01 01 00 01 02 03 79 F7", false, false, 0},
         }) {
        const auto block = ParsePresetDataBlock(Hex(c.message));
        ASSERT_EQ(block.has_value(), c.parsed) << c.message;
        if (block) {
            EXPECT_EQ(block->checksumOk, c.checksumOk) << c.message;
            EXPECT_EQ(block->packet, c.packet) << c.message;
        }
    }
}

TEST(PresetDumpCodec, HeaderIsExactlyThirtySixBytes) {
    const PresetDumpHeader header{0, 5, 1000, {56, 19, 16, 20, 4, 31, 3, 10, 42, 72}, 3};
    const std::vector<std::uint8_t> data(1000, 0x11);
    // 1000 data bytes at 244 a block need five blocks (4*244 = 976, plus 24), so six messages with
    // the header.
    const auto messages = BuildWholePresetDump(0x10, false, header, data);
    ASSERT_EQ(messages.size(), 6u);  // 244 data bytes a block
    ASSERT_EQ(messages[0].size(), 36u);
    const auto parsed = ParsePresetDumpHeader(messages[0]);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->subCode, 0x03);
    EXPECT_EQ(parsed->preset, 5);
    EXPECT_EQ(parsed->dataLength, 1000u);
    EXPECT_EQ(parsed->counts, header.counts);
    EXPECT_EQ(parsed->romId, 3);

    // One byte more or one less before the F7 must both be rejected, so the header length is
    // checked exactly.
    auto longer = messages[0];
    longer.insert(longer.end() - 1, 0x00);
    EXPECT_FALSE(ParsePresetDumpHeader(longer).has_value());
    auto shorter = messages[0];
    shorter.erase(shorter.end() - 2);
    EXPECT_FALSE(ParsePresetDumpHeader(shorter).has_value());
}

std::string Describe(const SysExFileLayout& layout) {
    std::string text;
    for (const auto& m : layout.messages) {
        text += "m" + std::to_string(m.offset) + "+" + std::to_string(m.length) + " ";
    }
    for (const auto& d : layout.damage) {
        text +=
            "d" + std::to_string(static_cast<int>(d.kind)) + "@" + std::to_string(d.offset) + " ";
    }
    return text;
}

TEST(SysExFileWalk, FindsMessagesAndDamageInFileOrder) {
    struct Case {
        const char* bytes;
        const char* layout;
    };
    // Kind 254 marks an F7 outside any message. Kind 253 marks a message still open at the end of
    // the file, at offset = file length. Kind 255 marks an F0 inside a message, and the message
    // then restarts at that F0.
    for (const Case& c : std::vector<Case>{
             {"", ""},
             {"F0 01 F7 F0 02 F7", "m0+3 m3+3 "},
             {"F0 01 F7 F7 F0 02 F7", "m0+3 m4+3 d254@3 "},
             {"F0 01 F7 F0 02", "m0+3 d253@5 "},
             {"F0 01 F0 02 F7", "m2+3 d255@2 "},
             {"F0 F0 01 F7", "m1+3 d255@1 "},
             {"00 41 F0 01 F7 90 3C 40 F0 02 F7 33", "m2+3 m8+3 "},  // bytes between are skipped
             {"F7 F0 F0 01", "d254@0 d255@2 d253@4 "},
         }) {
        EXPECT_EQ(Describe(WalkSysExFile(Hex(c.bytes))), c.layout) << c.bytes;
    }
}

TEST(SysExFileWalk, KeepsOnlyMessagesBeforeTheDamageThatStoppedTheRead) {
    const auto layout = WalkSysExFile(Hex("F0 01 F7 F7 F0 02 F7"));
    ASSERT_FALSE(layout.damage.empty());
    // Only messages before the first damage offset, 3, are kept, so the message at 4 after the
    // stray F7 is dropped.
    const auto kept = MessagesBefore(layout, layout.damage.front().offset);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0], (SysExFileMessage{0, 3}));
}

}  // namespace
}  // namespace tonarch
