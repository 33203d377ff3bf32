// The configuration cache against the virtual module: built on the first connection, loaded on
// the next ones, rebuilt when it is damaged or the ROMs changed, and what a failed range does.
#include <algorithm>
#include <numeric>

#include "CacheFixture.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "emulator/FaultPlan.h"
#include "emulator/model/NameGenerator.h"
#include "module/librarian/backup/ModuleBackup.h"
#include "platform/text/Format.h"
#include "support/ScopedSettingsFile.h"
#include "xml/XMLChildElements.h"
#include "xml/XMLDocument.h"

namespace tonarch {
namespace {

// Builds the exact text expected of one PARAMETERS child: the element is named after the
// parameter, its attributes are in this order, and READ_ONLY is written as 1 or 0.
std::string ExpectedRangeElement(const Parameter& record) {
    return Format("<%s MIN_VALUE=\"%d\" MAX_VALUE=\"%d\" DEFAULT=\"%d\" READ_ONLY=\"%d\"/>",
                  record.name, record.minimum, record.maximum, record.defaultValue,
                  record.readOnly ? 1 : 0);
}

class CacheLayoutTest : public CacheTest,
                        public ::testing::WithParamInterface<emulator::ModuleProfile> {};

TEST_P(CacheLayoutTest, FirstConnectionWritesEveryNameAndRangeInTheFileLayout) {
    const emulator::ModuleProfile& profile = GetParam();
    AddModule(profile);
    messages.Answer(kButtonOk);
    ConnectCaching();
    ASSERT_TRUE(cached->IsUsable());
    // The only box shown is message 293, which the test answers with OK.
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{StringText(293)});
    EXPECT_FALSE(messages.Unexpected());

    const XMLDocument document = LoadDocument(CacheFile());
    const XMLElement root = document.GetDocumentElement();
    EXPECT_EQ(root.GetNodeName(), "ProteusConfig");
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"SIMMS", "PARAMETERS"}));
    // The file is written without indentation, so no text node below the document consists of
    // blanks only.
    EXPECT_EQ(BlankTextNodes(document.AsNode()), 0);

    // One SIMM per ROM in the module's order, the user bank left out; ARPS only with arps.
    const std::vector<XMLElement> simms = Children(Children(root)[0]);
    // SIMM elements are matched to the profile's ROMs by position, so both must be in the same
    // order.
    ASSERT_EQ(simms.size(), profile.roms.size());
    const std::vector<std::string> kinds =
        profile.arps
            ? std::vector<std::string>{"PRESETS", "INSTRUMENTS", "ARPS", "SETUPS", "DEMOS", "RIFFS"}
            : std::vector<std::string>{"PRESETS", "INSTRUMENTS", "SETUPS", "DEMOS", "RIFFS"};
    for (std::size_t i = 0; i < simms.size(); ++i) {
        const emulator::RomSpec& rom = profile.roms[i];
        SCOPED_TRACE(rom.id);
        EXPECT_EQ(simms[i].GetNodeName(), "SIMM");
        EXPECT_EQ(simms[i].GetAttribute("SIMM_ID"), std::to_string(rom.id));
        EXPECT_EQ(ChildNames(simms[i]), kinds);
        // Indexed by kind minus one, so the kinds are expected to run preset, instrument, arp,
        // setup, demo, riff. The ROM's setup count is always taken as 0.
        const int counts[] = {rom.presets, rom.instruments, rom.arps, 0, rom.demos, rom.riffs};
        for (int kind = kObjectPreset; kind <= kObjectRiff; ++kind) {
            // For a profile without arps, the ARPS element is absent, and its count is skipped
            // rather than expected to be zero.
            if (kind == kObjectArp && !profile.arps) {
                continue;
            }
            // Each list element is the single element's name plus "S", for example PRESET and
            // PRESETS.
            const std::string plural = std::string(ObjectKindElement(kind)) + "S";
            const std::vector<XMLElement> names = Children(FindChildElement(simms[i], plural));
            ASSERT_EQ(names.size(), static_cast<std::size_t>(counts[kind - 1])) << plural;
            for (std::size_t index = 0; index < names.size(); ++index) {
                EXPECT_EQ(names[index].GetNodeName(), ObjectKindElement(kind));
                // On a name element, SIMM_ID holds the object's index within its kind, not the
                // ROM's id.
                EXPECT_EQ(names[index].GetAttribute("SIMM_ID"), std::to_string(index));
                // The file text must equal what the module object reports for the same kind, ROM
                // and index.
                EXPECT_EQ(names[index].GetNodeText(),
                          cached->LookupObjectName(kind, rom.id, static_cast<std::int32_t>(index)));
            }
        }
    }
    // The names are the module's, without their padding.
    const std::string moduleName = port->WithModule(0, [&](emulator::VirtualModule& module) {
        // The module's raw name is read inside WithModule. A missing name becomes an empty string.
        return module.Model().NameOf(kObjectPreset, profile.roms[0].id, 0).value_or("");
    });
    // Trailing blanks are cut: "Piano   " becomes "Piano". A name of blanks only gives npos, plus
    // one wraps to 0, so the result is empty.
    EXPECT_EQ(cached->LookupObjectName(kObjectPreset, profile.roms[0].id, 0),
              moduleName.substr(0, moduleName.find_last_not_of(' ') + 1));

    // Every parameter in ascending number, its attributes in their order.
    const std::vector<XMLElement> parameters = Children(Children(root)[1]);
    ASSERT_EQ(parameters.size(), cached->AllParameters().Size());
    auto element = parameters.begin();
    // The elements are compared in the table's iteration order, which the file must match.
    for (const auto& [number, record] : cached->AllParameters()) {
        EXPECT_EQ(element->GetXML(), ExpectedRangeElement(record));
        ++element;
    }
    // The stored range of the filter frequency must be the one the profile's module reports.
    const auto filter = profile.Parameter(LAYER_FILT_FREQ);
    ASSERT_TRUE(filter.has_value());
    const Parameter* stored = cached->AllParameters().Find(LAYER_FILT_FREQ);
    EXPECT_EQ(stored->minimum, filter->minimum);
    EXPECT_EQ(stored->maximum, filter->maximum);
    EXPECT_EQ(stored->defaultValue, filter->defaultValue);

    // ROMHash is the plain sum of the ROM ids. For SmallProfile that is 3 + 9 = 12.
    const int hash =
        std::accumulate(profile.roms.begin(), profile.roms.end(), 0,
                        [](int sum, const emulator::RomSpec& rom) { return sum + rom.id; });
    EXPECT_EQ(GetConfigurations().GetNumber(ConfigOption::ROMHash),
              static_cast<std::uint32_t>(hash));
}

