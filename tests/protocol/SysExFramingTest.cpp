/*
 * Checks the byte-level MIDI helpers: 14-bit signed values carried in two data bytes, the length
 * of the next message in a buffer, rewriting the device id in system-exclusive messages, reply
 * prefixes and module headers. Most tests run a table of cases under SCOPED_TRACE, with bytes
 * given as spaced hex through Hex and compared as text through ToHex.
 */
#include <gtest/gtest.h>

#include <vector>

#include "HexBytes.h"
#include "protocol/ReplyPrefixes.h"
#include "protocol/SysExFraming.h"
#include "protocol/SysExValue.h"

namespace tonarch {
namespace {

using test::Hex;
using test::ToHex;

// Values wrap modulo 16384 and read back as 14-bit two's complement. For example, 8192 encodes as
// 00 40 and decodes to -8192. For 100000, that is 6 × 16384 + 1696, and 1696 = 13 × 128 + 32 gives
// LSB 0x20 and MSB 0x0D.
TEST(Value14, EncodesSignedValuesInTwoDataBytes) {
    struct Case {
        int value;
        std::uint8_t lsb;
        std::uint8_t msb;
        int decoded;
    };
    const Case cases[] = {
        {0, 0x00, 0x00, 0},         {1, 0x01, 0x00, 1},       {128, 0x00, 0x01, 128},
        {-1, 0x7F, 0x7F, -1},       {8191, 0x7F, 0x3F, 8191}, {8192, 0x00, 0x40, -8192},
        {-8192, 0x00, 0x40, -8192}, {16383, 0x7F, 0x7F, -1},  {16384, 0x00, 0x00, 0},
        {-8193, 0x7F, 0x3F, 8191},  {-16385, 0x7F, 0x7F, -1}, {100000, 0x20, 0x0D, 1696},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const auto bytes = EncodeValue14(c.value);
        EXPECT_EQ(bytes[0], c.lsb);
        EXPECT_EQ(bytes[1], c.msb);
        EXPECT_EQ(DecodeValue14(bytes[0], bytes[1]), c.decoded);
    }
    // A damaged byte with its high bit set does not widen the value.
    EXPECT_EQ(DecodeValue14(0xFF, 0xBF), 8191);
    // DataByte keeps only the low seven bits, so 0x80 gives 0x00 and -1 gives 0x7F.
    EXPECT_EQ(DataByte(0x80), 0x00);
    EXPECT_EQ(DataByte(-1), 0x7F);
}

// Going by the cases, 80, 90, BF, E0 and F2 start three-byte messages, while C0, DF, F1 and F3
// start two-byte ones. Other system bytes and lone data bytes count as one byte. A
// system-exclusive message runs through its F7. A message cut by the end of the buffer gives the
// bytes present and is marked incomplete; empty input gives length zero.
TEST(NextMessage, GivesEachFirstByteItsLength) {
    struct Case {
        const char* bytes;
        MessageSpan expected;
    };
    const Case cases[] = {
        {"", {0, false}},
        {"00 01", {1, true}},  // a data byte (running status) alone
        {"80 3C 40 00", {3, true}},
        {"BF 07 7F", {3, true}},
        {"C0 05 00", {2, true}},
        {"DF 40", {2, true}},
        {"E0 00 40", {3, true}},
        {"F1 12", {2, true}},
        {"F2 00 10", {3, true}},
        {"F3 04", {2, true}},
        {"F4 00", {1, true}},
        {"F6", {1, true}},
        {"F7 00", {1, true}},
        {"F8 F8", {1, true}},
        {"FF", {1, true}},
        {"90 3C", {2, false}},  // cut by the end of the bytes
        {"F0 7E 10 06 01 F7 90", {6, true}},
        {"F0 F7", {2, true}},
        {"F0 18 0F 10", {4, false}},  // no F7: to the end, incomplete
        {"F0", {1, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(NextMessage(Hex(c.bytes)), c.expected);
    }
}

TEST(NextMessage, WalksABufferOfSeveralMessages) {
    const std::vector<std::uint8_t> buffer =
        Hex("90 3C 40 "                                      // note on
            "F0 7E 10 06 02 18 04 04 03 00 32 2E 32 36 F7 "  // identity reply
            "3C 00 "                                         // running status data
            "F8 "                                            // clock inside the stream
            "C0 05 "                                         // program change
            "F0 18 0F 10 55 01 02 01");                      // cut-off value reply
    // The spans are 3 for the note on and 15 for the identity reply through its F7. The
    // running-status bytes and the clock are each 1, the program change is 2, and the cut-off
    // reply is 8 and incomplete.
    const std::vector<MessageSpan> expected = {{3, true}, {15, true}, {1, true}, {1, true},
                                               {1, true}, {2, true},  {8, false}};
    std::vector<MessageSpan> walked;
    std::size_t pos = 0;
    // The loop relies on every span of a nonempty buffer being at least one byte long.
    while (pos < buffer.size()) {
        const MessageSpan span = NextMessage(std::span(buffer).subspan(pos));
        walked.push_back(span);
        pos += span.length;
    }
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(pos, buffer.size());
}

// The id is byte 3 after F0 18 0F, and byte 2 after F0 7E or F0 7F. A message changes, and true is
// returned, only when that byte exists and the id is not 0x7F. Other makers, other families,
// non-system-exclusive and empty messages are left as they were.
TEST(RestampDeviceId, ChangesOnlyTheDeviceIdOfKnownMessages) {
    struct Case {
        const char* message;
        std::uint8_t deviceId;
        bool stamped;
        const char* after;
    };
    const Case cases[] = {
        {"F0 18 0F 10 55 1C 01 02 F7", 0x05, true, "F0 18 0F 05 55 1C 01 02 F7"},
        {"F0 7E 10 08 01 00 F7", 0x05, true, "F0 7E 05 08 01 00 F7"},
        {"F0 7F 10 08 02 F7", 0x00, true, "F0 7F 00 08 02 F7"},
        {"F0 7E 10", 0x05, true, "F0 7E 05"},
        {"F0 7E", 0x05, false, "F0 7E"},
        {"F0 18 0F", 0x05, false, "F0 18 0F"},
        {"F0 43 10 4C 00 F7", 0x05, false, "F0 43 10 4C 00 F7"},  // another maker
        {"F0 18 04 10 00 F7", 0x05, false, "F0 18 04 10 00 F7"},  // another family
        {"90 18 0F 10", 0x05, false, "90 18 0F 10"},
        {"F0 18 0F 10 55 1C F7", 0x7F, false, "F0 18 0F 10 55 1C F7"},
        {"", 0x05, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::uint8_t> message = Hex(c.message);
        EXPECT_EQ(RestampDeviceId(message, c.deviceId), c.stamped);
        EXPECT_EQ(ToHex(message), ToHex(Hex(c.after)));
    }
}

// A message shorter than the prefix never matches it. The expected strings fix each prefix byte
// for byte; the section argument 0x02 appears as 0x00.
TEST(ReplyPrefixes, MatchOnlyMessagesLongEnough) {
    const auto reply = Hex("F0 18 0F 10 55 01 02 01 0B 00 40 F7");
    EXPECT_TRUE(StartsWithPrefix(reply, ParameterValueReplyPrefix(0x10)));
    EXPECT_FALSE(StartsWithPrefix(reply, ParameterValueReplyPrefix(0x11)));
    EXPECT_TRUE(StartsWithPrefix(reply, ModuleHeaderPrefix(0x10)));
    EXPECT_FALSE(StartsWithPrefix(Hex("F0 18 0F 10 55 01"), ParameterValueReplyPrefix(0x10)));

    EXPECT_EQ(ToHex(PresetSectionReplyPrefix(0x10, 0x21)), "F0 18 0F 10 55 10 21");
    EXPECT_EQ(ToHex(PresetSectionReplyPrefix(0x10, 0x02)), "F0 18 0F 10 55 10 00");
    EXPECT_EQ(ToHex(ScreenDumpReplyPrefix(0x10)), "F0 18 0F 10 55 1A 01");
    EXPECT_EQ(ToHex(IdentityReplyPrefix(0x10)), "F0 7E 10 06 02");
    EXPECT_EQ(ToHex(TuningDumpReplyPrefix(0x10)), "F0 7E 10 08 01");
    EXPECT_EQ(ToHex(ModuleCommandPrefix(0x10, 0x16)), "F0 18 0F 10 55 16");
}

// Skipping 6 of the ten bytes leaves 4, and a limit of 2 caps that. A skip of 10 or 11 gives an
// empty span, and the first byte returned is the one at index 6.
TEST(BytesAfterPrefix, NeverCountsBelowZero) {
    const auto reply = Hex("F0 18 0F 10 55 0B 01 05 00 F7");
    EXPECT_EQ(BytesAfterPrefix(reply, 6, 100).size(), 4u);
    EXPECT_EQ(BytesAfterPrefix(reply, 6, 2).size(), 2u);
    EXPECT_EQ(BytesAfterPrefix(reply, 10, 100).size(), 0u);
    EXPECT_EQ(BytesAfterPrefix(reply, 11, 100).size(), 0u);
    EXPECT_EQ(BytesAfterPrefix(reply, 6, 100)[0], 0x01);
}

// The header is F0 18 0F, then the id, then 55, then the command, then F7. An id or command with
// its high bit set is rejected. So is a message where F7 sits in the command position.
TEST(ReadModuleHeader, NeedsAWholeModuleMessage) {
    EXPECT_EQ(ReadModuleHeader(Hex("F0 18 0F 7E 55 0A F7")), (ModuleHeader{0x7E, 0x0A}));
    EXPECT_FALSE(ReadModuleHeader(Hex("F0 18 0F 10 55 0A")));
    EXPECT_FALSE(ReadModuleHeader(Hex("F0 18 0F 10 55 F7")));
    EXPECT_FALSE(ReadModuleHeader(Hex("F0 18 0F 90 55 0A F7")));
    EXPECT_FALSE(ReadModuleHeader(Hex("F0 18 0F 10 55 8A F7")));
}

}  // namespace
}  // namespace tonarch
