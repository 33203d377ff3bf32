/*
 * Pins the exact bytes each message builder emits, and which inputs it refuses, by comparing hex
 * text. Each builder returns an optional byte vector. Shown turns that into spaced upper-case hex
 * or the word "refused", so one table of BuilderCase rows covers both success and refusal. Further
 * tests check the limit on the parameter-edit count byte, check that no byte between the opening
 * F0 and the closing F7 has its top bit set even for out-of-range inputs, and check where the two
 * bank-map tables sit.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "HexBytes.h"
#include "protocol/ProteusReplyBuilders.h"
#include "protocol/ProteusRequests.h"

namespace tonarch {
namespace {

using test::Hex;
using test::ToHex;

// Device id used by most rows; it is the fourth byte of every module message in the table (F0 18
// 0F 10 ...).
constexpr std::uint8_t kDevice = 0x10;

// An empty result becomes "refused", so a refusal and a built message compare as plain strings in
// one EXPECT_EQ.
std::string Shown(const std::optional<SysExBytes>& message) {
    return message ? ToHex(*message) : "refused";
}

// One row: a label that SCOPED_TRACE shows on failure, the builder's result (computed when the
// table is built), and the expected hex.
struct BuilderCase {
    const char* what;
    std::optional<SysExBytes> built;
    std::string expected;  // hex, or "refused"
};

// Rules the rows also pin down. Preset dump requests with a sub-code of 0x20 or above carry a
// layer word between the preset and the ROM id, and lower sub-codes omit it. Preset copies and
// layer copies each refuse a command from the other's range. Names are padded with spaces to 16
// bytes and cut there, and the two-byte UTF-8 'é' goes out as a single '?'. CANCEL, WAIT and EOF
// carry no packet word, even when a packet number is passed.
TEST(Builders, WriteTheExactBytes) {
    // The first change is out of range: key 130 is limited to 0x7F, semitone -5 to 0x00, and
    // fraction byte 0x81 is masked to 0x01, giving 7F 00 01 02. The second change, 60 61 0x40 0,
    // passes through as 3C 3D 40 00.
    const TuningChange changes[] = {{130, -5, 0x81, 2}, {60, 61, 0x40, 0}};
    // The pair {130, -2} encodes as 02 01 7E 7F. 130 = 1*128 + 2, and -2 + 16384 = 16382 = 0x3FFE,
    // whose low seven bits are 0x7E and high seven bits 0x7F.
    const ParameterPair pairs[] = {{1, 2}, {130, -2}};
    // 0x90 has its top bit set; the screen dump reply row expects it masked to 0x10.
    const std::uint8_t display[] = {0x18, 0x90};
    // Likewise 0xFF is expected as 0x7F in the module message row.
    const std::uint8_t dumpData[] = {0x01, 0xFF};
    // Header fields are number 3, step width 2, step count 1, loop point 0 and a name padded to 12
    // bytes. The two steps match 2 x 1, and the trailing 9 follows them as 09 00. The "step
    // missing" row gives 3 steps where 2 x 2 = 4 are needed, and is refused.
    const ArpDumpContents arp{{3, 2, 1, 0, "Up"}, {-1, 5}, 9};
    // General count 2 means the user-preset word 512 (00 04) exactly fills the general bytes.
    // Stride 6 holds one record of three words; for example 1200 = 9*128 + 48 encodes as 30 09.
    const HardwareConfigReply twoSimms{2, 512, 6, {{2, 1024, 1200}, {3, 10, 20}}, false};
    // With three general bytes and stride 8, the builder writes 05 00 plus one extra 00. It then
    // pads the 6-byte record with two 00 bytes to reach the stride.
    const HardwareConfigReply paddedRecords{3, 5, 8, {{2, 1, 1}}, false};

    // 14-bit words go out low seven bits first, and a negative value has 16384 added. So -1
    // becomes 0x3FFF (7F 7F), and -8192 becomes 0x2000 (00 40), the same bytes as +8192. Id 1409 =
    // 11*128 + 1 gives 01 0B, and 20000 keeps its low 14 bits: 3616 = 28*128 + 32 gives 20 1C.
    // Module messages refuse device 0x7F and ids above 7 bits; among these rows only the identity
    // request accepts 0x7F.
    const BuilderCase cases[] = {
        // Universal messages.
        {"identity request", BuildIdentityRequest(kDevice), "F0 7E 10 06 01 F7"},
        {"identity broadcast", BuildIdentityRequest(0x7F), "F0 7E 7F 06 01 F7"},
        {"identity beyond 7 bits", BuildIdentityRequest(0x80), "refused"},
        {"tuning dump request", BuildTuningDumpRequest(kDevice, 5), "F0 7E 10 08 00 05 F7"},
        {"tuning dump broadcast", BuildTuningDumpRequest(0x7F, 5), "refused"},
        {"single-note changes: key and base limited, fraction masked",
         BuildSingleNoteTuningChange(kDevice, 3, changes),
         "F0 7F 10 08 02 03 02 7F 00 01 02 3C 3D 40 00 F7"},
        {"no single-note change", BuildSingleNoteTuningChange(kDevice, 3, {}), "refused"},
        {"identity reply", BuildIdentityReply({kDevice, 0x18, 0x204, 3, "2.26"}),
         "F0 7E 10 06 02 18 04 04 03 00 32 2E 32 36 F7"},
        {"identity reply, short revision padded", BuildIdentityReply({0, 0x18, 0x204, 3, "1"}),
         "F0 7E 00 06 02 18 04 04 03 00 31 20 20 20 F7"},
        {"identity reply broadcast", BuildIdentityReply({0x7F, 0x18, 0x204, 3, "2.26"}), "refused"},

        // Parameter values: 14-bit, low seven bits first, negatives + 16384.
        {"edit, value -1", BuildParameterEdit(kDevice, 1409, -1),
         "F0 18 0F 10 55 01 02 01 0B 7F 7F F7"},
        {"edit, value 8191", BuildParameterEdit(kDevice, 1, 8191),
         "F0 18 0F 10 55 01 02 01 00 7F 3F F7"},
        {"edit, value 8192 (comes back as -8192)", BuildParameterEdit(kDevice, 1, 8192),
         "F0 18 0F 10 55 01 02 01 00 00 40 F7"},
        {"edit, value -8192", BuildParameterEdit(kDevice, 1, -8192),
         "F0 18 0F 10 55 01 02 01 00 00 40 F7"},
        {"edit, values beyond 14 bits keep their low 14 bits",
         BuildParameterEdit(kDevice, 20000, -8193), "F0 18 0F 10 55 01 02 20 1C 7F 3F F7"},
        {"edit, device 0", BuildParameterEdit(0, 1, 0), "F0 18 0F 00 55 01 02 01 00 00 00 F7"},
        {"edit, device 0x7E", BuildParameterEdit(0x7E, 1, 0),
         "F0 18 0F 7E 55 01 02 01 00 00 00 F7"},
        {"edit, broadcast", BuildParameterEdit(0x7F, 1, 0), "refused"},
        {"edit, device beyond 7 bits", BuildParameterEdit(0x90, 1, 0), "refused"},
        {"two edits: the count byte counts 14-bit words", BuildParameterEdits(kDevice, pairs),
         "F0 18 0F 10 55 01 04 01 00 02 00 02 01 7E 7F F7"},
        {"no edit", BuildParameterEdits(kDevice, {}), "refused"},
        {"value request", BuildParameterRequest(kDevice, 257), "F0 18 0F 10 55 02 01 01 02 F7"},
        {"min/max request", BuildMinMaxRequest(kDevice, 5), "F0 18 0F 10 55 04 05 00 F7"},
        {"min/max reply", BuildMinMaxReply(kDevice, {5, -64, 63, 0, true}),
         "F0 18 0F 10 55 03 05 00 40 7F 3F 00 00 00 01 F7"},

        // Configuration and names.
        {"hardware config request", BuildHardwareConfigRequest(kDevice), "F0 18 0F 10 55 0A F7"},
        {"hardware config reply", BuildHardwareConfigReply(kDevice, twoSimms),
         "F0 18 0F 10 55 09 02 00 04 02 06 02 00 00 08 30 09 03 00 0A 00 14 00 F7"},
        {"hardware config reply, a third general byte and records padded to the stride",
         BuildHardwareConfigReply(kDevice, paddedRecords),
         "F0 18 0F 10 55 09 03 05 00 00 01 08 02 00 01 00 01 00 00 00 F7"},
        {"hardware config reply, stride below a record",
         BuildHardwareConfigReply(kDevice, {2, 5, 5, {{2, 1, 1}}, false}), "refused"},
        {"hardware config reply without room for the user preset count",
         BuildHardwareConfigReply(kDevice, {1, 5, 6, {}, false}), "refused"},
        {"name request", BuildNameRequest(kDevice, {1, 130, 2}),
         "F0 18 0F 10 55 0C 01 02 01 02 00 F7"},
        {"name reply, padded with spaces", BuildNameReply(kDevice, {1, 5, 0, "Grand"}),
         "F0 18 0F 10 55 0B 01 05 00 00 00 47 72 61 6E 64 20 20 20 20 20 20 20 20 20 20 20 F7"},
        {"name reply, cut to 16, 8-bit characters as '?'",
         BuildNameReply(kDevice, {1, 5, 0, "Caf\xC3\xA9 0123456789AB"}),
         "F0 18 0F 10 55 0B 01 05 00 00 00 43 61 66 3F 20 30 31 32 33 34 35 36 37 38 39 41 F7"},
        {"error reply", BuildErrorReply(kDevice, {2, -3}), "F0 18 0F 10 55 70 02 00 7D 7F F7"},

        // Dumps.
        {"edit buffer dump request", BuildPresetDumpRequest(kDevice, {0x02, -1, 3, 0}),
         "F0 18 0F 10 55 11 02 7F 7F 00 00 F7"},
        {"last section request without a layer", BuildPresetDumpRequest(kDevice, {0x1F, 5, 3, 2}),
         "F0 18 0F 10 55 11 1F 05 00 02 00 F7"},
        {"first section request with a layer", BuildPresetDumpRequest(kDevice, {0x20, 5, 3, 2}),
         "F0 18 0F 10 55 11 20 05 00 03 00 02 00 F7"},
        {"layer general request", BuildPresetDumpRequest(kDevice, {0x21, -1, 0, 0}),
         "F0 18 0F 10 55 11 21 7F 7F 00 00 00 00 F7"},
        {"bank map request", BuildBankMapRequest(kDevice), "F0 18 0F 10 55 17 F7"},
        {"arp dump request", BuildArpDumpRequest(kDevice, {200, 2}),
         "F0 18 0F 10 55 19 48 01 02 00 F7"},
        {"arp dump", BuildArpDump(kDevice, arp),
         "F0 18 0F 10 55 18 03 00 02 00 01 00 00 00 55 70 20 20 20 20 20 20 20 20 20 20 "
         "7F 7F 05 00 09 00 F7"},
        {"arp dump with a step missing", BuildArpDump(kDevice, {{3, 2, 2, 0, "Up"}, {1, 2, 3}, 0}),
         "refused"},
        {"screen dump request", BuildScreenDumpRequest(kDevice), "F0 18 0F 10 55 1B 01 F7"},
        {"screen dump reply", BuildScreenDumpReply(kDevice, display),
         "F0 18 0F 10 55 1A 01 18 10 F7"},
        {"setup dump request", BuildSetupDumpRequest(kDevice), "F0 18 0F 10 55 1D F7"},
        {"any module message", BuildModuleMessage(kDevice, 0x1C, dumpData),
         "F0 18 0F 10 55 1C 01 7F F7"},

        // Copies: source first, the source's ROM id last.
        {"copy preset common", BuildPresetCopy(kDevice, {0x21, 300, 5, 2}),
         "F0 18 0F 10 55 21 2C 02 05 00 02 00 F7"},
        {"preset copy with a layer command", BuildPresetCopy(kDevice, {0x25, 1, 2, 0}), "refused"},
        {"copy layer filter, all layers", BuildLayerCopy(kDevice, {0x27, 10, -1, 3, 2, 0}),
         "F0 18 0F 10 55 27 0A 00 7F 7F 03 00 02 00 00 00 F7"},
        {"layer copy with a preset command", BuildLayerCopy(kDevice, {0x24, 1, 0, 2, 0, 0}),
         "refused"},
        {"copy arp", BuildArpCopy(kDevice, {7, 1, 2}), "F0 18 0F 10 55 2B 07 00 01 00 02 00 F7"},
        {"copy setup into the current one", BuildSetupCopy(kDevice, {3, -1}),
         "F0 18 0F 10 55 2C 03 00 7F 7F F7"},

        // Commands and flow control.
        {"open session", BuildOpenSession(kDevice), "F0 18 0F 10 55 40 10 F7"},
        {"close session", BuildCloseSession(kDevice), "F0 18 0F 10 55 40 11 F7"},
        {"button pressed", BuildButton(kDevice, {4, true}), "F0 18 0F 10 55 40 20 04 00 01 F7"},
        {"button released", BuildButton(kDevice, {130, false}), "F0 18 0F 10 55 40 20 02 01 00 F7"},
        {"randomise", BuildRandomise(kDevice), "F0 18 0F 10 55 71 7F 7F 00 00 F7"},
        {"ACK of packet 3", BuildHandshake(kDevice, Handshake::kAck, 3),
         "F0 18 0F 10 55 7F 03 00 F7"},
        {"ACK of the header", BuildHandshake(kDevice, Handshake::kAck, 0),
         "F0 18 0F 10 55 7F 00 00 F7"},
        {"NAK of packet 200", BuildHandshake(kDevice, Handshake::kNak, 200),
         "F0 18 0F 10 55 7E 48 01 F7"},
        {"CANCEL", BuildHandshake(kDevice, Handshake::kCancel, 9), "F0 18 0F 10 55 7D F7"},
        {"WAIT", BuildHandshake(kDevice, Handshake::kWait), "F0 18 0F 10 55 7C F7"},
        {"EOF", BuildHandshake(kDevice, Handshake::kEof), "F0 18 0F 10 55 7B F7"},
        {"handshake broadcast", BuildHandshake(0x7F, Handshake::kEof), "refused"},
    };
    for (const BuilderCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The expected text goes through Hex and back through ToHex, so spacing or letter case in
        // a table literal cannot cause a mismatch. "refused" is kept as is, because Hex would read
        // its letters e, f and d as digits.
        const std::string expected = c.expected == "refused" ? c.expected : ToHex(Hex(c.expected));
        EXPECT_EQ(Shown(c.built), expected);
    }
}

TEST(Builders, ParameterEditsStopAtWhatTheCountByteCanSay) {
    // The largest batch the builder accepts. With two 14-bit words per pair, the count byte at
    // index 6 must reach 0x7E.
    const std::vector<ParameterPair> most(kMaxParameterPairsPerMessage, ParameterPair{1, 1});
    const auto message = BuildParameterEdits(kDevice, most);
    ASSERT_TRUE(message);
    // Six bytes up to and including the command, one count byte and the closing F7 make 8; each
    // pair adds four bytes.
    EXPECT_EQ(message->size(), 8 + 4 * most.size());
    EXPECT_EQ((*message)[6], 0x7E);

    // One pair more would need a count of 128 words, which a 7-bit byte cannot hold, so the whole
    // batch is refused.
    const std::vector<ParameterPair> tooMany(kMaxParameterPairsPerMessage + 1);
    EXPECT_FALSE(BuildParameterEdits(kDevice, tooMany));
}

TEST(Builders, NoBuiltMessageHoldsAStatusByteInside) {
    // Values on both sides of the 14-bit limits and far beyond them, fed to every field.
    const std::vector<int> extremes = {-100000, -8193, -8192, -1, 0, 8191, 8192, 16383, 100000};
    for (const int value : extremes) {
        SCOPED_TRACE(value);
        // The name is UTF-8 text whose bytes all have the top bit set. Every builder here must
        // still succeed with the value in all of its fields.
        const auto messages = {
            BuildParameterEdit(kDevice, value, value),
            BuildLayerCopy(kDevice, {0x25, value, value, value, value, value}),
            BuildNameReply(kDevice, {value, value, value, "\xE2\x82\xAC\xC3\xBF"}),
            BuildSingleNoteTuningChange(kDevice, value,
                                        std::vector<TuningChange>{{value, value, value, value}}),
        };
        for (const auto& message : messages) {
            ASSERT_TRUE(message);
            // Index 0 is F0 and the last byte is F7. Every byte between them must be a 7-bit data
            // byte, because a byte of 0x80 or above would be read as a MIDI status byte.
            for (std::size_t i = 1; i + 1 < message->size(); ++i) {
                EXPECT_LT((*message)[i], 0x80) << "byte " << i;
            }
        }
    }
}

// The bank map is two tables of 128 words each, first table then second, after the six header
// bytes.
TEST(Builders, BankMapHoldsBothTablesInOrder) {
    BankMap map;
    map.first.fill(1);
    map.second.fill(-1);
    // The second table's last entry, 8191, is the final word before F7 and encodes as 7F 3F.
    map.second[127] = 8191;
    const auto message = BuildBankMap(kDevice, map);
    ASSERT_TRUE(message);
    // 6 header bytes + 2 tables x 128 words x 2 bytes + F7 = 519.
    ASSERT_EQ(message->size(), 519u);
    const std::vector<std::uint8_t> head(message->begin(), message->begin() + 8);
    // The first table's first entry, 1, encodes as 01 00 right after the command byte.
    EXPECT_EQ(ToHex(head), "F0 18 0F 10 55 16 01 00");
    EXPECT_EQ((*message)[6 + 256], 0x7F);  // first entry of the second table
    EXPECT_EQ((*message)[6 + 257], 0x7F);
    const std::vector<std::uint8_t> tail(message->end() - 3, message->end());
    EXPECT_EQ(ToHex(tail), "7F 3F F7");
}

}  // namespace
}  // namespace tonarch
