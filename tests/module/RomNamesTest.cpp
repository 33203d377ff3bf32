// The names of a ROM read through a host of its own: the module's names after the mappings,
// setup names from this computer (a default stored where none is kept), and a failed name that
// stops the reading.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "midi/MidiDevices.h"
#include "module/Proteus.h"
#include "module/names/RomNames.h"
#include "platform/time/ManualClock.h"

namespace tonarch {
namespace {

// ROM id that gets a mapping entry in the fixture; the first and last tests read its names.
constexpr std::int32_t kNamedRom = 9;

// Records each (kind, number) pair it is asked for, so tests can count the requests, and can be
// set to refuse one object.
class FakeNameHost : public RomNameHost {
public:
    bool GetObjectName(int kind, std::int32_t romId, std::int32_t number,
                       std::string& name) override {
        asked.insert({kind, number});
        // A false return is a failed name; the last test expects nothing to be asked after it.
        if (kind == failingKind && number == failingNumber) {
            return false;
        }
        // The name spells out ROM, kind and number, so preset 2 of ROM 9 comes back as "Name
        // 9/1/2".
        name = "Name " + std::to_string(romId) + "/" + std::to_string(kind) + "/" +
               std::to_string(number);
        return true;
    }
    std::string MappedObjectName(int kind, std::int32_t, std::int32_t,
                                 const std::string& name) override {
        // Only presets change, so the test can see that the mapping ran after the read: "Name
        // 9/1/2" is kept as "M Name 9/1/2", while instrument names stay as read.
        return kind == kObjectPreset ? "M " + name : name;
    }
    std::vector<std::string> StoredSetupNames() override { return kept; }
    void StoreSetupName(std::int32_t index, const std::string& name) override {
        stored[index] = name;
    }

    std::set<std::pair<int, std::int32_t>> asked;
    int failingKind = 0;
    // With -1 no number matches, so every name succeeds unless a test sets both fields.
    std::int32_t failingNumber = -1;
    std::vector<std::string> kept;
    std::map<std::int32_t, std::string> stored;
};

class RomNamesTest : public testing::Test {
protected:
    RomNamesTest() {
        // ROMs 9 and 0 get entries and 42 gets none, which is why LoadRomNames(progress, 42)
        // fails.
        data.SimmMapping()[kNamedRom] =
            TPtr<_SimmData>(new _SimmData(kNamedRom, 3, 2, 0, 0, 0, 0, true));
        data.SimmMapping()[0] = TPtr<_SimmData>(new _SimmData(0, 1, 0, 0, 3, 0, 0, false));
    }

    MidiDevices devices;
    ManualClock clock;
    // Only the owner of the (inactive) progress.
    Proteus proteus{devices, clock};
    StackedProgress progress{proteus.Link(), false, 0, 0, ""};
    FakeNameHost host;
    ProteusData data;
    RomNames names{host, data};
};

TEST_F(RomNamesTest, EveryObjectIsAskedOnceAndKeptAfterTheMappings) {
    ASSERT_TRUE(names.LoadRomNames(progress, kNamedRom));
    // Five distinct pairs, so no object was asked twice.
    EXPECT_EQ(host.asked.size(), 5u);
    EXPECT_EQ(data.LookupObjectName(kObjectPreset, kNamedRom, 2), "M Name 9/1/2");
    EXPECT_EQ(data.LookupObjectName(kObjectInstrument, kNamedRom, 1), "Name 9/2/1");
    EXPECT_FALSE(names.LoadRomNames(progress, 42));
}

TEST_F(RomNamesTest, SetupNamesComeFromThisComputerAndEmptyOnesGetTheDefault) {
    host.kept = {"Live", ""};
    ASSERT_TRUE(names.LoadRomNames(progress, 0));
    // Setup names never go through GetObjectName.
    EXPECT_EQ(host.asked.count({kObjectSetup, 0}), 0u);
    EXPECT_EQ(data.LookupObjectName(kObjectSetup, 0, 0), "Live");
    // Index 1 is kept empty and index 2 lies past kept: both get the default and are stored, but
    // "Live" is not stored again.
    EXPECT_EQ(data.LookupObjectName(kObjectSetup, 0, 1), "User Setup");
    EXPECT_EQ(data.LookupObjectName(kObjectSetup, 0, 2), "User Setup");
    EXPECT_EQ(host.stored,
              (std::map<std::int32_t, std::string>{{1, "User Setup"}, {2, "User Setup"}}));
}

TEST_F(RomNamesTest, AFailedNameStopsTheReading) {
    host.failingKind = kObjectPreset;
    host.failingNumber = 1;
    EXPECT_FALSE(names.LoadRomNames(progress, kNamedRom));
    // Reading stops at preset 1, so preset 2 and instrument 0 are never asked.
    EXPECT_EQ(host.asked.count({kObjectInstrument, 0}), 0u);
    EXPECT_EQ(host.asked.count({kObjectPreset, 2}), 0u);
}

}  // namespace
}  // namespace tonarch
