// ROM ids changed for another model of the family: the ids the command line takes, and preset,
// setup and arp dumps rewritten with their checksums, byte for byte back again, every other byte
// kept, and damaged or foreign files refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "LibraryFixture.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "emulator/dumps/SetupDump.h"
#include "library/compare/RomCheck.h"
#include "library/remap/FileRemap.h"
#include "library/remap/RomMap.h"
#include "library/sounds/SoundRecord.h"
#include "protocol/ProteusReplies.h"
#include "protocol/ProteusReplyBuilders.h"
#include "protocol/SysExFileWalk.h"

namespace tonarch {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

using Bytes = std::vector<std::uint8_t>;

// Concatenates byte vectors in the given order, to make one file holding several messages.
Bytes Joined(std::initializer_list<Bytes> parts) {
    Bytes bytes;
    for (const Bytes& part : parts) {
        bytes.insert(bytes.end(), part.begin(), part.end());
    }
    return bytes;
}

// A preset that uses ROM 3 everywhere a preset names a ROM, and ROM 4 in one layer.
emulator::PresetData PresetOfRom3() {
    // The layer ROMs {3, 4, 3, 0} put layers 1 and 3 on ROM 3 and layer 2 on ROM 4, with the riff
    // on ROM 3. Link 2 is set to 9 so that ROM 9 is already present before any map sends 3 to 9.
    emulator::PresetData preset = NamedPreset("Pad:Glass", {3, 4, 3, 0}, 3);
    preset.Set(PRESET_ARP_PATTERN_ROM_ID, 0, 3);
    preset.Set(LINK_1_PRESET_ROM_ID, 0, 3);
    preset.Set(LINK_2_PRESET_ROM_ID, 0, 9);
    return preset;
}

// Dumps the preset at slot 7. With a nonzero headerRom, the header's ROM id is replaced and the
// whole dump is rebuilt from the preset's data at device id 0x10, so the header and its blocks
// agree. With 0, the header keeps what PresetDumpOf wrote.
Bytes PresetFile(const emulator::PresetData& preset, int headerRom = 0) {
    auto dump = PresetDumpOf(preset, 7);
    if (headerRom != 0) {
        PresetDumpHeader header = *ParsePresetDumpHeader(dump.front());
        header.romId = headerRom;
        const auto data = emulator::PresetDumpData(preset, header.counts);
        dump = BuildWholePresetDump(0x10, true, header, data);
    }
    return FileBytesOf(dump);
}

// The module messages of a file.
std::vector<Bytes> MessagesIn(const Bytes& file) {
    // Cuts the file into the byte ranges WalkSysExFile reports, one vector per message, so tests
    // can inspect or compare single messages.
    std::vector<Bytes> messages;
    for (const auto& message : WalkSysExFile(file).messages) {
        messages.emplace_back(
            file.begin() + static_cast<std::ptrdiff_t>(message.offset),
            file.begin() + static_cast<std::ptrdiff_t>(message.offset + message.length));
    }
    return messages;
}

// Each case gives the FROM=TO strings, the map expected when they are accepted, and a piece of the
// refusal otherwise. Mapping two ROMs onto one target and repeating an identical pair are
// accepted. A ROM mapped to itself, a ROM given two targets, ids outside the family and malformed
// pairs are refused.
TEST(RomMapTest, TheFamilysIdsArePairedAndEverythingElseRefused) {
    struct Case {
        std::vector<std::string> pairs;
        RomMap map;
        const char* problem;  // a piece of the refusal; empty when taken
    };
    // "3=99999" fails as a malformed pair rather than as an unknown id, while "3=120" parses and
    // is then refused as naming no ROM.
    const Case cases[] = {
        {{"3=4"}, {{3, 4}}, ""},
        {{"3=4", "4=3"}, {{3, 4}, {4, 3}}, ""},
        {{"3=9", "4=9"}, {{3, 9}, {4, 9}}, ""},
        {{"3=4", "3=4"}, {{3, 4}}, ""},
        {{}, {}, "no --rom"},
        {{"3"}, {}, "FROM=TO"},
        {{"3=x"}, {}, "FROM=TO"},
        {{"=4"}, {}, "FROM=TO"},
        {{"3=-4"}, {}, "FROM=TO"},
        {{"3=99999"}, {}, "FROM=TO"},
        {{"12=4"}, {}, "no ROM with id 12"},
        {{"3=120"}, {}, "no ROM with id 120"},
        {{"0=4"}, {}, "no ROM with id 0"},
        {{"4=0"}, {}, "no ROM with id 0"},
        {{"3=3"}, {}, "for itself"},
        {{"3=4", "3=5"}, {}, "two replacements"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.pairs));
        const RomMapParse parse = ParseRomMap(c.pairs);
        // An empty problem marks a case that must be taken. Every refusal must also leave the map
        // empty.
        if (*c.problem == '\0') {
            EXPECT_EQ(parse.problem, "");
            EXPECT_EQ(parse.map, c.map);
        } else {
            EXPECT_THAT(parse.problem, HasSubstr(c.problem));
            EXPECT_TRUE(parse.map.empty());
        }
    }
    // A known id is labelled with its ROM's name and id. An unknown id gets only "id N".
    EXPECT_EQ(RomIdLabel(4), "Composer (id 4)");
    EXPECT_EQ(RomIdLabel(12), "id 12");
}

