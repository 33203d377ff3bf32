// What the library reads from a dump: the fingerprint that finds one sound under any name and
// slot, and the ROMs a preset needs.
#include <gtest/gtest.h>

#include "LibraryFixture.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "emulator/dumps/SetupDump.h"
#include "library/sounds/SoundRecord.h"
#include "module/setup/SetupDumpLayout.h"

namespace tonarch {
namespace {

// Dumps the preset at the given slot and device id and reads a sound record from the dump's
// messages. The device id defaults to 0x10.
std::optional<SoundRecord> Read(const emulator::PresetData& preset, int slot,
                                std::uint8_t deviceId = 0x10) {
    const auto dump = PresetDumpOf(preset, slot, deviceId);
    return ReadSound(MessagesOf(dump));
}

TEST(SoundRecordTest, OneSoundUnderTwoNamesSlotsAndDeviceIdsHasOneFingerprint) {
    const auto first = Read(NamedPreset("Pad:Warm Pad"), 3, 0x10);
    const auto second = Read(NamedPreset("My Pad"), 40, 0x7F);
    ASSERT_TRUE(first && second);
    // The fingerprint leaves out name, slot and device id.
    EXPECT_EQ(first->fingerprint, second->fingerprint);
    EXPECT_EQ(first->name, "Pad:Warm Pad");
    // The category is the name's part before ':'. "My Pad" has no colon, so its category is empty.
    EXPECT_EQ(first->category, "Pad");
    EXPECT_EQ(second->category, "");
    EXPECT_EQ(first->slot, 3);
    EXPECT_EQ(second->slot, 40);
}

TEST(SoundRecordTest, OneChangedParameterChangesTheFingerprint) {
    const emulator::PresetData preset = NamedPreset("Pad:Warm Pad");
    emulator::PresetData changed = preset;
    changed.Set(1537, 2, preset.Get(1537, 2) + 1);  // the third layer's filter type
    const auto a = Read(preset, 0);
    // The two presets differ in one layer value only, yet the fingerprints must differ.
    const auto b = Read(changed, 0);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->fingerprint, b->fingerprint);
}

TEST(SoundRecordTest, RomsNeededComeFromInstrumentsRiffArpAndLinks) {
    struct Case {
        const char* what;
        std::vector<int> layerRoms;
        int riffRom;
        int linkRom;
        std::vector<std::int32_t> expected;
    };
    const Case cases[] = {
        {"two ROMs in the layers and a riff of a third", {2, 3, 2, 0}, 4, 0, {2, 3, 4}},
        {"a layer without an instrument needs nothing", {0, 0, 0, 0}, 0, 0, {}},
        {"a linked preset's ROM", {2, 0, 0, 0}, 0, 5, {2, 5}},
    };
    // Each case sets layer, riff and link-1 ROMs. The expected list is sorted, without repeats and
    // without 0, e.g. layers {2, 3, 2, 0} and riff 4 give {2, 3, 4}.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        emulator::PresetData preset = NamedPreset("Lead:Test", c.layerRoms, c.riffRom);
        preset.Set(LINK_1_PRESET_ROM_ID, 0, c.linkRom);
        const auto record = Read(preset, 1);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->roms, c.expected);
    }
    // An empty layer keeps whatever ROM id it had; only the instrument makes it count.
    emulator::PresetData emptyLayer = NamedPreset("Lead:Test", {2, 0, 0, 0});
    // Layer index 1 gets ROM id 7 but keeps no instrument, so 7 is not needed and only 2 is
    // listed.
    emptyLayer.Set(LAYER_INST_ROM_ID, 1, 7);
    const auto record = Read(emptyLayer, 1);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->roms, (std::vector<std::int32_t>{2}));
}

TEST(SoundRecordTest, DamageAndOtherMessagesAreNoSound) {
    auto dump = PresetDumpOf(NamedPreset("Bass:Deep"), 0);
    std::vector<std::uint8_t> bytes = FileBytesOf(dump);
    // The whole file reads as a sound. Each damaged copy below must not.
    ASSERT_TRUE(ReadSoundFromFile(bytes));

    std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 10);
    EXPECT_FALSE(ReadSoundFromFile(cut)) << "a file that ends inside a block";

    auto badChecksum = dump;
    // Flips the low bit of the first data block's checksum.
    badChecksum[1][badChecksum[1].size() - 2] ^= 0x01;
    EXPECT_FALSE(ReadSound(MessagesOf(badChecksum))) << "a block with a wrong checksum";

    // Dropping the final message leaves the dump without its last block.
    dump.pop_back();
    EXPECT_FALSE(ReadSound(MessagesOf(dump))) << "a dump without its last block";

    const std::vector<std::uint8_t> bankMap = {0xF0, 0x18, 0x0F, 0x10, 0x55, 0x16, 0x00, 0xF7};
    EXPECT_FALSE(ReadSoundFromFile(bankMap));
}

