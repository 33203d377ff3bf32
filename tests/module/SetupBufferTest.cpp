// The setup buffer on small setup dumps made here: where each kind of parameter lies, the 14-bit
// values at their ends, what validation refuses, and that no read or write leaves the dump.
#include <fstream>
#include <optional>

#include "CapturedLog.h"
#include "ProteusFixture.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"

namespace tonarch {
namespace {

// The counts of a setup dump and its beat sections (nothing: the dump ends before them).
struct Shape {
    // Nineteen general values reach index 18, where the riff index case reads; the shortened shape
    // of 18 leaves that index outside the section.
    int general = 19;
    int midi = 3;
    int effects = 2;
    int arp = 20;
    int multi = 3;
    int channels = 2;
    // Values per channel block; a channel's block begins channel * channelValues values after the
    // first channel value, so channel 17 of the big shape starts 153 values in.
    int channelValues = 9;
    // Each beat section is a pair of 14-bit counts, the first how many entries and the second how
    // many values each, followed by first * second values; parts of 3 values each put beat layer
    // 1's part 3 values into the part data.
    std::optional<std::pair<int, int>> triggers = std::pair{2, 2};
    std::optional<std::pair<int, int>> parts = std::pair{2, 3};

    // Byte offset of the first channel block: 6 prefix bytes, 14 bytes of counts and a 16-byte
    // name make 36, then two bytes per value before it, so the default shape gives 36 + 2 * 47 =
    // 130.
    int ChannelsAt() const { return 36 + 2 * (general + midi + effects + arp + multi); }
};

// Low seven bits first, then the next seven, so 300 goes in as 0x2C, 0x02 and -1 as 0x7F, 0x7F;
// anything past 14 bits is masked away.
void Put14(Bytes& bytes, int value) {
    bytes.push_back(static_cast<std::uint8_t>(value & 0x7F));
    bytes.push_back(static_cast<std::uint8_t>((value >> 7) & 0x7F));
}

// Every value of the dump is its own index (so each place tells where it was read), the name
// "Fixture Setup".
Bytes MakeSetupDump(const Shape& shape) {
    // Byte 3 holds the device id and byte 5 the command; a 0x1D in byte 5 makes validation refuse
    // the dump for its prefix bytes.
    Bytes dump = {0xF0, 0x18, 0x0F, 0x10, 0x55, 0x1C};
    // The seven counts in this fixed order fill bytes 6 to 19, so the channel count sits at bytes
    // 16 and 17.
    for (int count : {shape.general, shape.midi, shape.effects, shape.arp, shape.multi,
                      shape.channels, shape.channelValues}) {
        Put14(dump, count);
    }
    // Sixteen characters fill bytes 20 to 35, so name character 3 is byte 23.
    const std::string name = "Fixture Setup   ";
    dump.insert(dump.end(), name.begin(), name.end());
    // The index runs on through the beat sections, so their values keep counting from where the
    // channel blocks end, while their count headers take no index.
    int index = 0;
    // With the default shape, 47 section values and 2 * 9 channel values give 65 values before the
    // beat sections.
    const int fixed = shape.general + shape.midi + shape.effects + shape.arp + shape.multi +
                      shape.channels * shape.channelValues;
    for (int i = 0; i < fixed; ++i) {
        Put14(dump, index++);
    }
    // Parts follow triggers, so a missing trigger section ends the dump with no part section
    // either.
    for (const auto& section : {shape.triggers, shape.parts}) {
        if (!section) {
            break;
        }
        Put14(dump, section->first);
        Put14(dump, section->second);
        for (int i = 0; i < section->first * section->second; ++i) {
            Put14(dump, index++);
        }
    }
    dump.push_back(0xF7);
    return dump;
}

class SetupBufferTest : public ProteusTest {
protected:
    // The module object's setup buffer, reached anew on each call.
    SetupBuffer& Buffer() { return proteus->Setup(); }
    // True only when the dump passes validation; a refused dump is still held, as the validation
    // test shows.
    bool Take(const Bytes& dump) { return Buffer().TakeDump(MakeByteBlock(dump)); }
    // Copies the held bytes so they can be compared after later writes have changed the buffer.
    Bytes Held() {
        const auto bytes = Buffer().Dump()->Bytes();
        return Bytes(bytes.begin(), bytes.end());
    }
    // A parameter named by number alone; after a read its old value is in previousValue, and romId
    // stays as given when the read has no ROM id to set.
    static Parameter Record(std::int32_t number, std::int32_t value = 0, std::int32_t romId = 0) {
        return Parameter("RECORD", number, value, 0, 0, 0, false, romId);
    }
    // The beat layer the triggers and parts are read for.
    void SelectBeatLayer(int layer) {
        Parameter select("BEAT_LAYER_SELECT", BEAT_LAYER_SELECT, layer, 0, 0, 0, false, 0);
        // The layer is chosen by an ordinary parameter edit; trigger and part reads then go to the
        // selected layer, and a refused edit ends the test.
        ASSERT_TRUE(proteus->ParameterEdit(select));
    }
};

// Thirty-two channels give channel 17 a block of its own while leaving ChannelsAt unchanged, since
// the channel count adds no values before the first block.
TEST_F(SetupBufferTest, EachKindOfParameterIsReadWhereItLies) {
    Shape big;
    big.channels = 32;
    Shape shortGeneral;
    shortGeneral.general = 18;
    struct Case {
        const char* what;
        Shape shape;
        std::int32_t number;
        std::int32_t channel;
        int beatLayer;
        std::int32_t value;  // the value's index in the dump
        std::optional<std::int32_t> romId;
    };
    const Shape plain;
    // Index of the first channel value: ChannelsAt / 2 counts the 18 header pairs plus the values
    // before it, so 130 / 2 - 18 = 47, the same for the big shape.
    const int plainChannels = plain.ChannelsAt() / 2 - 18;
    const int bigChannels = big.ChannelsAt() / 2 - 18;
    // Two channel blocks of 9 values follow, so the trigger values start at index 65.
    const int plainTriggers = plainChannels + 2 * 9;
    // The arp ROM id is the last of the 20 arp values (24 + 19 = 43) and the preset's is the last
    // of its channel block (+8); layer 1's two trigger values start at 65 + 2, latch the second,
    // and its three part values start after 4 trigger values and 3 part values, group third: 65 +
    // 4 + 3 + 2 = 74.
    const Case cases[] = {
        {"general", plain, MASTER_TUNE, 0, 0, 3, {}},
        {"riff inside a general section of 19", plain, MASTER_BEATS_RIFF_NDX, 0, 0, 18, 17},
        {"riff outside a general section of 18", shortGeneral, MASTER_BEATS_RIFF_NDX, 0, 0, 0, 17},
        {"device id, third MIDI value", plain, MASTER_MIDI_ID, 0, 0, 19 + 2, {}},
        {"a MIDI value beyond the section", plain, MASTER_MIDI_A_CONTROL, 0, 0, 0, {}},
        {"effects", plain, MASTER_FX_A_ALGORITHM + 1, 0, 0, 19 + 3 + 1, {}},
        {"arp pattern and its ROM id", plain, MASTER_ARP_PATTERN, 0, 0, 24 + 2, 24 + 19},
        {"multi", plain, MULTIMODE_TEMPO_CTRL_CHANNEL, 0, 0, 44 + 2, {}},
        {"channel 1 volume", plain, MULTIMODE_VOLUME, 1, 0, plainChannels + 9 + 1, {}},
        {"channel 17 of 32 preset", big, MULTIMODE_PRESET, 17, 0, bigChannels + 17 * 9,
         bigChannels + 17 * 9 + 8},
        {"trigger of beat layer 1", plain, BEAT_TRIGGER_LATCH, 0, 1, plainTriggers + 2 + 1, {}},
        {"part of beat layer 1", plain, BEATS_GROUP, 0, 1, plainTriggers + 4 + 3 + 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh dump for each case, then the case's beat layer, before the read.
        ASSERT_TRUE(Take(MakeSetupDump(c.shape)));
        SelectBeatLayer(c.beatLayer);
        // 5000 and 7 lie outside every expected value, so a read that leaves either alone shows.
        Parameter record = Record(c.number, 5000, 7);
        ASSERT_TRUE(Buffer().GetSetupParameter(c.channel, record));
        EXPECT_EQ(record.value, c.value);
        EXPECT_EQ(record.previousValue, 5000);
        EXPECT_EQ(record.romId, c.romId.value_or(7));
    }
    // A channel block's place by the formula, written and read back.
    ASSERT_TRUE(Take(MakeSetupDump(big)));
    ASSERT_TRUE(Buffer().SetSetupParameter(17, Record(MULTIMODE_PRESET, 300, 9)));
    // Byte of channel 17's first value: 130 + 17 * 2 * 9 = 436; its ninth value, the ROM id 9,
    // lies 16 bytes on.
    const std::size_t at = static_cast<std::size_t>(big.ChannelsAt() + 17 * 2 * 9);
    const Bytes held = Held();
    EXPECT_EQ(held[at], 300 & 0x7F);
    EXPECT_EQ(held[at + 1], 300 >> 7);
    EXPECT_EQ(held[at + 16], 9);
}

TEST_F(SetupBufferTest, FourteenBitValuesAndNameCharactersAtTheirEnds) {
    const Shape shape;
    // Byte of general value 3, the tune: 36 header bytes plus 3 values of two bytes.
    const std::size_t tuneAt = 36 + 6;
    Bytes dump = MakeSetupDump(shape);
    // 0x7F, 0x7F is 16383 as unsigned 14 bits and reads back as -1, so the value is taken as
    // signed.
    dump[tuneAt] = 0x7F;
    dump[tuneAt + 1] = 0x7F;
    ASSERT_TRUE(Take(dump));
    Parameter tune = Record(MASTER_TUNE);
    ASSERT_TRUE(Buffer().GetSetupParameter(0, tune));
    EXPECT_EQ(tune.value, -1);

    // Writing 0 first clears both bytes, so the following -1 must put the two 0x7F bytes back
    // rather than find them already there.
    ASSERT_TRUE(Buffer().SetSetupParameter(0, Record(MASTER_TUNE, 0)));
    ASSERT_TRUE(Buffer().SetSetupParameter(0, Record(MASTER_TUNE, -1)));
    EXPECT_EQ(Held()[tuneAt], 0x7F);
    EXPECT_EQ(Held()[tuneAt + 1], 0x7F);

    // Writing 'A' over the 't' at byte 23 changes the name read back, whose trailing spaces are
    // not part of it.
    ASSERT_TRUE(Buffer().SetSetupParameter(0, Record(MULTI_NAME_CHAR3, 0x41)));
    EXPECT_EQ(Held()[23], 0x41);
    EXPECT_EQ(Buffer().SetupName(), "FixAure Setup");

    // Nothing that would put a byte of 0x80 or more into the dump is written.
    const Bytes before = Held();
    // 16384 needs a fifteenth bit, -8193 lies below the signed 14-bit range, 0xE9 and -1 are no
    // 7-bit character, and a ROM id of 20000 needs more than 14 bits.
    for (const Parameter& refused :
         {Record(MASTER_TUNE, 16384), Record(MASTER_TUNE, -8193), Record(MULTI_NAME_CHAR0, 0xE9),
          Record(MULTI_NAME_CHAR0, -1), Record(MULTIMODE_PRESET, 1, 20000)}) {
        SCOPED_TRACE(refused.number);
        EXPECT_FALSE(Buffer().SetSetupParameter(0, refused));
    }
    // Refused writes leave every byte as it was.
    EXPECT_EQ(Held(), before);
}

TEST_F(SetupBufferTest, ValidationRefusesEachShortfallWithItsText) {
    const Shape shape;
    const Bytes whole = MakeSetupDump(shape);
    // Byte where the trigger section header starts: 130 plus two channel blocks of 9 two-byte
    // values, 166.
    const std::size_t fixedEnd = static_cast<std::size_t>(shape.ChannelsAt() + 2 * 2 * 9);
    // Part header byte: past the 4-byte trigger header and 2 * 2 trigger values of two bytes, 178.
    const std::size_t partsHeader = fixedEnd + 4 + 2 * 2 * 2;
    // Keeps the first length bytes and closes with 0xF7, so each cut dump still ends as a SysEx
    // message does.
    auto cut = [&whole](std::size_t length) {
        Bytes dump(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        dump.push_back(0xF7);
        return dump;
    };
    Bytes wrongCommand = whole;
    wrongCommand[5] = 0x1D;
    struct Case {
        const char* what;
        Bytes dump;
        const char* text;
    };
    // cut(18) ends inside the counts, fixedEnd - 1 drops the last channel byte, and fixedEnd + 6
    // or partsHeader + 6 keep a section header and one value; each shortfall logs its own text as
    // well as the shared one.
    const Case cases[] = {
        {"empty", {}, "Downloaded setup buffer is empty (buf_start:0x"},
        {"header cut", cut(18),
         "Downloaded setup buffer is smaller that the minimum header size (buf_start:0x"},
        {"not a setup dump", wrongCommand,
         "Downloaded setup buffer has invalid prefix bytes (buf_start:0x"},
        {"channels cut", cut(fixedEnd - 1),
         "Downloaded setup buffer is smaller than header byte counts indicate (buf_start:0x"},
        {"triggers cut", cut(fixedEnd + 6),
         "Downloaded setup buffer is smaller than header byte counts + triggers indicate "
         "(buf_start:0x"},
        {"parts cut", cut(partsHeader + 6),
         "Downloaded setup buffer is smaller than header byte counts + triggers + beats indicate "
         "(buf_start:0x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Captured per case, so each text is counted for this dump alone.
        CapturedLog log;
        EXPECT_FALSE(Take(c.dump));
        EXPECT_EQ(log.Count(c.text), 1u);
        EXPECT_EQ(log.Count("Downloaded setup buffer is not valid (buf_start:0x"), 1u);
        // The invalid dump is kept, and refused by every read and write.
        Parameter tune = Record(MASTER_TUNE, 5);
        EXPECT_FALSE(Buffer().GetSetupParameter(0, tune));
        // A refused read leaves the value it was given.
        EXPECT_EQ(tune.value, 5);
        EXPECT_FALSE(Buffer().SetSetupParameter(0, tune));
    }
}

TEST_F(SetupBufferTest, MissingBeatSectionsAndOutsideIndexesReadNothing) {
    Shape noBeats;
    // With no trigger section the dump builder writes no part section either, so this dump ends
    // after the channel blocks.
    noBeats.triggers.reset();
    // Counts of 16383 written over small dumps: what they announce is not there.
    Bytes hugeChannels = MakeSetupDump(noBeats);
    // Bytes 16 and 17 hold the channel count.
    hugeChannels[16] = 0x7F;
    hugeChannels[17] = 0x7F;
    Bytes hugeTriggers = MakeSetupDump(Shape{.parts = std::nullopt});
    // The trigger count bytes at 166, the same for every default-sized shape.
    const auto triggersAt = static_cast<std::size_t>(Shape{}.ChannelsAt() + 2 * 2 * 9);
    hugeTriggers[triggersAt] = 0x7F;
    hugeTriggers[triggersAt + 1] = 0x7F;
    struct Case {
        const char* what;
        Bytes dump;
        bool valid;
        int triggers;
        int parts;
    };
    Bytes partHeaderCut = MakeSetupDump(Shape{.parts = std::nullopt});
    // Two bytes of a part section header before the closing byte.
    partHeaderCut.insert(partHeaderCut.end() - 1, {0x02, 0x00});
    // The cut header leaves the dump valid with its 2 triggers and no parts, while an announced
    // count larger than the dump makes it invalid and both counts read 0.
    const Case cases[] = {
        {"ends after the channel blocks", MakeSetupDump(noBeats), true, 0, 0},
        {"a part section header cut by the closing byte", partHeaderCut, true, 2, 0},
        {"16383 triggers announced", hugeTriggers, false, 0, 0},
        {"16383 channels announced", hugeChannels, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Take(c.dump), c.valid);
        EXPECT_EQ(Buffer().TriggerCount(), c.triggers);
        EXPECT_EQ(Buffer().PartCount(), c.parts);
        // Captured after the take, so only the reads and writes below are checked for out-of-range
        // messages.
        CapturedLog log;
        SelectBeatLayer(0);
        Parameter trigger = Record(BEAT_TRIGGER_KEY, 5);
        // A trigger reads only where a trigger section was accepted; no case has parts, so the
        // part read always fails.
        EXPECT_EQ(Buffer().GetSetupParameter(0, trigger), c.triggers > 0);
        Parameter part = Record(BEATS_VELOCITY, 5);
        EXPECT_FALSE(Buffer().GetSetupParameter(0, part));
        EXPECT_EQ(part.value, 5);
        EXPECT_FALSE(Buffer().SetSetupParameter(0, part));
        // No read or write reaches beyond the dump, even when its counts promise more.
        EXPECT_EQ(log.Count("out of range location"), 0u);
    }

    // A channel, trigger or part index outside its count is refused.
    ASSERT_TRUE(Take(MakeSetupDump(Shape{})));
    Parameter volume = Record(MULTIMODE_VOLUME, 5);
    // The default shape has channels 0 and 1, so 2 and -1 are refused.
    EXPECT_FALSE(Buffer().GetSetupParameter(2, volume));
    EXPECT_FALSE(Buffer().GetSetupParameter(-1, volume));
    EXPECT_FALSE(Buffer().SetSetupParameter(2, volume));
    EXPECT_EQ(volume.value, 5);
    // Layer 2 is past the 2 trigger entries of the default shape.
    SelectBeatLayer(2);
    EXPECT_FALSE(Buffer().GetSetupParameter(0, volume = Record(BEAT_TRIGGER_KEY)));
    // A parameter with no place in the dump is left alone and succeeds.
    Parameter elsewhere = Record(LAYER_SELECT, 5);
    EXPECT_TRUE(Buffer().GetSetupParameter(0, elsewhere));
    EXPECT_EQ(elsewhere.value, 5);
}

TEST_F(SetupBufferTest, WithoutAModuleTheSetupComesFromItsFileInTheDataFolder) {
    ScratchFolder folder;
    ScopedEnvironment environment;
    // The data folder is named by this variable, set through the scoped environment object.
    environment.Set("TONARCH_DATA_DIR", folder.Path().string());
    const Bytes dump = MakeSetupDump(Shape{});
    // The dump goes under the buffer's own test file name.
    const std::filesystem::path file = folder.Path() / SetupBuffer::kTestSetupFile;
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(dump.data()),
               static_cast<std::streamsize>(dump.size()));
    // With the TestUI option on, LoadEditBuffer takes the setup from that file.
    GetConfigurations().SetBool(ConfigOption::TestUI, true);
    // Counted before the load, so an unchanged count shows the module was not asked.
    const std::size_t requests = responder->Requests().size();

    ASSERT_TRUE(Buffer().LoadEditBuffer());
    EXPECT_EQ(Held(), dump);
    // The count of 2 comes from the file's header.
    EXPECT_EQ(Buffer().ChannelCount(), 2);
    EXPECT_EQ(responder->Requests().size(), requests);

    std::filesystem::remove(file);
    // With the file gone the load fails.
    EXPECT_FALSE(Buffer().LoadEditBuffer());
}

}  // namespace
}  // namespace tonarch