TEST(PresetRemapTest, ThereAndBackAgainIsTheOriginalByteForByte) {
    const Bytes original = PresetFile(PresetOfRom3(), 3);
    const FileRemap there = RemapFile(original, {{3, 9}});
    ASSERT_TRUE(there.ok) << there.problem;
    EXPECT_NE(there.bytes, original);
    // Remapping replaces values in place and never inserts or drops bytes, so the size holds.
    ASSERT_EQ(there.bytes.size(), original.size());
    // ROM 9 was there before (link 2): going back takes only ROM 9's new places back to 3.
    const FileRemap back = RemapFile(there.bytes, {{9, 3}});
    ASSERT_TRUE(back.ok) << back.problem;
    // Mapping 9 to 3 also moves link 2, which was 9 from the start. So going back equals the
    // original with that one map applied, not the original itself.
    const FileRemap link2 = RemapFile(original, {{9, 3}});
    EXPECT_EQ(back.bytes, link2.bytes);

    // Without ROM 9 beforehand the round trip is exact.
    emulator::PresetData preset = PresetOfRom3();
    // With link 2 cleared, ROM 9 occurs only where 3 was sent, and 3 to 9 then 9 to 3 restores
    // every byte.
    preset.Set(LINK_2_PRESET_ROM_ID, 0, 0);
    const Bytes plain = PresetFile(preset, 3);
    const FileRemap out = RemapFile(plain, {{3, 9}});
    ASSERT_TRUE(out.ok);
    const FileRemap in = RemapFile(out.bytes, {{9, 3}});
    ASSERT_TRUE(in.ok);
    EXPECT_EQ(in.bytes, plain);
}

TEST(PresetRemapTest, EveryRomIdOfThePresetIsChangedAndNamedAndTheChecksumsHold) {
    const Bytes original = PresetFile(PresetOfRom3(), 3);
    const FileRemap remap = RemapFile(original, {{3, 9}});
    ASSERT_TRUE(remap.ok) << remap.problem;
    EXPECT_THAT(remap.objects, ElementsAre("preset \"Pad:Glass\""));
    std::vector<std::string> where;
    for (const RomIdChange& change : remap.changes) {
        // Every change must go from 3 to 9. Layer 2 on ROM 4 and link 2 on ROM 9 give no entry,
        // leaving the six places listed below in dump order.
        EXPECT_EQ(change.from, 3);
        EXPECT_EQ(change.to, 9);
        where.push_back(change.where);
    }
    EXPECT_THAT(
        where,
        ElementsAre("preset \"Pad:Glass\", the ROM it belongs to", "preset \"Pad:Glass\", riff",
                    "preset \"Pad:Glass\", arp pattern", "preset \"Pad:Glass\", link 1",
                    "preset \"Pad:Glass\", layer 1 instrument",
                    "preset \"Pad:Glass\", layer 3 instrument"));

    // Every block carries the checksum of its new data, and the library reads the preset as
    // needing ROM 9 and 4 only: the ROM check names the new ROM.
    for (const Bytes& message : MessagesIn(remap.bytes)) {
        // A non-block message yields no parse and is passed over. Each data block's stored
        // checksum must equal BlockChecksum of its rewritten data.
        if (const auto block = ParsePresetDataBlock(message)) {
            EXPECT_EQ(block->checksum, BlockChecksum(block->data));
        }
    }
    const auto record = ReadSoundFromFile(remap.bytes);
    ASSERT_TRUE(record);
    // The needed ROMs come back sorted and without repeats: layer 2's 4, and 9 from both the
    // remapped places and link 2. The bank reads the header's new ROM id.
    EXPECT_THAT(record->roms, ElementsAre(4, 9));
    EXPECT_EQ(record->bank, 9);
    // A module table holding ROMs 9 and 3 lacks only ROM 4.
    SimmTable module;
    module.count = 2;
    module.rows[0].id = 9;
    module.rows[1].id = 3;
    EXPECT_THAT(MissingRoms(record->roms, module), ElementsAre(4));

    // The sound is otherwise the same: every other value reads as before.
    const auto before = ReadPresetValuesFromBytes(original);
    const auto after = ReadPresetValuesFromBytes(remap.bytes);
    ASSERT_TRUE(before && after);
    ASSERT_EQ(before->values.size(), after->values.size());
    for (std::size_t i = 0; i < before->values.size(); ++i) {
        const DumpValue& was = before->values[i];
        const DumpValue& is = after->values[i];
        // The five ROM-id parameters that held 3 must now hold 9. Every other value, including a
        // ROM id of 4 or 9, must read exactly as before.
        const bool romId = was.number == LAYER_INST_ROM_ID || was.number == PRESET_RIFF_ROM_ID ||
                           was.number == PRESET_ARP_PATTERN_ROM_ID ||
                           was.number == LINK_1_PRESET_ROM_ID || was.number == LINK_2_PRESET_ROM_ID;
        SCOPED_TRACE(was.number);
        EXPECT_EQ(is.value, romId && was.value == 3 ? 9 : was.value);
    }
}

