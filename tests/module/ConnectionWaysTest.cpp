// Whole connections made in different ways end the same: reads one at a time or several in
// flight, values read one by one or taken from a setup dump and a dump of the edit buffer. Against
// the virtual module at wire speed with a real unit's input side, on the injected clock.
#include <string>
#include <vector>

#include "CacheFixture.h"
#include "platform/text/Format.h"
#include "services/GlobalConfigurations.h"

namespace tonarch {
namespace {

// A small rack module: no arpeggiator, 12 controllers, one small ROM.
emulator::ModuleProfile SmallRack() {
    // Starts from the rack profile and replaces its ROM list with the single entry below;
    // everything else in that profile is kept.
    emulator::ModuleProfile profile = emulator::RackModuleProfile();
    profile.roms = {{3, "CORE", 24, 30, 0, 2, 0}};
    return profile;
}

// Puts every field the views show on one line, including the previous value, ROM and text, so two
// records compare equal only when they agree in all of them.
std::string Describe(const Parameter& p) {
    return Format("%s %d value %d rom %d range %d..%d default %d previous %d/%d text '%s'/'%s'%s",
                  std::string(p.name), p.number, p.value, p.romId, p.minimum, p.maximum,
                  p.defaultValue, p.previousValue, p.previousRomId, p.text, p.previousText,
                  p.readOnly ? " read-only" : "");
}

// What the views are told during a connection.
class Listener : public ProteusEvents {
public:
    void OnModuleConnected() override { told.push_back("connected"); }
    void OnParameterChanged(const Parameter& p) override { told.push_back(Describe(p)); }
    void OnModuleDataChanged() override { told.push_back("data changed"); }