// Each instantiation is named after its profile's key.
INSTANTIATE_TEST_SUITE_P(Profiles, CacheLayoutTest,
                         ::testing::Values(emulator::ArpModuleProfile(),
                                           emulator::RackModuleProfile()),
                         [](const auto& profileInfo) { return profileInfo.param.key; });

// Every name of every ROM of the profile (and empty texts beyond), as the module object holds them.
std::vector<std::string> RomNames(const Proteus& proteus, const emulator::ModuleProfile& profile) {
    std::vector<std::string> names;
    for (const emulator::RomSpec& rom : profile.roms) {
        for (int kind = kObjectPreset; kind <= kObjectRiff; ++kind) {
            // Each kind takes 40 indices, more than any count in SmallProfile (at most 30), so the
            // empty names past each list are compared too.
            for (std::int32_t index = 0; index < 40; ++index) {
                names.push_back(proteus.LookupObjectName(kind, rom.id, index));
            }
        }
    }
    return names;
}

// The ROMHash value expected for a set of ROMs: for SmallProfile, 3 + 9 = 12, and with ROM 7 added
// it is 19.
int SumOfIds(const std::vector<emulator::RomSpec>& roms) {
    return std::accumulate(roms.begin(), roms.end(), 0,
                           [](int sum, const emulator::RomSpec& rom) { return sum + rom.id; });
}

// The SIMM_ID attributes of the SIMMS children, in file order.
std::vector<std::string> SimmIds(const std::filesystem::path& file) {
    const XMLDocument document = LoadDocument(file);
    std::vector<std::string> ids;
    for (const XMLElement& simm :
         Children(FindChildElement(document.GetDocumentElement(), "SIMMS"))) {
        ids.push_back(simm.GetAttribute("SIMM_ID"));
    }
    return ids;
}