// Instrument 3 and riff 3 on ROM 2 hold the number 3 as values. The map changes only ROM-id
// fields, so the file must come back unchanged with no changes listed.
TEST(PresetRemapTest, ValuesThatAreNoRomIdsKeepTheNumberTheMapNames) {
    // Instrument 3 of ROM 2, riff 3 of ROM 2: the numbers are no ROM ids.
    emulator::PresetData preset = NamedPreset("Lead:Three", {2, 0, 0, 0}, 2);
    preset.Set(LAYER_INSTRUMENT, 0, 3);
    preset.Set(PRESET_RIFF, 0, 3);
    const Bytes original = PresetFile(preset);
    const FileRemap remap = RemapFile(original, {{3, 9}});
    ASSERT_TRUE(remap.ok) << remap.problem;
    EXPECT_TRUE(remap.changes.empty());
    EXPECT_EQ(remap.bytes, original);
}

// Both pairs apply at once. Applied one after the other, 3 to 4 and then 4 to 3 would leave both
// layers on 3, whereas here the layers {3, 4, 0, 0} read {4, 3, 0, 0}.
TEST(PresetRemapTest, RomsAreSwappedAtOnce) {
    const Bytes original = PresetFile(NamedPreset("Pad:Swap", {3, 4, 0, 0}));
    const FileRemap remap = RemapFile(original, {{3, 4}, {4, 3}});
    ASSERT_TRUE(remap.ok);
    const auto values = ReadPresetValuesFromBytes(remap.bytes);
    ASSERT_TRUE(values);
    std::vector<std::int32_t> layerRoms;
    for (const DumpValue& value : values->values) {
        if (value.number == LAYER_INST_ROM_ID) {
            layerRoms.push_back(value.value);
        }
    }
    EXPECT_THAT(layerRoms, ElementsAre(4, 3, 0, 0));
}

TEST(PresetRemapTest, ABlockTheSenderLeftUncheckedStaysUnchecked) {
    auto dump = PresetDumpOf(PresetOfRom3(), 7);
    for (auto& message : dump) {
        if (ParsePresetDataBlock(message)) {
            // The checksum is the byte before the closing 0xF7. Each data block gets the unchecked
            // marker instead of a sum.
            message[message.size() - 2] = kUncheckedChecksum;
        }
    }
    const Bytes original = FileBytesOf(dump);
    const FileRemap remap = RemapFile(original, {{3, 5}});
    ASSERT_TRUE(remap.ok) << remap.problem;
    for (const Bytes& message : MessagesIn(remap.bytes)) {
        if (const auto block = ParsePresetDataBlock(message)) {
            // A block that carried the unchecked marker keeps it after the remap rather than
            // getting a computed sum, and mapping back restores the original bytes.
            EXPECT_EQ(block->checksum, kUncheckedChecksum);
        }
    }
    EXPECT_EQ(RemapFile(remap.bytes, {{5, 3}}).bytes, original);
}

