// The instrument definition file: byte for byte from names and values already held (no module
// traffic), with the keymaps collected from the virtual module, and what a failure leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

#include "KeymapFixture.h"
#include "ProteusFixture.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"

namespace tonarch {
namespace {

const std::filesystem::path kTestData = TONARCH_MODULE_TEST_DATA;

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The module object with names and controller numbers set by hand, as a connection and its
// configuration cache leave them.
class InstrumentDefinitionTest : public ProteusTest {
protected:
    void SetUp() override {
        environment.Set("TONARCH_DATA_DIR", (scratch.Path() / "data").string());
        ProteusTest::SetUp();
        resources = std::make_unique<GlobalResources>(GetConfigurations(), GetSettingsStore());
        resources->Init();
        ASSERT_TRUE(resources->SetMappingsXML(
            Format("<Mappings><DEVICE ID='%s'><CONTROLLERS><CONTROLLER ID='B'>Filter</CONTROLLER>"
                   "</CONTROLLERS></DEVICE></Mappings>",
                   GetConfigurations().ConfigurationName())));
        Fill(*proteus);
    }
    void TearDown() override {
        proteus.reset();
        resources.reset();
        ProteusTest::TearDown();
    }

    void Fill(Proteus& module) {
        module.SetNamesDocument(resources.get());
        const SimmEntry rows[] = {{2, 300, 10, 0, 0, 0, 0, true},
                                  {20, 2, 10, 0, 0, 0, 0, true},
                                  {0, 512, 0, 0, 0, 0, 0, false}};
        module.StoreSimmTable(rows);
        auto name = [&](std::int32_t romId, std::int32_t index, std::string_view text) {
            module.SimmMapping().at(romId)->Names(kObjectPreset)->SetName(index, text);
        };
        for (std::int32_t index = 0; index < 300; ++index) {
            name(2, index, Format("XT %03d", index));
        }
        name(2, 0, "Warm Pad");
        name(2, 1, "Bright Piano");
        name(20, 0, "Mystery");
        name(20, 1, "Riddle");
        name(0, 0, "Mine");
        name(0, 1, " Bass & Drums ");
        name(0, 2, ":Pad");
        name(0, 3, "Warm Pad");                            // a ROM preset's name: left out
        name(0, 4, "warm pad");                            // differs in case: kept
        name(0, 5, "Caf\xC3\xA9 \xE2\x80\x99n \xCE\xA9");  // é, ’ and an omega Windows-1252 lacks
        name(0, 300, "Bank Two");
        const std::pair<std::int32_t, std::int32_t> numbers[] = {
            {391, 7},  {392, 21}, {393, 21}, {394, 22}, {395, 23}, {396, 24}, {397, 25},
            {398, 26}, {406, 27}, {407, 28}, {408, 29}, {409, 30}, {411, 31}, {412, 32},
            {413, 33}, {414, 34}, {399, 64}, {400, 65}, {401, 66}};
        for (const auto& [parameter, number] : numbers) {
            module.FindParameter(parameter).value = number;
        }
    }