TEST(SoundRecordTest, ArpsAndTuningsAreKeptBySoundNotBySlot) {
    // Builds one arp message by hand: a fixed head with the arp number, twelve name bytes padded
    // with spaces, eight steps and then the trailer. Once the name's terminator is met, name is
    // pointed at a blank string, so later indices still read within a string.
    auto arp = [](int number, const char* name, int firstStep) {
        std::vector<std::uint8_t> message = {
            0xF0, 0x18, 0x0F, 0x10, 0x55, 0x18, static_cast<std::uint8_t>(number),
            0,    2,    0,    2,    0,    1,    0};
        for (int i = 0; i < 12; ++i) {
            message.push_back(static_cast<std::uint8_t>(name[i] != 0 ? name[i] : ' '));
            if (name[i] == 0) {
                name = "            ";
            }
        }
        for (int i = 0; i < 8; ++i) {
            message.push_back(static_cast<std::uint8_t>(i == 0 ? firstStep : i));
        }
        message.insert(message.end(), {3, 0, 0xF7});  // the ROM id it came from
        return ReadSoundFromFile(message);
    };
    const auto a = arp(1, "Up Down", 10);
    const auto b = arp(7, "Copy", 10);
    const auto c = arp(1, "Up Down", 11);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->kind, SoundKind::kArp);
    EXPECT_EQ(a->name, "Up Down");
    EXPECT_EQ(a->slot, 1);
    // Arps a and b differ only in number and name and share a fingerprint. Arp c differs in its
    // first step and does not.
    EXPECT_EQ(a->fingerprint, b->fingerprint);
    EXPECT_NE(a->fingerprint, c->fingerprint);

    auto tuning = [](int program, char nameLetter, std::uint8_t note) {
        // Builds a tuning message by hand: sixteen name bytes, 384 data bytes with the first set
        // to note, then the program again and the closing byte.
        std::vector<std::uint8_t> message = {0xF0, 0x7E, 0x10,
                                             0x08, 0x01, static_cast<std::uint8_t>(program)};
        message.insert(message.end(), 16, static_cast<std::uint8_t>(nameLetter));
        for (int i = 0; i < 384; ++i) {
            message.push_back(static_cast<std::uint8_t>(i == 0 ? note : i % 128));
        }
        message.insert(message.end(), {static_cast<std::uint8_t>(program), 0xF7});
        return ReadSoundFromFile(message);
    };
    const auto t1 = tuning(0, 'A', 60);
    const auto t2 = tuning(5, 'B', 60);
    const auto t3 = tuning(0, 'A', 61);
    ASSERT_TRUE(t1 && t2 && t3);
    EXPECT_EQ(t1->kind, SoundKind::kTuning);
    EXPECT_EQ(t1->fingerprint, t2->fingerprint) << "name, program and checksum left out";
    // Only the changed first data byte, 61 against 60, sets t3 apart.
    EXPECT_NE(t1->fingerprint, t3->fingerprint);
}

TEST(SoundRecordTest, OneSetupAtTwoDeviceIdsHasOneFingerprintWhateverItsGeneralCount) {
    // Firmware versions differ in how many general values a setup carries, which moves the
    // device id inside the dump.
    for (const int general : {20, 18, 24}) {
        SCOPED_TRACE(general);
        emulator::ModuleProfile profile = emulator::ArpModuleProfile();
        profile.setupGeneralCount = general;
        const emulator::SetupState setup = emulator::DefaultSetup(profile, "Live Rig");
        auto dumpAt = [&](std::uint8_t deviceId) {
            std::vector<std::uint8_t> dump = emulator::BuildSetupDump(deviceId, setup, profile);
            // Stamps the device id into the built dump, which must succeed for each general count,
            // so the two dumps differ only where that id sits.
            EXPECT_TRUE(StampSetupDeviceId(dump, deviceId));
            return ReadSoundFromFile(dump);
        };
        const auto first = dumpAt(0x10);
        const auto second = dumpAt(0x22);
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->kind, SoundKind::kSetup);
        EXPECT_EQ(first->name, "Live Rig");
        EXPECT_EQ(first->fingerprint, second->fingerprint);

        emulator::SetupState changed = setup;
        // One channel value changed must change the setup's fingerprint.
        changed.channels[3][1] += 1;  // channel 4's volume
        std::vector<std::uint8_t> other = emulator::BuildSetupDump(0x10, changed, profile);
        ASSERT_TRUE(StampSetupDeviceId(other, 0x10));
        const auto third = ReadSoundFromFile(other);
        ASSERT_TRUE(third);
        EXPECT_NE(third->fingerprint, first->fingerprint);
    }
}

}  // namespace
}  // namespace tonarch