// The configuration's mappings rename the objects as their names are read: a fixed name for one
// object, then the ROM's replacement pairs, then those of the kind. A cache built again with
// other mappings holds the names those give.
TEST_F(CacheTest, MappingsRenameObjectsAndARebuildFollowsThem) {
    AddModule(SmallProfile());
    // Mappings live in the resource documents, which ConnectCaching hands to the next module
    // object.
    resources = std::make_unique<GlobalResources>(GetConfigurations(), GetSettingsStore());
    resources->Init();
    const std::string device = GetConfigurations().ConfigurationName();
    const std::string first = emulator::GeneratedName(kObjectPreset, 3, 0);
    const std::string firstWord = first.substr(0, first.find(' '));
    const std::string second = emulator::GeneratedName(kObjectPreset, 3, 2);
    const std::string secondWord = second.substr(0, second.find(' '));
    // Builds the mappings for ROM 3's presets. Preset 1 gets the fixed name "Fixed <romFind>". The
    // ROM replaces romFind with "Rom", the kind replaces kindFind with "Kind", and the empty-ID
    // mapping is expected to change nothing.
    auto mappings = [&](const std::string& romFind, const std::string& kindFind) {
        return Format(
            "<Mappings><DEVICE ID='%s'><OBJECT ID='Preset'>"
            "<MAPPING ID='%s'>Kind</MAPPING><MAPPING ID=''>never</MAPPING>"
            "<SIMM ID='3'><NAMES><NAME ID='1'>Fixed %s</NAME></NAMES>"
            "<MAPPINGS><MAPPING ID='%s'>Rom</MAPPING></MAPPINGS></SIMM>"
            "</OBJECT></DEVICE></Mappings>",
            device, kindFind, romFind, romFind);
    };
    // Replaces every occurrence and resumes the search after the inserted text, then cuts the name
    // to 16 characters. For example, find "Warm" and by "Rom" turn "Warm Warm Pad" into "Rom Rom
    // Pad".
    auto replaced = [](std::string name, const std::string& find, const std::string& by) {
        for (std::size_t at = name.find(find); at != std::string::npos;
             at = name.find(find, at + by.size())) {
            name.replace(at, find.size(), by);
        }
        return name.substr(0, 16);
    };
    ASSERT_TRUE(resources->SetMappingsXML(mappings(firstWord, secondWord)));
    messages.Answer(kButtonOk);
    ConnectCaching();
    ASSERT_TRUE(cached->IsUsable());
    EXPECT_EQ(cached->LookupObjectName(kObjectPreset, 3, 0), replaced(first, firstWord, "Rom"));
    // The fixed name is itself passed through the ROM's replacement, so "Fixed <firstWord>"
    // becomes "Fixed Rom".
    EXPECT_EQ(cached->LookupObjectName(kObjectPreset, 3, 1),
              replaced("Fixed " + firstWord, firstWord, "Rom"));
    EXPECT_EQ(cached->LookupObjectName(kObjectPreset, 3, 2), replaced(second, secondWord, "Kind"));
    // Instruments have no mappings, so their names are only cut to 16 characters.
    EXPECT_EQ(cached->LookupObjectName(kObjectInstrument, 3, 0),
              emulator::GeneratedName(kObjectInstrument, 3, 0).substr(0, 16));

    // The new mappings move the ROM's replacement to the second preset's word, and the kind's find
    // text matches nothing.
    ASSERT_TRUE(resources->SetMappingsXML(mappings(secondWord, "no such text")));
    // A rebuild on the connected module reads the names again through the new mappings.
    ASSERT_TRUE(cached->Caches().BuildConfigurationCache());
    // Preset 0 no longer matches any mapping, so it returns to the generated name cut to 16
    // characters.
    EXPECT_EQ(cached->LookupObjectName(kObjectPreset, 3, 0), first.substr(0, 16));
    EXPECT_EQ(cached->LookupObjectName(kObjectPreset, 3, 2), replaced(second, secondWord, "Rom"));
    Disconnect();
}