TEST(SetupRemapTest, EachChannelsPresetTheBeatsRiffAndTheArpPatternFollowTheMap) {
    const emulator::ModuleProfile profile = emulator::ArpModuleProfile();
    emulator::SetupState setup = emulator::DefaultSetup(profile, "Live Rig");
    setup.globals[MASTER_BEATS_RIFF_ROM_ID] = 3;
    setup.globals[MASTER_BEATS_RIFF_NDX] = 3;
    setup.globals[MASTER_ARP_PATTERN_ROM_ID] = 3;
    for (std::size_t c = 0; c < setup.channels.size(); ++c) {
        // Field 0 holds the preset number and field 8 that preset's ROM. Channels with even index
        // use ROM 3 and odd ones ROM 4, so only the even ones follow the map.
        setup.channels[c][0] = 3;                   // the preset number: no ROM id
        setup.channels[c][8] = c % 2 == 0 ? 3 : 4;  // the preset's ROM
    }
    const Bytes original = emulator::BuildSetupDump(0x10, setup, profile);
    const FileRemap remap = RemapFile(original, {{3, 9}});
    ASSERT_TRUE(remap.ok) << remap.problem;
    EXPECT_THAT(remap.objects, ElementsAre("setup \"Live Rig\""));
    // The two globals, beats riff and arp pattern, plus one change per even-indexed channel. With
    // 16 channels that is 2 + 17 / 2 = 10.
    EXPECT_EQ(remap.changes.size(), 2 + (setup.channels.size() + 1) / 2);
    EXPECT_EQ(remap.changes.front().where, "setup \"Live Rig\", beats riff");
    // Channels are named from 1, so index 0 is "channel 1". The two globals come first in the
    // list.
    EXPECT_EQ(remap.changes[2].where, "setup \"Live Rig\", channel 1 preset");

    const auto read = emulator::ParseSetupDump(remap.bytes, setup);
    ASSERT_TRUE(read);
    emulator::SetupState expected = setup;
    expected.globals[MASTER_BEATS_RIFF_ROM_ID] = 9;
    expected.globals[MASTER_ARP_PATTERN_ROM_ID] = 9;
    for (std::size_t c = 0; c < setup.channels.size(); c += 2) {
        expected.channels[c][8] = 9;
    }
    EXPECT_EQ(*read, expected);
    // Channels on ROM 4 were never touched, so mapping 9 back to 3 restores the original exactly.
    EXPECT_EQ(RemapFile(remap.bytes, {{9, 3}}).bytes, original);
}

TEST(ArpRemapTest, TheRomTheArpCameFromFollowsTheMapAndTheStepsStay) {
    ArpDumpContents arp;
    arp.header = {12, 4, 32, 7, "Up Down"};
    // Every step and the trailer hold 3. Only the trailer is a ROM id, so it alone changes and the
    // steps must read back unchanged.
    arp.steps.assign(4 * 32, 3);
    arp.trailer = 3;
    const Bytes original = *BuildArpDump(0x10, arp);
    const FileRemap remap = RemapFile(original, {{3, 9}});
    ASSERT_TRUE(remap.ok) << remap.problem;
    ASSERT_EQ(remap.changes.size(), 1u);
    EXPECT_EQ(remap.changes[0].where, "arp \"Up Down\", the ROM it belongs to");
    const auto read = DecodeArpDump(remap.bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->steps, arp.steps);
    EXPECT_EQ(read->trailer, 9);
}

TEST(SysExRemapTest, AFileOfSeveralObjectsHasEachRewrittenAndOtherMessagesKept) {
    ArpDumpContents arp;
    arp.header = {1, 4, 2, 0, "Arp"};
    arp.steps.assign(8, 0);
    arp.trailer = 3;
    const Bytes tuning = {0xF0, 0x7E, 0x10, 0x08, 0x01, 0x03, 0x03, 0xF7};
    // Preset One has a layer on ROM 3, and the arp's trailer is 3. The tuning message between them
    // is neither a preset, a setup nor an arp.
    const Bytes file = Joined({PresetFile(NamedPreset("One", {3, 0, 0, 0})), tuning,
                               *BuildArpDump(0x10, arp), PresetFile(NamedPreset("Two"))});
    const FileRemap remap = RemapFile(file, {{3, 9}});
    ASSERT_TRUE(remap.ok) << remap.problem;
    EXPECT_THAT(remap.objects, ElementsAre("preset \"One\"", "arp \"Arp\"", "preset \"Two\""));
    // Three objects are named, but only two values change across them.
    EXPECT_EQ(remap.changes.size(), 2u);
    const auto messages = MessagesIn(remap.bytes);
    // The tuning message must appear in the output unchanged.
    EXPECT_NE(std::find(messages.begin(), messages.end(), tuning), messages.end());
}