    ScopedEnvironment environment;
    ScratchFolder scratch;
    std::unique_ptr<GlobalResources> resources;
};

TEST_F(InstrumentDefinitionTest, WithoutKeymapsTheFileIsWrittenFromWhatIsHeldByteForByte) {
    const std::filesystem::path path = scratch.Path() / "module.ins";
    const std::size_t asked = responder->Requests().size();
    ASSERT_TRUE(proteus->KeymapCollection().SaveInstrumentDefinition(path, "Rack: [A]", true, false,
                                                                     false, false));
    EXPECT_EQ(responder->Requests().size(), asked);
    EXPECT_EQ(ReadBytes(path), ReadBytes(kTestData / "NoKeymaps.ins"));
    EXPECT_TRUE(messages.Shown().empty());

    // Presets without a category and every user preset, whatever its name, when asked for.
    ASSERT_TRUE(proteus->KeymapCollection().SaveInstrumentDefinition(path, "Rack", false, true,
                                                                     false, false));
    const std::string all = ReadBytes(path);
    EXPECT_NE(all.find("2=:Pad\r\n"), std::string::npos);
    EXPECT_NE(all.find("\r\n3=Warm Pad\r\n"), std::string::npos);

    // A device name longer than any line buffer still heads its sections whole.
    const std::string longName(5000, 'R');
    ASSERT_TRUE(proteus->KeymapCollection().SaveInstrumentDefinition(path, longName, true, false,
                                                                     false, false));
    EXPECT_NE(ReadBytes(path).find("\r\n[" + longName), std::string::npos);
}

TEST_F(InstrumentDefinitionTest, ControllersMToPAreListedOnlyWithSixteenControllers) {
    proteus.reset();
    GetConfigurations().SetNumber(ConfigOption::Capabilities, 0x1FD1);
    proteus = std::make_unique<ConnectingProteus>(devices, clock);
    ASSERT_TRUE(proteus->OpenPort(TestPortSettings(kDevice)));
    pair->Flush();
    proteus->Window().DispatchPending();
    ASSERT_TRUE(proteus->IsUsable());
    Fill(*proteus);
    const std::filesystem::path path = scratch.Path() / "twelve.ins";
    ASSERT_TRUE(proteus->KeymapCollection().SaveInstrumentDefinition(path, "Rack", true, false,
                                                                     false, false));
    const std::string text = ReadBytes(path);
    EXPECT_NE(text.find("30=L: FX B\r\n64=FS1: Sustain Pedal\r\n"), std::string::npos);
    EXPECT_EQ(text.find("M: Mod 1"), std::string::npos);
}

TEST_F(InstrumentDefinitionTest, AFileThatCannotBeWrittenIsReportedAndLeavesNothing) {
    const std::filesystem::path blocker = scratch.Path() / "not-a-folder";
    std::ofstream(blocker) << "old";
    messages.Answer(kButtonOk);
    EXPECT_FALSE(proteus->KeymapCollection().SaveInstrumentDefinition(
        blocker / "module.ins", "Rack", true, false, false, false));
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, "Failed to open instrument definition file");
    EXPECT_EQ(ReadBytes(blocker), "old");

    // A folder in the file's place stays as it was, with nothing left beside it.
    const std::filesystem::path folder = scratch.Path() / "folder.ins";
    std::filesystem::create_directories(folder / "inside");
    messages.Answer(kButtonOk);
    EXPECT_FALSE(proteus->KeymapCollection().SaveInstrumentDefinition(folder, "Rack", true, false,
                                                                      false, false));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "inside"));
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(scratch.Path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 3u);  // data, not-a-folder and folder.ins
}

// The keymaps of the virtual module's presets, with ROM 3 reaching preset 130.
class InstrumentKeymapsTest : public KeymapTest {
protected:
    int RomPresets() const override { return 140; }

    int Instrument(int preset) {
        return StoredPreset(3, preset).Get(emulator::ParameterNumber::kLayerInstrument, 0);
    }

    // Names the keys of ROM 3's instrument Kick, Snare and Tom, beside the drum kits.
    void NameKickSnareTom(std::initializer_list<int> instruments) {
        std::string text = ReadFile(kVirtualKeymaps);
        std::string added;
        for (const int instrument : instruments) {
            added += Format(
                "<INSTRUMENT ID=\"%d\"><KEY KEYLO=\"36\" KEYHI=\"39\">Kick</KEY>"
                "<KEY KEYLO=\"40\" KEYHI=\"40\">Snare</KEY><KEY KEYLO=\"41\" KEYHI=\"50\">Tom</KEY>"
                "</INSTRUMENT>",
                instrument);
        }
        text.insert(text.find("<INSTRUMENTS>") + 13, added);
        WriteFile(DataFolder() / "Keymaps.xml", text);
        resources = std::make_unique<GlobalResources>(GetConfigurations(), GetSettingsStore());
        resources->Init();
        cached->SetNamesDocument(resources.get());
    }

    std::filesystem::path InsFile() const { return scratch.Path() / "module.ins"; }
};