// The user's setups are named as the configuration's settings remember them; a setup without a
// remembered name gets "User Setup", which is remembered from then on.
TEST_F(CacheTest, UserSetupsShowTheNamesKeptInTheSettings) {
    AddModule(SmallProfile());
    resources = std::make_unique<GlobalResources>(GetConfigurations(), GetSettingsStore());
    resources->Init();
    // Only setup 2 has a remembered name before the connection.
    resources->SetSetupName(2, "Gig Rack");
    messages.Answer(kButtonOk);
    // Module data is loaded here, because the user setup names come with that loading.
    ConnectCaching(true);
    ASSERT_TRUE(cached->IsInitialised());
    EXPECT_EQ(cached->LookupObjectName(kObjectSetup, 0, 2), "Gig Rack");
    EXPECT_EQ(cached->LookupObjectName(kObjectSetup, 0, 0), "User Setup");
    std::map<int, std::string> stored;
    resources->GetSetupNames(stored);
    // Every user setup from 0 to 63 now has a remembered name, including those that got the
    // default.
    EXPECT_EQ(stored.size(), 64u);
    EXPECT_EQ(stored.at(2), "Gig Rack");
    EXPECT_EQ(stored.at(63), "User Setup");
    Disconnect();
}

// A backup reads each setup's name from its dump and keeps it in the settings: the names shown
// and the user cache written at disconnection take it too, so that the next session, which
// starts from the settings, writes the same user cache.
TEST_F(CacheTest, SetupNamesABackupLearnsAreShownCachedAndTheSameNextSession) {
    AddModule(SmallProfile());
    resources = std::make_unique<GlobalResources>(GetConfigurations(), GetSettingsStore());
    resources->Init();
    messages.Answer(kButtonOk);
    ConnectCaching(true);
    ASSERT_TRUE(cached->IsInitialised());
    ASSERT_EQ(cached->LookupObjectName(kObjectSetup, 0, 2), "User Setup");
    // The name the module holds for setup 2, which the backup is expected to learn.
    std::string learnt = port->WithModule(
        0, [](emulator::VirtualModule& module) { return module.Model().StoredSetup(2)->Name(); });
    // Trailing blanks are dropped, as the module object drops them from names.
    learnt.erase(learnt.find_last_not_of(' ') + 1);
    ASSERT_NE(learnt, "User Setup");
    BackupKinds setupsOnly;
    // Every kind except setups is switched off, so the backup only reads setup dumps.
    setupsOnly.presets = setupsOnly.arps = setupsOnly.tunings = setupsOnly.bankMap = false;
    ASSERT_TRUE(cached->Backup().BackupModule(scratch.Path() / "backup", true, setupsOnly));
    EXPECT_EQ(cached->LookupObjectName(kObjectSetup, 0, 2), learnt);
    Disconnect();
    // Disconnecting writes the user cache, which must hold the learnt name as an element's text.
    const std::string first = ReadFile(UserCacheFile());
    EXPECT_NE(first.find(">" + learnt + "<"), std::string::npos);

    ConnectCaching(true);
    ASSERT_TRUE(cached->IsInitialised());
    Disconnect();
    // The second session starts from the settings and must write exactly the same bytes.
    EXPECT_TRUE(ReadFile(UserCacheFile()) == first) << "the user cache changed";
}

TEST_F(CacheTest, LaterConnectionsLoadTheCacheWithoutAskingTheModule) {
    AddModule(SmallProfile());
    messages.Answer(kButtonOk);
    ConnectCaching();
    ASSERT_TRUE(cached->IsUsable());
    // The first connection both asked for names and asked for ranges, so the zero counts after the
    // reconnect mean something.
    ASSERT_GT(NameRequests(), 0u);
    ASSERT_FALSE(RangesAsked().empty());
    const std::vector<std::string> names = RomNames(*cached, SmallProfile());
    ASSERT_FALSE(names.front().empty());
    // A copy is kept because the next ConnectCaching destroys this module object.
    const ParameterTable ranges = cached->AllParameters();
    const std::string file = ReadFile(CacheFile());

    ConnectCaching();
    ASSERT_TRUE(cached->IsUsable());
    EXPECT_EQ(NameRequests(), 0u);
    EXPECT_TRUE(RangesAsked().empty());
    // The message log is not cleared between connections, so the count stays at the first
    // connection's one box.
    EXPECT_EQ(messages.Shown().size(), 1u);  // the first connection's only
    EXPECT_EQ(RomNames(*cached, SmallProfile()), names);
    ASSERT_EQ(cached->AllParameters().Size(), ranges.Size());
    for (const auto& [number, expected] : ranges) {
        const Parameter* loaded = cached->AllParameters().Find(number);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(ExpectedRangeElement(*loaded), ExpectedRangeElement(expected));
    }
    // Loading does not rewrite the file.
    EXPECT_EQ(ReadFile(CacheFile()), file);
}

