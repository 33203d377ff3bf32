/*
 * Checks each reply and request decoder against hand-written messages, including ones that are cut
 * short, padded, from another maker, or malformed. Every decoder returns an optional value of its
 * own type. The Describe overloads flatten each type into one line of text, and Described wraps a
 * decoder to fit the common Decoder signature, giving "none" when the decoder yields nothing. One
 * table of DecoderCase rows compares that text, and a separate test builds a whole bank map byte
 * by byte.
 */
#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "HexBytes.h"
#include "platform/text/Format.h"
#include "protocol/ProteusReplies.h"
#include "protocol/ProteusRequestDecoders.h"

namespace tonarch {
namespace {

using test::Hex;
using test::ToHex;

// Each decoder's result as one line of text, so that one table covers them all.
std::string Describe(int value) {
    // Used for decoders whose result is a plain int, such as the identity request's device id.
    return Format("%d", value);
}
// The identity reply needs a four-byte revision; with three bytes it gives "none". The family word
// 04 04 reads as 4*128 + 4 = 516.
std::string Describe(const IdentityInfo& i) {
    return Format("dev=%d mfr=%d family=%d member=%d rev=%s", i.deviceId, i.manufacturer, i.family,
                  i.member, i.revision);
}
std::string Describe(const ParameterPair& p) {
    return Format("id=%d value=%d", p.id, p.value);
}
// readOnly is set only when the flag byte is exactly 1; 02 reads as writable. A missing flag gives
// "none".
std::string Describe(const ParameterRange& r) {
    return Format("id=%d min=%d max=%d default=%d readOnly=%d", r.id, r.minimum, r.maximum,
                  r.defaultValue, r.readOnly);
}
std::string Describe(const HardwareConfigReply& c) {
    std::string text =
        Format("general=%d user=%d stride=%d", c.generalCount, c.userPresets, c.recordStride);
    for (const SimmRecord& s : c.simms) {
        text += Format(" [%d %d %d]", s.simmId, s.presets, s.instruments);
    }
    // Records print in decoded order. " truncated" is added only when the decoder flags that fewer
    // records arrived than were announced.
    return text + (c.truncated ? " truncated" : "");
}
// Trailing spaces are trimmed and inner ones kept, and at most 16 characters are read. A short
// name gives what arrived. Each byte is read as Windows-1252 and returned as UTF-8, so E9 becomes
// the two bytes of 'é'.
std::string Describe(const ObjectName& n) {
    return Format("kind=%d number=%d simm=%d name='%s'", n.kind, n.number, n.simmId, n.name);
}
std::string Describe(const ErrorReply& e) {
    return Format("cmd=%d sub=%d", e.command, e.subCode);
}
// Screen dumps must carry sub-code 01 after the command. The bytes after it come back as they are,
// possibly none.
std::string Describe(const SysExBytes& bytes) {
    return "[" + ToHex(bytes) + "]";
}
std::string Describe(const HandshakeMessage& h) {
    // ACK and NAK carry a packet word (48 01 reads as 200). CANCEL, WAIT, EOF, and an ACK with no
    // word decode with an empty packet, shown as "none".
    return Format("code=%X packet=%s", static_cast<int>(h.code),
                  h.packet ? Format("%d", *h.packet) : "none");
}
// A button echo needs remote-control sub-code 20, a button word and a state byte; 02 01 reads as
// 130. The session code 10 is not a button, and an unknown code such as 12 gives "none" from the
// remote-control decoder.
std::string Describe(const ButtonEvent& b) {
    return Format("button=%d pressed=%d", b.button, b.pressed);
}
// The header decoder needs the whole 12-byte name; a message cut inside the name gives "none".
std::string Describe(const ArpDumpHeader& a) {
    return Format("arp=%d w1=%d w2=%d loop=%d name='%s'", a.number, a.stepWidth, a.stepCount,
                  a.loopPoint, a.name);
}
// Pairs print as id=value separated by single spaces. Parameter edits need a non-zero, even word
// count and every word it announces; otherwise the decoder gives "none".
std::string Describe(const std::vector<ParameterPair>& pairs) {
    std::string text;
    for (const ParameterPair& p : pairs) {
        text += (text.empty() ? "" : " ") + Format("%d=%d", p.id, p.value);
    }
    return text;
}
// The sub-code prints in hex to match the table's literals. A request with sub-code 0x20 or above
// must carry the layer word, so the short form of 0x21 gives "none"; below 0x20 the layer reads as
// 0.
std::string Describe(const PresetDumpRequest& r) {
    return Format("sub=%X preset=%d layer=%d simm=%d", r.subCode, r.preset, r.layer, r.simmId);
}
// Each change prints as key, semitone and the two fraction bytes. The decoder gives "none" when
// fewer keys arrive than the count byte announces.
std::string Describe(const SingleNoteTuning& t) {
    std::string text = Format("dev=%d program=%d", t.deviceId, t.program);
    for (const TuningChange& c : t.changes) {
        text += Format(" [%d %d %d %d]", c.key, c.semitone, c.fractionHigh, c.fractionLow);
    }
    return text;
}
std::string Describe(const RemoteControlRequest& r) {
    // The action prints as its enum's integer value. The button fields print even when the action
    // is not a button.
    return Format("action=%d button=%d pressed=%d", static_cast<int>(r.action), r.button.button,
                  r.button.pressed);
}

using Decoder = std::string (*)(std::span<const std::uint8_t>);

// Instantiated once per decoder, so the plain function pointer in Decoder can hold any of them.
template <auto Decode>
std::string Described(std::span<const std::uint8_t> bytes) {
    const auto result = Decode(bytes);
    // An empty optional becomes "none"; otherwise the value picks the matching Describe overload.
    return result ? Describe(*result) : "none";
}

// One row: a label, the wrapped decoder, the input as hex text, and the expected description or
// "none".
struct DecoderCase {
    const char* what;
    Decoder decode;
    const char* hex;
    std::string expected;
};

// Value words decode low seven bits first, and 16384 is subtracted from anything at 8192 or above.
// So 00 40 = 0x2000 = 8192 reads as -8192, and 7F 7F = 16383 reads as -1. Module replies must
// carry 18 0F after F0 and 55 after the device byte. Another maker, family or fixed byte gives
// "none", as do a missing F7 and a message cut before its fields end. Bytes after the first F7 are
// ignored.
TEST(Decoders, ReadOnlyWhatTheMessageHolds) {
    // In a hardware config reply, the byte after the command counts the general bytes. The
    // user-preset word is read only when there are at least two. The record count follows all the
    // general bytes, then comes the stride, then records stride bytes apart, so padding and
    // trailing bytes are skipped. A stride below six, a missing stride, or general bytes running
    // past the end give "none". Fewer records than announced keeps the whole ones and sets
    // truncated.
    const DecoderCase cases[] = {
        {"identity reply", Described<DecodeIdentityReply>,
         "F0 7E 10 06 02 18 04 04 03 00 32 2E 32 36 F7",
         "dev=16 mfr=24 family=516 member=3 rev=2.26"},
        {"identity reply followed by another message", Described<DecodeIdentityReply>,
         "F0 7E 22 06 02 18 04 04 03 00 32 2E 32 36 F7 F0 7E 7F 06 01 F7",
         "dev=34 mfr=24 family=516 member=3 rev=2.26"},
        {"identity reply one revision byte short", Described<DecodeIdentityReply>,
         "F0 7E 10 06 02 18 04 04 03 00 32 2E 32 F7", "none"},
        {"identity reply without F7", Described<DecodeIdentityReply>,
         "F0 7E 10 06 02 18 04 04 03 00 32 2E 32 36", "none"},
        {"identity request is no reply", Described<DecodeIdentityReply>, "F0 7E 10 06 01 F7",
         "none"},

        {"value reply", Described<DecodeParameterValueReply>, "F0 18 0F 10 55 01 02 01 0B 00 40 F7",
         "id=1409 value=-8192"},
        {"value reply 8191", Described<DecodeParameterValueReply>,
         "F0 18 0F 10 55 01 02 01 00 7F 3F F7", "id=1 value=8191"},
        {"value reply -1", Described<DecodeParameterValueReply>,
         "F0 18 0F 10 55 01 02 01 00 7F 7F F7", "id=1 value=-1"},
        {"value reply from another maker", Described<DecodeParameterValueReply>,
         "F0 19 0F 10 55 01 02 01 0B 00 40 F7", "none"},
        {"value reply of another family", Described<DecodeParameterValueReply>,
         "F0 18 0E 10 55 01 02 01 0B 00 40 F7", "none"},
        {"value reply without the fixed byte", Described<DecodeParameterValueReply>,
         "F0 18 0F 10 54 01 02 01 0B 00 40 F7", "none"},
        {"value reply without its value", Described<DecodeParameterValueReply>,
         "F0 18 0F 10 55 01 02 01 0B F7", "none"},
        {"value reply cut in the header", Described<DecodeParameterValueReply>, "F0 18 0F F7",
         "none"},
        {"value reply without F7", Described<DecodeParameterValueReply>,
         "F0 18 0F 10 55 01 02 01 0B 00 40", "none"},

        {"min/max reply", Described<DecodeMinMaxReply>,
         "F0 18 0F 10 55 03 05 00 40 7F 3F 00 00 00 01 F7",
         "id=5 min=-64 max=63 default=0 readOnly=1"},
        {"min/max reply, flag other than 1 is writable", Described<DecodeMinMaxReply>,
         "F0 18 0F 10 55 03 05 00 40 7F 3F 00 00 00 02 F7",
         "id=5 min=-64 max=63 default=0 readOnly=0"},
        {"min/max reply without its flag", Described<DecodeMinMaxReply>,
         "F0 18 0F 10 55 03 05 00 40 7F 3F 00 00 00 F7", "none"},

        {"hardware config", Described<DecodeHardwareConfigReply>,
         "F0 18 0F 10 55 09 02 00 04 02 06 02 00 00 08 30 09 03 00 0A 00 14 00 F7",
         "general=2 user=512 stride=6 [2 1024 1200] [3 10 20]"},
        {"hardware config with a byte more than the records", Described<DecodeHardwareConfigReply>,
         "F0 18 0F 10 55 09 02 00 04 02 06 02 00 00 08 30 09 03 00 0A 00 14 00 55 F7",
         "general=2 user=512 stride=6 [2 1024 1200] [3 10 20]"},
        {"hardware config with three general bytes: the ROM count follows them",
         Described<DecodeHardwareConfigReply>,
         "F0 18 0F 10 55 09 03 00 04 7E 01 06 02 00 00 08 30 09 F7",
         "general=3 user=512 stride=6 [2 1024 1200]"},
        {"hardware config with one general byte holds no user preset count",
         Described<DecodeHardwareConfigReply>, "F0 18 0F 10 55 09 01 7E 01 06 02 00 00 08 30 09 F7",
         "general=1 user=0 stride=6 [2 1024 1200]"},
        {"hardware config, records 8 bytes apart", Described<DecodeHardwareConfigReply>,
         "F0 18 0F 10 55 09 02 05 00 02 08 02 00 01 00 01 00 55 55 03 00 02 00 02 00 F7",
         "general=2 user=5 stride=8 [2 1 1] [3 2 2]"},
        {"hardware config announcing more records than arrive",
         Described<DecodeHardwareConfigReply>,
         "F0 18 0F 10 55 09 02 00 04 03 06 02 00 00 08 30 09 03 00 0A 00 F7",
         "general=2 user=512 stride=6 [2 1024 1200] truncated"},
        {"hardware config with overlapping records", Described<DecodeHardwareConfigReply>,
         "F0 18 0F 10 55 09 02 00 04 02 04 02 00 00 08 30 09 F7", "none"},
        {"hardware config without ROM boards", Described<DecodeHardwareConfigReply>,
         "F0 18 0F 10 55 09 02 00 04 00 06 F7", "general=2 user=512 stride=6"},
        {"hardware config without its stride", Described<DecodeHardwareConfigReply>,
         "F0 18 0F 10 55 09 02 00 04 00 F7", "none"},
        {"hardware config whose general bytes run past the end",
         Described<DecodeHardwareConfigReply>, "F0 18 0F 10 55 09 09 00 04 00 06 F7", "none"},

        {"name reply", Described<DecodeNameReply>,
         "F0 18 0F 10 55 0B 01 05 00 02 00 47 72 61 6E 64 20 20 20 20 20 20 20 20 20 20 20 F7",
         "kind=1 number=5 simm=2 name='Grand'"},
        {"name reply with inner spaces", Described<DecodeNameReply>,
         "F0 18 0F 10 55 0B 03 7F 7F 00 00 41 20 42 20 20 20 20 20 20 20 20 20 20 20 20 20 F7",
         "kind=3 number=-1 simm=0 name='A B'"},
        {"name reply cut short: what arrived", Described<DecodeNameReply>,
         "F0 18 0F 10 55 0B 01 05 00 02 00 47 72 61 F7", "kind=1 number=5 simm=2 name='Gra'"},
        {"name reply without a name", Described<DecodeNameReply>,
         "F0 18 0F 10 55 0B 01 05 00 02 00 F7", "kind=1 number=5 simm=2 name=''"},
        {"name reply longer than 16", Described<DecodeNameReply>,
         "F0 18 0F 10 55 0B 01 05 00 02 00 "
         "30 31 32 33 34 35 36 37 38 39 41 42 43 44 45 46 47 48 F7",
         "kind=1 number=5 simm=2 name='0123456789ABCDEF'"},
        {"name reply, Windows-1252 text", Described<DecodeNameReply>,
         "F0 18 0F 10 55 0B 01 05 00 02 00 43 61 66 E9 F7",
         "kind=1 number=5 simm=2 name='Caf\xC3\xA9'"},
        {"name reply without its SIMM id", Described<DecodeNameReply>,
         "F0 18 0F 10 55 0B 01 05 00 F7", "none"},
        {"name reply without F7", Described<DecodeNameReply>, "F0 18 0F 10 55 0B 01 05 00 02 00 47",
         "none"},

        {"error reply", Described<DecodeErrorReply>, "F0 18 0F 10 55 70 02 00 7D 7F F7",
         "cmd=2 sub=-3"},
        {"error reply one byte short", Described<DecodeErrorReply>, "F0 18 0F 10 55 70 02 00 7D F7",
         "none"},
        {"error reply without F7", Described<DecodeErrorReply>, "F0 18 0F 10 55 70 02 00 7D 7F",
         "none"},

        {"screen dump", Described<DecodeScreenDumpReply>, "F0 18 0F 10 55 1A 01 18 02 41 F7",
         "[18 02 41]"},
        {"empty screen dump", Described<DecodeScreenDumpReply>, "F0 18 0F 10 55 1A 01 F7", "[]"},
        {"screen dump cut before its sub-code", Described<DecodeScreenDumpReply>,
         "F0 18 0F 10 55 1A F7", "none"},
        {"screen dump with another sub-code", Described<DecodeScreenDumpReply>,
         "F0 18 0F 10 55 1A 02 18 F7", "none"},

        {"ACK", Described<DecodeHandshake>, "F0 18 0F 10 55 7F 03 00 F7", "code=7F packet=3"},
        {"NAK", Described<DecodeHandshake>, "F0 18 0F 10 55 7E 48 01 F7", "code=7E packet=200"},
        {"ACK without a packet", Described<DecodeHandshake>, "F0 18 0F 10 55 7F F7",
         "code=7F packet=none"},
        {"CANCEL", Described<DecodeHandshake>, "F0 18 0F 10 55 7D F7", "code=7D packet=none"},
        {"WAIT", Described<DecodeHandshake>, "F0 18 0F 10 55 7C F7", "code=7C packet=none"},
        {"EOF", Described<DecodeHandshake>, "F0 18 0F 10 55 7B F7", "code=7B packet=none"},
        {"not a handshake", Described<DecodeHandshake>, "F0 18 0F 10 55 7A F7", "none"},

        {"button echo", Described<DecodeButtonEcho>, "F0 18 0F 10 55 40 20 04 00 01 F7",
         "button=4 pressed=1"},
        {"button echo, released", Described<DecodeButtonEcho>, "F0 18 0F 10 55 40 20 02 01 00 F7",
         "button=130 pressed=0"},
        {"button echo without its state", Described<DecodeButtonEcho>,
         "F0 18 0F 10 55 40 20 04 00 F7", "none"},
        {"session is no button", Described<DecodeButtonEcho>, "F0 18 0F 10 55 40 10 F7", "none"},

        {"arp dump header", Described<DecodeArpDumpHeader>,
         "F0 18 0F 10 55 18 03 00 02 00 01 00 05 00 55 70 20 20 20 20 20 20 20 20 20 20 "
         "7F 7F 05 00 09 00 F7",
         "arp=3 w1=2 w2=1 loop=5 name='Up'"},
        {"arp dump cut inside its name", Described<DecodeArpDumpHeader>,
         "F0 18 0F 10 55 18 03 00 02 00 01 00 05 00 55 70 20 F7", "none"},

        // Requests, as the virtual module reads them.
        {"identity request", Described<DecodeIdentityRequest>, "F0 7E 7F 06 01 F7", "127"},
        {"two parameter edits", Described<DecodeParameterEdits>,
         "F0 18 0F 10 55 01 04 01 00 02 00 02 01 7E 7F F7", "1=2 130=-2"},
        {"parameter edits, odd count", Described<DecodeParameterEdits>,
         "F0 18 0F 10 55 01 03 01 00 02 00 02 01 F7", "none"},
        {"parameter edits, a pair missing", Described<DecodeParameterEdits>,
         "F0 18 0F 10 55 01 04 01 00 02 00 F7", "none"},
        {"parameter edits, none", Described<DecodeParameterEdits>, "F0 18 0F 10 55 01 00 F7",
         "none"},
        {"value request with a wrong count", Described<DecodeParameterRequest>,
         "F0 18 0F 10 55 02 02 01 02 F7", "none"},
        {"layer dump request in the short form", Described<DecodePresetDumpRequest>,
         "F0 18 0F 10 55 11 21 05 00 02 00 F7", "none"},
        {"section dump request", Described<DecodePresetDumpRequest>,
         "F0 18 0F 10 55 11 10 7F 7F 00 00 F7", "sub=10 preset=-1 layer=0 simm=0"},
        {"single-note change missing a key", Described<DecodeSingleNoteTuningChange>,
         "F0 7F 10 08 02 03 02 7F 00 01 02 F7", "none"},
        {"single-note change", Described<DecodeSingleNoteTuningChange>,
         "F0 7F 10 08 02 03 01 7F 00 01 02 F7", "dev=16 program=3 [127 0 1 2]"},
        {"unknown remote-control code", Described<DecodeRemoteControl>, "F0 18 0F 10 55 40 12 F7",
         "none"},
    };
    for (const DecoderCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Hex turns each row's text into bytes here; SCOPED_TRACE adds the row's label to any
        // failure.
        EXPECT_EQ(c.decode(Hex(c.hex)), c.expected);
    }
}

// Builds a full map of 256 words. Entries 0-127 carry their own index, so the first table reads 0
// to 127. Entries 128-255 have high byte 0x7F, so the second table comes out negative.
TEST(Decoders, BankMapOnlyWhole) {
    std::vector<std::uint8_t> message = Hex("F0 18 0F 10 55 16");
    for (int i = 0; i < 256; ++i) {
        message.push_back(static_cast<std::uint8_t>(i % 128));
        message.push_back(i < 128 ? 0x00 : 0x7F);
    }
    message.push_back(0xF7);
    const auto map = DecodeBankMap(message);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->first[0], 0);
    EXPECT_EQ(map->first[127], 127);
    EXPECT_EQ(map->second[0], -128);  // 0 + 128 * 127 - 16384
    EXPECT_EQ(map->second[127], -1);

    // Removing the last data byte and the F7, then putting F7 back, leaves one byte short of 256
    // whole words; this must be refused.
    std::vector<std::uint8_t> shortOne(message.begin(), message.end() - 2);
    shortOne.push_back(0xF7);
    EXPECT_FALSE(DecodeBankMap(shortOne));
    // The full map without its closing F7 is refused as well.
    EXPECT_FALSE(DecodeBankMap(std::span(message).first(message.size() - 1)));
}

}  // namespace
}  // namespace tonarch