    // Kept in arrival order, so ExpectSame also fails when the same events come in a different
    // order.
    std::vector<std::string> told;
};

// Everything a connection leaves that the views show: every record of every group, the ranges,
// the beat data, the setup buffer, and what the listeners heard.
struct Outcome {
    bool connected = false;
    std::vector<std::string> records;
    std::vector<std::string> beats;
    std::vector<std::uint8_t> setup;
    std::vector<std::string> told;
};

// Each test runs once for each profile given at the instantiation below, and GetParam returns that
// profile.
class ConnectionWaysTest : public CacheTest,
                           public ::testing::WithParamInterface<emulator::ModuleProfile> {
protected:
    void SetUp() override {
        CacheTest::SetUp();
        AddModule(GetParam());
        // Every test starts with the unit's own input buffer size, and the first test narrows it
        // for one of its ways.
        Timing(emulator::kUnitInputBufferBytes);
        GetConfigurations().SetNumber(ConfigOption::StartupDelay, 0);
    }

    // Each message costs 1000 µs of processing and the module handles one at a time, so a smaller
    // inputBufferBytes makes requests sent ahead overflow it.
    void Timing(std::size_t inputBufferBytes) {
        emulator::TimingModel timing;
        timing.wireSpeed = true;
        timing.processingUs = 1000;
        timing.oneAtATime = true;
        timing.inputBufferBytes = inputBufferBytes;
        port->SetTiming(timing);
    }

    // The first test uses Window(1) as its reference and expects nothing to be sent ahead there;
    // the spacing is left at 0 unless a way asks for more.
    void Window(std::uint32_t depth, std::uint32_t spacingMs = 0) {
        GetConfigurations().SetNumber(ConfigOption::ReadWindowDepth, depth);
        GetConfigurations().SetNumber(ConfigOption::ReadWindowSpacing, spacingMs);
    }

    // A whole connection; the module object stays until the next one.
    Outcome ConnectWhole(bool useDumps = true) {
        Disconnect();
        // Clearing the traffic here makes ValueRequests, WholePresetDumps, Sent and Dropped count
        // only this connection.
        port->Traffic().Clear();
        // A fresh Listener, so told holds only this connection's events.
        listener = Listener();
        cached = std::make_unique<CachingProteus>(devices, clock);
        cached->loadModuleData = true;
        // With useDumps false the warm start is off and values are read one by one; with true they
        // may come from the setup and edit buffer dumps.
        cached->WarmStart().SetEnabled(useDumps);
        cached->AddListener(&listener);
        EXPECT_TRUE(cached->OpenPort(TestPortSettings(kDevice)));
        SettleCaching();
        // The listener is removed before the tables are read, so nothing that happens after the
        // settle is recorded.
        cached->RemoveListener(&listener);
        Outcome outcome;
        outcome.connected = cached->IsInitialised();
        // The tables are walked in this fixed order and their records appended to one list, so a
        // record that lands in a different group also breaks the comparison.
        for (ParameterTable* table : {&cached->MasterParameters(), &cached->MasterArpParameters(),
                                      &cached->MultimodeParameters(), &cached->BeatsParameters(),
                                      &cached->ArpPatternParameters(), &cached->PresetParameters(),
                                      &cached->PresetArpParameters(), &cached->LayerParameters(),
                                      &cached->AllParameters()}) {
            for (const auto& [number, record] : *table) {
                outcome.records.push_back(Describe(record));
            }
        }
        const Proteus::BeatData& beats = cached->Beats();
        for (std::size_t part = 0; part < Proteus::BeatData::kParts; ++part) {
            outcome.beats.push_back(Format("%d %d %d %d %d", beats.triggerKey[part],
                                           beats.triggerLatch[part], beats.velocity[part],
                                           beats.transpose[part], beats.group[part]));
        }
        outcome.beats.push_back(Format(
            "channel %d trigger %d/%d preset %d:%d %s riff %d:%d %s", beats.channel,
            beats.triggerChannel, beats.triggerOffset, beats.preset.simmId, beats.preset.preset,
            beats.preset.name, beats.preset.riffSimmId, beats.preset.riff, beats.preset.riffName));
        // setup stays empty when the setup buffer holds no dump.
        if (const auto dump = cached->Setup().Dump()) {
            outcome.setup.assign(dump->Bytes().begin(), dump->Bytes().end());
        }
        outcome.told = listener.told;
        return outcome;
    }

    std::vector<int> ValueRequests() {
        std::vector<int> numbers;
        for (const auto& bytes : port->Traffic().Received()) {
            // Received messages that do not decode as parameter requests are skipped.
            if (const auto number = DecodeParameterRequest(bytes)) {
                numbers.push_back(*number);
            }
        }
        return numbers;
    }
    std::size_t WholePresetDumps() {
        std::size_t count = 0;
        for (const auto& bytes : port->Traffic().Received()) {
            const auto request = DecodePresetDumpRequest(bytes);
            // Only preset dump requests with a sub-code below 0x10 add to the count.
            count += request && request->subCode < 0x10;
        }
        return count;
    }

    std::size_t Dropped() {
        std::size_t count = 0;
        for (const auto& entry : port->Traffic().Entries()) {
            count += entry.note == "dropped";
        }
        return count;
    }

    // Removes both cache files and zeroes the stored capabilities, so a way starts with nothing
    // that an earlier connection left behind.
    void ForgetCaches() {
        std::filesystem::remove(CacheFile());
        std::filesystem::remove(UserCacheFile());
        GetConfigurations().SetNumber(ConfigOption::Capabilities, 0);
    }

    Listener listener;
};

// records, beats, setup and told must each match element by element and in the same order.
void ExpectSame(const Outcome& expected, const Outcome& actual) {
    EXPECT_TRUE(actual.connected);
    EXPECT_EQ(actual.records, expected.records);
    EXPECT_EQ(actual.beats, expected.beats);
    EXPECT_EQ(actual.setup, expected.setup);
    EXPECT_EQ(actual.told, expected.told);
}

TEST_P(ConnectionWaysTest, AWindowBuildsTheCacheAndRecordsThatReadsOneAtATimeBuild) {
    Window(1);
    // Depth 1 without dumps is the reference: nothing is sent ahead, and its two cache files are
    // kept for a byte-for-byte comparison.
    const Outcome single = ConnectWhole(false);
    ASSERT_TRUE(single.connected);
    EXPECT_EQ(cached->ReadWindow().SentAhead(), 0u);
    const std::string singleCache = ReadFile(CacheFile());
    const std::string singleUserCache = ReadFile(UserCacheFile());

    struct Way {
        const char* name;
        std::uint32_t depth;
        std::uint32_t spacingMs;
        std::size_t inputBufferBytes;
        // When fallsBack is true, the way must see both dropped requests and at least one
        // fallback; when it is false, it must see neither.
        bool fallsBack;
    };
    const Way ways[] = {
        {"default window", RequestWindow::kDefaultDepth, RequestWindow::kDefaultSpacingMs,
         emulator::kUnitInputBufferBytes, false},
        {"spaced window", 6, 5, emulator::kUnitInputBufferBytes, false},
        // Deeper than the module's input buffer holds: it drops requests, and the window falls
        // back to one at a time and still connects.
        {"window too deep for the module", 12, 0, 40, true},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // The caches are forgotten before every way, so each way builds them again from the module
        // instead of reading the reference's.
        ForgetCaches();
        Window(way.depth, way.spacingMs);
        // Timing is set for every way, and only the last way narrows the input buffer.
        Timing(way.inputBufferBytes);
        const Outcome windowed = ConnectWhole(false);
        ExpectSame(single, windowed);
        EXPECT_EQ(ReadFile(CacheFile()), singleCache);
        EXPECT_EQ(ReadFile(UserCacheFile()), singleUserCache);
        EXPECT_GT(cached->ReadWindow().SentAhead(), 0u);
        EXPECT_EQ(Dropped() > 0, way.fallsBack);
        EXPECT_EQ(cached->ReadWindow().Fallbacks() > 0, way.fallsBack);
    }
}

TEST_P(ConnectionWaysTest, TheValuesOfTwoDumpsEndAsTheSingleReadsLeaveThem) {
    Window(RequestWindow::kDefaultDepth);
    // Runs with dumps enabled, and the later connections in this test find the cache it leaves.
    ASSERT_TRUE(ConnectWhole().connected);  // the configuration cache
    const Outcome single = ConnectWhole(false);
    // This count of one-by-one value reads is what the warm connection is measured against.
    const std::size_t singleReads = ValueRequests().size();
    EXPECT_EQ(WholePresetDumps(), 0u);
    const Outcome warm = ConnectWhole(true);
    ExpectSame(single, warm);
    // One setup dump (the connection's own) and one dump of the edit buffer, and no value of
    // theirs asked.
    EXPECT_EQ(Sent(ProteusCommand::kSetupDumpRequest), 1u);
    EXPECT_EQ(WholePresetDumps(), 1u);
    // The warm connection must ask for fewer than a quarter as many values: with 400 single reads,
    // at most 99.
    EXPECT_LT(ValueRequests().size() * 4, singleReads);
    for (const int number : ValueRequests()) {
        EXPECT_FALSE(number >= 1409 && number <= 1439) << number;  // layer general
        EXPECT_FALSE(number >= 513 && number <= 528) << number;    // master effects
        EXPECT_FALSE(number >= 899 && number <= 914) << number;    // the preset's name
    }
}

TEST_P(ConnectionWaysTest, AModuleWithoutDumpsConnectsBySingleReads) {
    Window(RequestWindow::kDefaultDepth);
    const Outcome first = ConnectWhole();
    ASSERT_TRUE(first.connected);
    const std::uint32_t capabilities = GetConfigurations().GetNumber(ConfigOption::Capabilities);
    // Clears only the two dump bits in the capabilities the first connection stored, so the next
    // connection has to read every value.
    GetConfigurations().SetNumber(ConfigOption::Capabilities,
                                  capabilities & ~std::uint32_t{Proteus::kCapabilityPresetDumps |
                                                                Proteus::kCapabilitySetupDumps});
    const Outcome single = ConnectWhole();
    EXPECT_TRUE(single.connected);
    EXPECT_EQ(Sent(ProteusCommand::kSetupDumpRequest), 0u);
    EXPECT_EQ(Sent(ProteusCommand::kPresetDumpRequest), 0u);
    EXPECT_GT(Sent(ProteusCommand::kParameterRequestMessage), 100u);
}

// Each test runs once per profile, and the test name's suffix comes from the profile's index: 0
// gives Arp and any other value gives Rack.
INSTANTIATE_TEST_SUITE_P(BothProfiles, ConnectionWaysTest,
                         ::testing::Values(SmallProfile(), SmallRack()),
                         [](const auto& profile) { return profile.index == 0 ? "Arp" : "Rack"; });

}  // namespace
}  // namespace tonarch