TEST_F(CacheTest, ParameterMissingFromTheFileIsTheOnlyRangeAsked) {
    AddModule(SmallProfile());
    messages.Answer(kButtonOk);
    ConnectCaching();
    const Parameter expected = *cached->AllParameters().Find(LAYER_FILT_FREQ);
    {
        XMLDocument document = LoadDocument(CacheFile());
        XMLElement parameters = FindChildElement(document.GetDocumentElement(), "PARAMETERS");
        // Only the filter frequency element is removed, and the file is saved before the next
        // connection.
        FindChildElement(parameters, "LAYER_FILT_FREQ").RemoveFromParent();
        ASSERT_TRUE(document.Save(CacheFile()));
    }
    ConnectCaching();
    ASSERT_TRUE(cached->IsUsable());
    // Only the missing range is requested, and its loaded value matches the one built first.
    EXPECT_EQ(RangesAsked(), std::vector<int>{LAYER_FILT_FREQ});
    EXPECT_EQ(ExpectedRangeElement(*cached->AllParameters().Find(LAYER_FILT_FREQ)),
              ExpectedRangeElement(expected));
}

TEST_F(CacheTest, RangeTheModuleRefusesIsLeftOutOfTheFileAndAskedAgainNextTime) {
    AddModule(SmallProfile());
    // Five minimum and maximum requests pass, then exactly one, the sixth, is refused.
    port->WithFaults([](emulator::FaultPlan& faults) {
        faults.FailRequests({.command = ProteusCommand::kParameterMinMaxRequest,
                             .subCode = 1,
                             .skip = 5,
                             .count = 1});
    });
    messages.Answer(kButtonOk);
    ConnectCaching();
    ASSERT_TRUE(cached->IsUsable());  // one refused range does not fail the build
    const std::vector<int> asked = RangesAsked();
    ASSERT_GT(asked.size(), 5u);
    // The sixth range asked, at index 5, is the one that was refused.
    const int refused = asked[5];
    // Reading the new file back asks for it once more, and gets it.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), refused), 2);
    const std::string refusedName(cached->AllParameters().Find(refused)->name);
    {
        const XMLDocument document = LoadDocument(CacheFile());
        const XMLElement parameters = FindChildElement(document.GetDocumentElement(), "PARAMETERS");
        EXPECT_TRUE(FindChildElement(parameters, refusedName).IsEmpty()) << refusedName;
        // The file lacks exactly the refused parameter, although the second request within the
        // connection got its range.
        EXPECT_EQ(Children(parameters).size(), cached->AllParameters().Size() - 1);
    }

    ConnectCaching();
    ASSERT_TRUE(cached->IsUsable());
    // The next connection loads the file and asks only for the range it still lacks.
    EXPECT_EQ(RangesAsked(), std::vector<int>{refused});
}