TEST_F(InstrumentKeymapsTest, KeymapsGiveNoteNamesKeyAssignmentsAndTheBeatsTriggers) {
    // A preset of one layer over the whole keyboard, untransposed, without a beat riff.
    const int single = FindPreset(3, 140, [this](const emulator::PresetData& preset) {
        const int riff = preset.Get(emulator::ParameterNumber::kPresetRiff);
        return preset.Get(emulator::ParameterNumber::kLayerInstrument, 0) > emulator::kDrumKits &&
               preset.Get(emulator::ParameterNumber::kLayerInstrument, 1) == 0 &&
               preset.Get(1413, 0) == 0 && preset.Get(1415, 0) == 127 && preset.Get(1429, 0) == 0 &&
               !cached
                    ->LookupObjectName(
                        kObjectRiff, preset.Get(emulator::ParameterNumber::kPresetRiffRomId), riff)
                    .starts_with("BTS-");
    });
    ASSERT_GE(single, 0);
    NameKickSnareTom({Instrument(single), Instrument(130)});
    cached->SimmMapping().at(3)->Names(kObjectPreset)->SetName(single, "Kit: [Dry]");

    ASSERT_TRUE(cached->KeymapCollection().SaveInstrumentDefinition(InsFile(), "Dev", true, false,
                                                                    true, true));
    const std::string text = ReadBytes(InsFile());
    const std::string section = "Dev Audity Kit   Dry ";
    EXPECT_NE(text.find("\r\n[" + section + "]\r\n39=Kick\r\n40=Snare\r\n41=Tom\r\n\r\n"),
              std::string::npos);
    EXPECT_NE(
        text.find(Format("\r\nKey[%d,%d]=%s\r\n", 3 * 128 + single / 128, single % 128, section)),
        std::string::npos);
    // The section name takes no colon: a ROM preset's category colon becomes a blank.
    std::string named = cached->LookupObjectName(kObjectPreset, 3, 130);
    std::replace(named.begin(), named.end(), ':', ' ');
    EXPECT_NE(text.find("\r\nKey[385,2]=Dev Audity " + named + "\r\n"), std::string::npos);
    // Each beat part's trigger key, the first range by its high key and the last by its low key.
    EXPECT_NE(text.find("\r\n[Dev Beats Triggers]\r\n36=Part 1\r\n37=Part 2\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("\r\nKey[1536,*]=Dev Beats Triggers\r\n"), std::string::npos);

    // A second export reads no layer from the module.
    port->Traffic().Clear();
    ASSERT_TRUE(cached->KeymapCollection().SaveInstrumentDefinition(InsFile(), "Dev", true, false,
                                                                    true, true));
    EXPECT_EQ(SectionRequests(), 0u);
    EXPECT_EQ(ReadBytes(InsFile()), text);
}

TEST_F(InstrumentKeymapsTest, WithoutBeatsTheTriggersAreListedButNotAssigned) {
    Disconnect();
    GetConfigurations().SetNumber(
        ConfigOption::Capabilities,
        GetConfigurations().GetNumber(ConfigOption::Capabilities) & ~std::uint32_t{0x0080});
    ConnectCaching();
    ASSERT_TRUE(cached->IsUsable());
    ASSERT_FALSE(cached->HasCapability(kCapabilityArps));
    ASSERT_TRUE(cached->KeymapCollection().SaveInstrumentDefinition(InsFile(), "Dev", true, false,
                                                                    true, false));
    const std::string text = ReadBytes(InsFile());
    EXPECT_NE(text.find("\r\n[Dev Beats Triggers]\r\n"), std::string::npos);
    EXPECT_EQ(text.find("Key[1536"), std::string::npos);
}

// A collection the module stops answering, by error replies or by silence, writes no file,
// keeps the old one, and says so: the last box tells that the file was not written.
TEST_F(InstrumentKeymapsTest, FailedCollectionWritesNoFileKeepsTheOldOneAndSaysSo) {
    struct Case {
        const char* name;
        std::function<void(emulator::FaultPlan&)> fault;
    };
    const std::vector<Case> cases = {
        {"error replies",
         [](emulator::FaultPlan& faults) {
             // Every try of the fourth read, so that no retry helps.
             faults.FailRequests({ProteusCommand::kPresetDumpRequest, 1, 3, 20});
         }},
        {"no replies",
         [](emulator::FaultPlan& faults) {
             faults.AddReplyFault({emulator::ReplyFault::kDrop,
                                   {0xF0, 0x18, 0x0F, kDevice, 0x55, ProteusCommand::kPresetDump},
                                   3,
                                   1000});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(InsFile(), "old");
        port->WithFaults([&c](emulator::FaultPlan& faults) {
            faults.Clear();
            c.fault(faults);
        });
        for (int box = 0; box < 4; ++box) {
            messages.Answer(kButtonOk);
        }
        const std::size_t before = messages.Shown().size();
        EXPECT_FALSE(cached->KeymapCollection().SaveInstrumentDefinition(InsFile(), "Dev", true,
                                                                         false, true, true));
        EXPECT_EQ(ReadBytes(InsFile()), "old");
        ASSERT_GT(messages.Shown().size(), before);
        EXPECT_EQ(messages.Shown().back().text,
                  "The keymaps of the presets could not be collected from the module: the "
                  "instrument definition file was not written.");
        port->WithFaults([](emulator::FaultPlan& faults) { faults.Clear(); });
    }
}

}  // namespace
}  // namespace tonarch