TEST(SysExRemapTest, DamagedAndForeignFilesAreRefused) {
    const Bytes preset = PresetFile(PresetOfRom3());
    const auto messages = MessagesIn(preset);
    ASSERT_GE(messages.size(), 2u);
    Bytes badChecksum = preset;
    // Flips the low bit of the first data block's checksum, which sits just before that block's
    // closing byte.
    badChecksum[messages[0].size() + messages[1].size() - 2] ^= 0x01;
    Bytes noHeader;
    // Keeps every message but the header.
    for (std::size_t i = 1; i < messages.size(); ++i) {
        noHeader.insert(noHeader.end(), messages[i].begin(), messages[i].end());
    }
    const Bytes headerOnly = messages[0];
    Bytes longHeader = preset;
    // Inserts one zero byte inside the header, lengthening it.
    longHeader.insert(longHeader.begin() + 20, 0x00);
    const Bytes section = {0xF0, 0x18, 0x0F, 0x10, 0x55, 0x10, 0x21, 0x07,
                           0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0xF7};
    ArpDumpContents arp;
    arp.header = {1, 4, 2, 0, "Arp"};
    arp.steps.assign(8, 0);
    Bytes shortArp = *BuildArpDump(0x10, arp);
    // Removes the two bytes before the arp's closing byte.
    shortArp.erase(shortArp.end() - 3, shortArp.end() - 1);
    Bytes shortSetup =
        emulator::BuildSetupDump(0x10, emulator::DefaultSetup(emulator::ArpModuleProfile(), "S"),
                                 emulator::ArpModuleProfile());
    Bytes setupTopBit =
        emulator::BuildSetupDump(0x10, emulator::DefaultSetup(emulator::ArpModuleProfile(), "S"),
                                 emulator::ArpModuleProfile());
    // Sets the top bit of byte 100 of a whole setup dump. The other setup copy is then cut from
    // byte 100 up to its closing byte.
    setupTopBit[100] |= 0x80;
    shortSetup.erase(shortSetup.begin() + 100, shortSetup.end() - 1);
    // A byte over 127 in a block's data, and a block's checksum over 127 (its low seven bits
    // would be the right sum).
    Bytes blockTopBit = preset;
    // Sets the top bit of a data byte in the first block. The next copy sets it on that block's
    // checksum byte instead.
    blockTopBit[messages[0].size() + 12] |= 0x80;
    Bytes checksumTopBit = preset;
    checksumTopBit[messages[0].size() + messages[1].size() - 2] |= 0x80;
    struct Case {
        const char* what;
        Bytes file;
        const char* problem;
    };
    const Case cases[] = {
        {"empty", {}, "neither"},
        {"text", {'h', 'e', 'l', 'l', 'o'}, "neither"},
        {"cut short", Bytes(preset.begin(), preset.end() - 3), "damaged"},
        {"a wrong checksum", badChecksum, "checksum"},
        {"blocks without their header", noHeader, "without its header"},
        {"a header without its blocks", headerOnly, "not whole"},
        {"a header a byte too long", longHeader, "header at byte 0 is damaged"},
        {"a single section", section, "preset section"},
        {"an arp without its ROM id", shortArp, "ends before its ROM id"},
        {"a setup shorter than its counts", shortSetup, "setup dump at byte 0 is damaged"},
        {"a setup with a byte over 127", setupTopBit, "byte over 127"},
        {"a preset block with a byte over 127", blockTopBit, "byte over 127"},
        {"a preset block's checksum over 127", checksumTopBit, "byte over 127"},
        {"only a tuning", {0xF0, 0x7E, 0x10, 0x08, 0x01, 0x03, 0xF7}, "no preset, setup or arp"},
    };
    // Every refusal must report ok false and a problem with the expected words, and it must return
    // no bytes and no changes at all.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FileRemap remap = RemapFile(c.file, {{3, 9}});
        EXPECT_FALSE(remap.ok);
        EXPECT_THAT(remap.problem, HasSubstr(c.problem));
        EXPECT_TRUE(remap.bytes.empty());
        EXPECT_TRUE(remap.changes.empty());
    }
}

}  // namespace
}  // namespace tonarch