TEST_F(CacheTest, ChangedRomsAskWhetherToRebuild) {
    const std::vector<emulator::RomSpec> built = SmallProfile().roms;
    // A ROM with id 7 that SmallProfile does not have.
    const emulator::RomSpec extra{7, "EXTR", 6, 5, 2, 1, 1};
    struct Case {
        const char* name;
        std::vector<emulator::RomSpec> roms;
        int answer;
    };
    const Case cases[] = {
        {"ROM added, file kept", {built[0], built[1], extra}, kButtonNo},
        {"ROM added, file rebuilt", {built[0], built[1], extra}, kButtonYes},
        {"ROM removed, file kept", {built[0]}, kButtonNo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a file and with a fresh SmallProfile module, so it first builds
        // a clean cache with ROMs 3 and 9.
        std::filesystem::remove(CacheFile());
        ReplaceModule(SmallProfile());
        messages.Answer(kButtonOk);
        ConnectCaching();
        ASSERT_TRUE(cached->IsUsable());
        const std::string original = ReadFile(CacheFile());

        emulator::ModuleProfile changed = SmallProfile();
        changed.roms = c.roms;
        ReplaceModule(changed);
        // The answer given to the yes or no question about the changed ROMs.
        messages.Answer(c.answer);
        ConnectCaching();
        ASSERT_TRUE(cached->IsUsable());
        ASSERT_FALSE(messages.Shown().empty());
        // The question is message 294 in a box with yes and no buttons.
        EXPECT_EQ(messages.Shown().back().text, StringText(294));
        EXPECT_EQ(messages.Shown().back().type & kMessageBoxButtonsMask, kMessageBoxYesNo);
        if (c.answer == kButtonYes) {
            EXPECT_GT(NameRequestsFor(3), 0u);
            // A rebuild covers all three ROMs and stores their new sum, 3 + 9 + 7 = 19.
            EXPECT_EQ(SimmIds(CacheFile()), (std::vector<std::string>{"3", "9", "7"}));
            EXPECT_FALSE(cached->LookupObjectName(kObjectPreset, 7, 0).empty());
            EXPECT_EQ(GetConfigurations().GetNumber(ConfigOption::ROMHash),
                      static_cast<std::uint32_t>(SumOfIds(c.roms)));
            continue;
        }
        // The old file is used as it is: a new ROM has no names, a ROM gone is not made up.
        EXPECT_EQ(NameRequestsFor(3), 0u);
        EXPECT_EQ(ReadFile(CacheFile()), original);
        EXPECT_EQ(GetConfigurations().GetNumber(ConfigOption::ROMHash),
                  static_cast<std::uint32_t>(SumOfIds(built)));
        EXPECT_FALSE(cached->LookupObjectName(kObjectPreset, 3, 0).empty());
        if (c.roms.size() > built.size()) {
            // An added ROM has no names in the old file, so its names are empty.
            EXPECT_EQ(cached->LookupObjectName(kObjectPreset, 7, 0), "");
        } else {
            // A ROM missing from the module reads as "(not instld)" rather than its cached names.
            EXPECT_EQ(cached->LookupObjectName(kObjectPreset, 9, 0), "(not instld)");
        }
    }
    EXPECT_FALSE(messages.Unexpected());
}

TEST_F(CacheTest, DamagedOrForeignFileIsRebuilt) {
    // The file is truncated, empty, has a different root element, or is a ProteusConfig without
    // SIMMS. Each case must be judged damaged.
    const std::string contents[] = {
        "<?xml version='1.0' ?><ProteusConfig><SIMMS><SIMM SIMM_ID=\"3\"><PRESETS>",
        "",
        "<?xml version='1.0' ?><ProteusSettings><PRESET/></ProteusSettings>",
        "<?xml version='1.0' ?><ProteusConfig><PARAMETERS/></ProteusConfig>",
    };
    AddModule(SmallProfile());
    // 12 is SmallProfile's sum of ids, so no case is taken for a ROM change. Only damage triggers
    // the rebuild.
    GetConfigurations().SetNumber(ConfigOption::ROMHash, 12);
    for (const std::string& content : contents) {
        SCOPED_TRACE(content);
        WriteFile(CacheFile(), content);
        messages.Answer(kButtonOk);
        ConnectCaching();
        ASSERT_TRUE(cached->IsUsable());
        ASSERT_FALSE(messages.Shown().empty());
        // Message 295 reports the rebuild, and asking for ROM 9's names proves the names were read
        // again.
        EXPECT_EQ(messages.Shown().back().text, StringText(295));
        EXPECT_GT(NameRequestsFor(9), 0u);
        EXPECT_FALSE(cached->LookupObjectName(kObjectPreset, 9, 0).empty());
        EXPECT_EQ(SimmIds(CacheFile()), (std::vector<std::string>{"3", "9"}));
    }
    EXPECT_FALSE(messages.Unexpected());
}

TEST_F(CacheTest, FailedRebuildLeavesTheDamagedFileAsItWasAndEndsTheConnection) {
    AddModule(SmallProfile());
    messages.Answer(kButtonOk);
    // The module's counts are known from here on, so the rebuild below sends name requests.
    ConnectCaching();  // the module's counts are known from here on
    const std::string damaged = "<?xml version='1.0' ?><ProteusConfig><SIMMS>";
    WriteFile(CacheFile(), damaged);
    // Every name from the fourth on is refused, also when the names are asked for once more
    // (several are asked for at once, so which read a refusal ends is not fixed).
    port->WithFaults([](emulator::FaultPlan& faults) {
        // The first three name requests pass and the next thousand are refused, so no retry within
        // the rebuild can succeed.
        faults.FailRequests(
            {.command = ProteusCommand::kNameRequest, .subCode = 1, .skip = 3, .count = 1000});
    });
    messages.Answer(kButtonOk);
    ConnectCaching();
    EXPECT_FALSE(cached->IsUsable());
    EXPECT_FALSE(cached->IsInitialised());
    EXPECT_EQ(messages.Shown().back().text, StringText(295));
    // The damaged bytes stay exactly as they were written.
    EXPECT_EQ(ReadFile(CacheFile()), damaged);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(DataFolder())) {
        files.push_back(entry.path().filename().string());
    }
    // No other file is left in the data folder, neither a partial cache nor a user cache.
    EXPECT_EQ(files, std::vector<std::string>{"Default.xml"});
}

// Cancel in a build: it stops before the next name or range, writes nothing (a first connection
// is then abandoned, as after a failed build; a rebuild leaves the file as it was), and the watch
// hears it start and end once, asked no more after the cancel.
TEST_F(CacheTest, ACancelledBuildWritesNothing) {
    AddModule(SmallProfile());
    int started = 0;
    int asked = 0;
    int cancelAt = 0;
    std::vector<std::pair<bool, bool>> ended;
    // Asked counts every query. The cancel is reported from the cancelAt-th query on, so any query
    // after it would still show up in the count.
    const CacheBuildWatch watch{
        .started = [&started] { ++started; },
        .cancelled = [&asked, &cancelAt] { return ++asked == cancelAt || asked > cancelAt; },
        .ended = [&ended](bool built, bool cancelled) { ended.emplace_back(built, cancelled); },
    };
    // In the names, at the first connection.
    cancelAt = 10;
    messages.Answer(kButtonOk);
    // The object is made here rather than through ConnectCaching so that the watch is set before
    // OpenPort starts the build.
    cached = std::make_unique<CachingProteus>(devices, clock);
    cached->Caches().SetBuildWatch(watch);
    ASSERT_TRUE(cached->OpenPort(TestPortSettings(kDevice)));
    SettleCaching();
    EXPECT_EQ(started, 1);
    EXPECT_EQ(ended, (std::vector<std::pair<bool, bool>>{{false, true}}));
    // Equality means the build stopped at the query that cancelled it.
    EXPECT_EQ(asked, cancelAt);
    EXPECT_FALSE(std::filesystem::exists(CacheFile()));
    EXPECT_FALSE(cached->IsInitialised());
    EXPECT_FALSE(cached->IsUsable());

    // In the ranges, when the user rebuilds the cache of a connected module.
    Disconnect();
    messages.Answer(kButtonOk);
    ConnectCaching();
    ASSERT_TRUE(cached->IsUsable());
    const std::string built = ReadFile(CacheFile());
    started = 0;
    asked = 0;
    ended.clear();
    // SmallProfile has 20+30+5+2+3 = 60 names for CORE and 29 for BEAT, 89 in all. At one query
    // per name, the 150th query falls in the ranges.
    cancelAt = 150;  // past the 89 names
    cached->Caches().SetBuildWatch(watch);
    port->Traffic().Clear();
    // A cancelled rebuild returns false but leaves the file and the connection usable.
    EXPECT_FALSE(cached->Caches().BuildConfigurationCache());
    EXPECT_EQ(ended, (std::vector<std::pair<bool, bool>>{{false, true}}));
    EXPECT_EQ(asked, cancelAt);
    EXPECT_GT(Sent(ProteusCommand::kParameterMinMaxRequest), 0u);
    EXPECT_EQ(ReadFile(CacheFile()), built);
    EXPECT_TRUE(cached->IsUsable());
}

TEST_F(CacheTest, WithoutAModuleAMissingFileIsOnlyReported) {
    // With the test UI set and no module added, the connection goes ahead without a module.
    GetConfigurations().SetBool(ConfigOption::TestUI, true);
    messages.Answer(kButtonOk);
    ConnectCaching();
    EXPECT_TRUE(cached->IsInitialised());
    // Only message 292 is shown, and no file is created.
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{StringText(292)});
    EXPECT_FALSE(std::filesystem::exists(CacheFile()));
}

TEST_F(CacheTest, WithoutAModuleTheRomsComeFromTheFile) {
    GetConfigurations().SetBool(ConfigOption::TestUI, true);
    // A file holding ROM 42 with two presets and one demo, and one filter frequency range.
    WriteFile(CacheFile(),
              "<?xml version='1.0' ?><ProteusConfig><SIMMS><SIMM SIMM_ID=\"42\"><PRESETS>"
              "<PRESET SIMM_ID=\"0\">Cached Piano</PRESET><PRESET SIMM_ID=\"1\">Cached Organ"
              "</PRESET></PRESETS><INSTRUMENTS/><ARPS/><SETUPS/><DEMOS><DEMO SIMM_ID=\"0\">Demo"
              "</DEMO></DEMOS><RIFFS/></SIMM></SIMMS><PARAMETERS><LAYER_FILT_FREQ MIN_VALUE=\"57\" "
              "MAX_VALUE=\"1000\" DEFAULT=\"999\" READ_ONLY=\"0\"/></PARAMETERS></ProteusConfig>");
    ConnectCaching();
    EXPECT_TRUE(cached->IsInitialised());
    EXPECT_TRUE(messages.Shown().empty());  // no ROMs to compare with: no question
    EXPECT_EQ(cached->LookupObjectName(kObjectPreset, 42, 1), "Cached Organ");
    EXPECT_EQ(cached->LookupObjectName(kObjectDemo, 42, 0), "Demo");
    const SimmTable& simms = cached->Simms();
    // Only the first count rows of the table are in use, so the search stops there.
    const auto* row = std::find_if(simms.rows.begin(), simms.rows.begin() + simms.count,
                                   [](const SimmEntry& entry) { return entry.id == 42; });
    ASSERT_NE(row, simms.rows.begin() + simms.count);
    EXPECT_EQ(row->presets, 2);
    EXPECT_EQ(row->demos, 1);
    // Counts and the ROM flag come from the file's SIMM element when there is no module.
    EXPECT_TRUE(row->isRom);
    const Parameter* filter = cached->AllParameters().Find(LAYER_FILT_FREQ);
    EXPECT_EQ(filter->minimum, 57);
    EXPECT_EQ(filter->defaultValue, 999);
}

}  // namespace
}  // namespace tonarch

namespace tonarch {
namespace {

// A link that loses a reply now and then costs a retry each time, never the connection: the
// first connection with one reply in 500 lost writes the same cache as one on a clean link.
TEST_F(CacheTest, FirstConnectionLosingOneReplyInFiveHundredBuildsTheSameCache) {
    AddModule(emulator::ArpModuleProfile());
    std::uint64_t retries = 0;
    const auto firstConnection = [&](bool lossy) {
        // Fresh settings make each run a real first connection, with no ROMHash remembered.
        ScopedSettingsFile fresh;  // nothing learnt of the module yet
        std::filesystem::remove(CacheFile());
        port->WithFaults([lossy](emulator::FaultPlan& faults) {
            faults.Clear();
            if (lossy) {
                // Each run clears the faults, so only the lossy run drops replies.
                faults.DropAtRandom(18, 500);
            }
        });
        messages.Answer(kButtonOk);
        ConnectCaching();
        EXPECT_TRUE(cached->IsInitialised());
        // Read before Disconnect, which destroys the module object.
        retries = cached->RetryCount();
        Disconnect();
        return ReadFile(CacheFile());
    };
    const std::string clean = firstConnection(false);
    EXPECT_EQ(retries, 0u);
    ASSERT_FALSE(clean.empty());
    const std::string lossy = firstConnection(true);
    EXPECT_GT(retries, 0u);
    // Lost replies only cost retries: the lossy cache is byte for byte the clean one.
    EXPECT_EQ(lossy, clean);
}

}  // namespace
}  // namespace tonarch
