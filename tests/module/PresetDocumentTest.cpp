// Preset documents written from the virtual module's edit buffer and loaded back into it.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "EmulatorProteusFixture.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "emulator/VirtualModule.h"
#include "module/names/CacheDocument.h"
#include "platform/files/AtomicFile.h"
#include "protocol/ProteusRequestDecoders.h"
#include "protocol/ProteusRequests.h"
#include "protocol/ReplyPrefixes.h"
#include "protocol/SysExValue.h"
#include "support/ScratchFolder.h"
#include "xml/XMLChildElements.h"
#include "xml/XMLDocument.h"

namespace tonarch {
namespace {

using emulator::FaultPlan;
using emulator::PresetData;
using emulator::VirtualModule;

// Layer that carries instrument 12 with rom id 3, so it is the only layer whose instrument element
// gets a SIMM_ID.
constexpr int kInstrumentLayer = 2;

// Sends each value it is told of, as the editors do, and remembers which.
class SendingListener : public PresetLoadListener {
public:
    explicit SendingListener(Proteus& proteus) : proteus_(proteus) {}
    void OnLoadedValueDiffers(Parameter& parameter) override {
        told.emplace_back(parameter.name);
        proteus_.ParameterEdit(parameter);
    }
    std::vector<std::string> told;

private:
    Proteus& proteus_;
};

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<XMLElement> Children(const XMLElement& parent) {
    std::vector<XMLElement> children;
    parent.GetChildElements(children);
    return children;
}

// Gives each layer its own filter frequency, 100 + layer, so values read from the wrong layer are
// caught. Layer 1 is selected as the user's layer, and the module's filter range is fetched before
// the traffic is cleared.
class PresetDocumentTest : public EmulatorProteusTest {
protected:
    void SetUp() override {
        EmulatorProteusTest::SetUp();
        AddModule(emulator::ArpModuleProfile());
        Connect();
        ASSERT_TRUE(proteus->IsUsable());
        WithModule([](VirtualModule& module) {
            PresetData& edit = module.Model().EditBuffer();
            for (int layer = 0; layer < 4; ++layer) {
                edit.Set(LAYER_FILT_FREQ, layer, 100 + layer);
            }
            edit.Set(LAYER_INSTRUMENT, kInstrumentLayer, 12);
            edit.Set(LAYER_INST_ROM_ID, kInstrumentLayer, 3);
        });
        SelectLayer(1);
        // The range the module gives, as the configuration cache would.
        ASSERT_TRUE(
            proteus->ParameterRequestWithMinMaxNoCache(proteus->FindParameter(LAYER_FILT_FREQ)));
        Settle();
        port->Traffic().Clear();
    }

    // Adapts a void action to port->WithModule, which returns what its callback returns.
    void WithModule(const std::function<void(VirtualModule&)>& action) {
        port->WithModule(0, [&](VirtualModule& module) {
            action(module);
            return 0;
        });
    }
    int LayerValue(int number, int layer) {
        return port->WithModule(0, [&](VirtualModule& module) {
            return module.Model().EditBuffer().Get(number, layer);
        });
    }
    // Changes the object's value and then sends it; ASSERT here ends only this helper, not the
    // calling test.
    void SelectLayer(int layer) {
        Parameter& select = proteus->FindParameter(LAYER_SELECT);
        select.ChangeValue(layer);
        ASSERT_TRUE(proteus->ParameterEdit(select));
    }
    // The parameters edited on the module since the traffic was cleared, in order.
    std::vector<ParameterPair> Edits() {
        // Settles first, so edits still in flight are included.
        Settle();
        std::vector<ParameterPair> edits;
        for (const auto& bytes : port->Traffic().Received()) {
            // Only messages longer than five bytes whose second byte and command byte match a
            // parameter-value edit are decoded. One message can carry several pairs, and they are
            // appended in order.
            if (bytes.size() > 5 && bytes[1] == 0x18 &&
                bytes[5] == ProteusCommand::kParameterValue) {
                const auto pairs = DecodeParameterEdits(bytes);
                edits.insert(edits.end(), pairs->begin(), pairs->end());
            }
        }
        return edits;
    }
    // LAYER_SELECT values in the order sent. A full pass over the layers gives 0, 1, 2, 3 and then
    // 1 again for the user's layer.
    std::vector<int> LayerSelections() {
        std::vector<int> layers;
        for (const ParameterPair& edit : Edits()) {
            if (edit.id == LAYER_SELECT) {
                layers.push_back(edit.value);
            }
        }
        return layers;
    }
    // Numbers of every edit except the layer selections; each call settles and decodes the traffic
    // again.
    std::vector<int> OtherEdits() {
        std::vector<int> numbers;
        for (const ParameterPair& edit : Edits()) {
            if (edit.id != LAYER_SELECT) {
                numbers.push_back(edit.id);
            }
        }
        return numbers;
    }
    // Text of the latest message box, or an empty string when none was shown.
    std::string LastMessage() {
        const auto shown = messages.Shown();
        return shown.empty() ? std::string() : shown.back().text;
    }
    std::filesystem::path Path(const char* name) const { return folder.Path() / name; }
    // The description carries surrounding spaces and a newline, which are trimmed to "A warm pad"
    // in the saved tooltip.
    bool SaveDocument(const std::filesystem::path& path) {
        return proteus->PresetDocuments().SavePresetDocument(path, {"Warm:Pad", "  A warm pad \n"});
    }

    ScratchFolder folder;
};

TEST_F(PresetDocumentTest, SavedDocumentHoldsEveryValueInItsLayout) {
    ASSERT_TRUE(SaveDocument(Path("saved.xml")));
    // Saving reads every layer, selecting each in turn and then the user's layer 1 again, and
    // sends no other edit.
    EXPECT_EQ(LayerSelections(), (std::vector<int>{0, 1, 2, 3, 1}));
    EXPECT_EQ(proteus->FindParameter(LAYER_SELECT).value, 1);
    EXPECT_TRUE(OtherEdits().empty());

    XMLDocument document;
    ASSERT_TRUE(document.Create());
    ASSERT_TRUE(document.Load(Path("saved.xml")));
    const XMLElement root = document.GetDocumentElement();
    EXPECT_EQ(root.GetNodeName(), "ProteusSettings");
    const auto sections = Children(root);
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].GetNodeName(), "PRESET");
    EXPECT_EQ(sections[1].GetNodeName(), "PRESETARP");
    // PRESET holds 105 preset-level elements, then the four LAYER elements with IDs 0 to 3 (156
    // elements each), then TOOLTIP last.
    EXPECT_EQ(Children(sections[1]).size(), 18u);

    const auto presetChildren = Children(sections[0]);
    ASSERT_EQ(presetChildren.size(), 105u + 4u + 1u);
    for (std::size_t i = 0; i < 105; ++i) {
        EXPECT_NE(presetChildren[i].GetNodeName(), "LAYER");
    }
    for (int layer = 0; layer < 4; ++layer) {
        SCOPED_TRACE(layer);
        const XMLElement element = presetChildren[105 + static_cast<std::size_t>(layer)];
        EXPECT_EQ(element.GetNodeName(), "LAYER");
        EXPECT_EQ(element.GetAttributeInt("ID"), layer);
        EXPECT_EQ(Children(element).size(), 156u);
        EXPECT_EQ(FindChildElement(element, "LAYER_FILT_FREQ").GetAttributeInt("VALUE"),
                  100 + layer);
    }
    const XMLElement tooltip = presetChildren.back();
    EXPECT_EQ(tooltip.GetNodeName(), "TOOLTIP");
    EXPECT_EQ(tooltip.GetNodeText(), "A warm pad");

    // Only the instrument element carries SIMM_ID, taken from the layer's rom id; LAYER_VOLUME has
    // none.
    const XMLElement instrumentLayer = FindChildElementById(sections[0], "LAYER", "2");
    const XMLElement instrument = FindChildElement(instrumentLayer, "LAYER_INSTRUMENT");
    EXPECT_EQ(instrument.GetAttribute("VALUE"), "12");
    EXPECT_EQ(instrument.GetAttribute("SIMM_ID"), "3");
    EXPECT_FALSE(FindChildElement(instrumentLayer, "LAYER_VOLUME").HasAttribute("SIMM_ID"));
}

// One small change to a saved document per row, and what loading it does on the module.
struct LoadCase {
    const char* name;
    std::function<void(XMLElement& preset)> change;
    bool succeeds;
    std::vector<std::string> told;  // the parameters given to the listener
    std::vector<int> edited;        // the numbers edited on the module besides LAYER_SELECT
    std::string description;
    std::function<void(VirtualModule&)> afterSave;
    std::function<void(VirtualModule&)> check;
};

XMLElement Layer(XMLElement& preset, const char* id) {
    return FindChildElementById(preset, "LAYER", id);
}

class PresetDocumentLoadTest : public PresetDocumentTest,
                               public ::testing::WithParamInterface<LoadCase> {};

// Saves, applies the row's change, writes changed.xml, optionally alters the module, then clears
// the traffic so only the load's edits are counted.
TEST_P(PresetDocumentLoadTest, SendsWhatDiffersFromTheModule) {
    const LoadCase& c = GetParam();
    ASSERT_TRUE(SaveDocument(Path("saved.xml")));
    XMLDocument document;
    ASSERT_TRUE(document.Create());
    ASSERT_TRUE(document.Load(Path("saved.xml")));
    XMLElement preset = FindChildElement(document.GetDocumentElement(), "PRESET");
    if (c.change) {
        c.change(preset);
    }
    ASSERT_TRUE(document.Save(Path("changed.xml")));
    if (c.afterSave) {
        WithModule(c.afterSave);
    }
    Settle();
    port->Traffic().Clear();

    SendingListener listener(*proteus);
    // The properties start with an old comment, so a load that succeeds visibly replaces it, even
    // with an empty string.
    OleProps properties{"kept", "old description"};
    EXPECT_EQ(
        proteus->PresetDocuments().LoadPresetDocument(&listener, Path("changed.xml"), properties),
        c.succeeds);
    EXPECT_EQ(listener.told, c.told);
    EXPECT_EQ(OtherEdits(), c.edited);
    if (c.succeeds) {
        EXPECT_EQ(LayerSelections(), (std::vector<int>{0, 1, 2, 3, 1}));
        EXPECT_EQ(properties.comment, c.description);
        EXPECT_TRUE(messages.Shown().empty());
    } else {
        // The layers were refused before any was selected.
        EXPECT_TRUE(LayerSelections().empty());
        EXPECT_EQ(LastMessage(), "Failed to get LAYERS in PRESET document");
    }
    // Whether the load succeeds or fails, the user's layer is still the one selected.
    EXPECT_EQ(proteus->FindParameter(LAYER_SELECT).value, 1);
    if (c.check) {
        WithModule(c.check);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, PresetDocumentLoadTest,
    ::testing::Values(
        LoadCase{"Unchanged", nullptr, true, {}, {}, "A warm pad", nullptr, nullptr},
        LoadCase{
            "OneValueChanged",
            [](XMLElement& preset) {
                // Only layer 1 differs from the module, so only that layer's frequency is edited
                // and layer 0 keeps 100.
                FindChildElement(Layer(preset, "1"), "LAYER_FILT_FREQ").SetAttribute("VALUE", 55);
            },
            true,
            {"LAYER_FILT_FREQ"},
            {LAYER_FILT_FREQ},
            "A warm pad",
            nullptr,
            [](VirtualModule& module) {
                EXPECT_EQ(module.Model().EditBuffer().Get(LAYER_FILT_FREQ, 1), 55);
                EXPECT_EQ(module.Model().EditBuffer().Get(LAYER_FILT_FREQ, 0), 100);
            }},
        LoadCase{
            "OnlyTheRomChanged",
            [](XMLElement& preset) {
                // The listener is told once, of the instrument, but two edits go out: the rom id
                // first, then the unchanged instrument number 12.
                FindChildElement(Layer(preset, "2"), "LAYER_INSTRUMENT").SetAttribute("SIMM_ID", 9);
            },
            true,
            {"LAYER_INSTRUMENT"},
            {LAYER_INST_ROM_ID, LAYER_INSTRUMENT},
            "A warm pad",
            nullptr,
            [](VirtualModule& module) {
                EXPECT_EQ(module.Model().EditBuffer().Get(LAYER_INST_ROM_ID, 2), 9);
                EXPECT_EQ(module.Model().EditBuffer().Get(LAYER_INSTRUMENT, 2), 12);
            }},
        // A hand-edited or damaged file: what no control lets the user choose stays off the
        // wire, and the rest of the document loads.
        LoadCase{
            "ValueAboveItsRange",
            [](XMLElement& preset) {
                // The out-of-range 30000 on layer 1 is dropped and the module keeps 101, while the
                // valid 60 on layer 0 is still sent.
                FindChildElement(Layer(preset, "1"), "LAYER_FILT_FREQ")
                    .SetAttribute("VALUE", 30000);
                FindChildElement(Layer(preset, "0"), "LAYER_FILT_FREQ").SetAttribute("VALUE", 60);
            },
            true,
            {"LAYER_FILT_FREQ"},
            {LAYER_FILT_FREQ},
            "A warm pad",
            nullptr,
            [](VirtualModule& module) {
                EXPECT_EQ(module.Model().EditBuffer().Get(LAYER_FILT_FREQ, 0), 60);
                EXPECT_EQ(module.Model().EditBuffer().Get(LAYER_FILT_FREQ, 1), 101);
            }},
        LoadCase{"RomIdAboveWhatAnEditCarries",
                 [](XMLElement& preset) {
                     // Such a rom id is neither told nor sent, and the module keeps rom id 3.
                     FindChildElement(Layer(preset, "2"), "LAYER_INSTRUMENT")
                         .SetAttribute("SIMM_ID", 20000);
                 },
                 true,
                 {},
                 {},
                 "A warm pad",
                 nullptr,
                 [](VirtualModule& module) {
                     EXPECT_EQ(module.Model().EditBuffer().Get(LAYER_INST_ROM_ID, 2), 3);
                 }},
        LoadCase{"NegativeRomId",
                 [](XMLElement& preset) {
                     FindChildElement(Layer(preset, "2"), "LAYER_INSTRUMENT")
                         .SetAttribute("SIMM_ID", -5);
                 },
                 true,
                 {},
                 {},
                 "A warm pad",
                 nullptr,
                 [](VirtualModule& module) {
                     EXPECT_EQ(module.Model().EditBuffer().Get(LAYER_INST_ROM_ID, 2), 3);
                 }},
        LoadCase{"ThreeLayers",
                 [](XMLElement& preset) {
                     // Preset-level values are sent before the layers are checked, so the FX
                     // algorithm edit goes out even though the load then fails on the missing
                     // layer.
                     FindChildElement(preset, "PRESET_FX_A_ALGORITHM").SetAttribute("VALUE", 7);
                     Layer(preset, "3").RemoveFromParent();
                 },
                 false,
                 {"PRESET_FX_A_ALGORITHM"},
                 {PRESET_FX_A_ALGORITHM},
                 "",
                 nullptr,
                 nullptr},
        LoadCase{"DuplicateIds",
                 [](XMLElement& preset) { Layer(preset, "3").SetAttribute("ID", 1); },
                 false,
                 {},
                 {},
                 "",
                 nullptr,
                 nullptr},
        LoadCase{"IdSeven",
                 [](XMLElement& preset) { Layer(preset, "3").SetAttribute("ID", 7); },
                 false,
                 {},
                 {},
                 "",
                 nullptr,
                 nullptr},
        LoadCase{"NoTooltip",
                 [](XMLElement& preset) { FindChildElement(preset, "TOOLTIP").RemoveFromParent(); },
                 true,
                 {},
                 {},
                 "",
                 nullptr,
                 nullptr},
        LoadCase{
            "MissingElement",
            [](XMLElement& preset) {
                FindChildElement(Layer(preset, "0"), "LAYER_FILT_Q").RemoveFromParent();
            },
            true,
            {},
            {},
            "A warm pad",
            [](VirtualModule& module) { module.Model().EditBuffer().Set(LAYER_FILT_Q, 0, 50); },
            [](VirtualModule& module) {
                EXPECT_EQ(module.Model().EditBuffer().Get(LAYER_FILT_Q, 0), 50);
            }}),
    [](const ::testing::TestParamInfo<LoadCase>& row) { return row.param.name; });

TEST_F(PresetDocumentTest, FilesThatAreNoPresetDocumentAreRefused) {
    std::ofstream(Path("other.xml")) << "<?xml version='1.0' ?><ProteusConfig/>";
    std::ofstream(Path("broken.xml")) << "<ProteusSettings><PRESET>";
    // A missing file and malformed XML both fail to load. A well-formed document with another root
    // fails only when PRESET is looked up.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"missing.xml", "Failed to load PRESET document"},
        {"broken.xml", "Failed to load PRESET document"},
        {"other.xml", "Failed to select PRESET element in PRESET document"},
    };
    for (const auto& [file, text] : cases) {
        SCOPED_TRACE(file);
        SendingListener listener(*proteus);
        OleProps properties;
        EXPECT_FALSE(
            proteus->PresetDocuments().LoadPresetDocument(&listener, Path(file), properties));
        // rfind at position 0 checks that the message starts with the expected text.
        EXPECT_EQ(LastMessage().rfind(text, 0), 0u) << LastMessage();
        EXPECT_TRUE(listener.told.empty());
    }
    EXPECT_TRUE(Edits().empty());
}

TEST_F(PresetDocumentTest, ModuleLostDuringTheSaveLeavesTheFileAsItWas) {
    std::ofstream(Path("kept.xml")) << "an earlier preset";
    // The link goes as the layers are read.
    SysExBytes reply = ParameterValueReplyPrefix(kDevice);
    // Builds the reply prefix for the frequency parameter; the fault plan cuts the link when it
    // sees it.
    const auto number = EncodeValue14(LAYER_FILT_FREQ);
    reply.insert(reply.end(), number.begin(), number.end());
    port->WithFaults([&reply](FaultPlan& faults) { faults.DisconnectAfter(1, reply); });
    EXPECT_FALSE(SaveDocument(Path("kept.xml")));
    // The failed save leaves the file that was already there byte for byte.
    EXPECT_EQ(ReadText(Path("kept.xml")), "an earlier preset");
    EXPECT_EQ(LastMessage().rfind("Failed to save PRESET document", 0), 0u) << LastMessage();
}

// The module answers no edit: a layer selection lost on the way is seen only by reading the
// selector back, and until it is, the module goes on answering for the layer before.
TEST_F(PresetDocumentTest, ALostLayerSelectionIsSentAgainBeforeTheLayerIsRead) {
    struct Row {
        int lost;  // edits selecting the third layer (2) lost on the way in
        bool saved;
    };
    // One lost selection is sent again and the save succeeds. Losing it kSelectTries times makes
    // the save fail.
    for (const Row row : {Row{1, true}, Row{ModuleLink::kSelectTries, false}}) {
        SCOPED_TRACE(row.lost);
        port->WithFaults([&row](FaultPlan& faults) {
            faults.Clear();
            SysExBytes selectThird = *BuildParameterEdit(kDevice, LAYER_SELECT, 2);
            // The final byte is dropped, so the prefix matches the layer-3 selection edit whatever
            // ends it.
            selectThird.pop_back();
            faults.AddIncomingFault({.prefix = selectThird, .count = row.lost});
        });
        // Removed so that the failing row cannot see a file left by the row before.
        std::filesystem::remove(Path("lost.xml"));
        EXPECT_EQ(SaveDocument(Path("lost.xml")), row.saved);
        if (!row.saved) {
            EXPECT_FALSE(std::filesystem::exists(Path("lost.xml")));
            EXPECT_EQ(LastMessage().rfind(
                          "Failed to select layer 3 on the module for the PRESET document", 0),
                      0u)
                << LastMessage();
            continue;
        }
        XMLDocument document;
        ASSERT_TRUE(document.Create());
        ASSERT_TRUE(document.Load(Path("lost.xml")));
        const XMLElement preset = FindChildElement(document.GetDocumentElement(), "PRESET");
        for (int layer = 0; layer < 4; ++layer) {
            const XMLElement element =
                FindChildElementById(preset, "LAYER", std::to_string(layer).c_str());
            // Each layer holds its own value 100 + layer, so no layer was read while the module
            // still answered for the one before.
            EXPECT_EQ(FindChildElement(element, "LAYER_FILT_FREQ").GetAttributeInt("VALUE"),
                      100 + layer)
                << "layer " << layer;
        }
    }
    // The user's layer is selected again afterwards, either way.
    EXPECT_EQ(proteus->FindParameter(LAYER_SELECT).value, 1);
    EXPECT_EQ(port->WithModule(
                  0, [](VirtualModule& module) { return module.Model().Read(LAYER_SELECT); }),
              1);
}

TEST_F(PresetDocumentTest, SavedFileCarriesTitleAndDescription) {
    {
        // Probes whether user attributes can be stored here before anything else is tested.
        std::ofstream(Path("probe")) << "x";
        UniqueFd probe(::open(Path("probe").c_str(), O_RDONLY | O_CLOEXEC));
        if (!WriteOleProps(probe.Get(), {"t", "c"})) {
            GTEST_SKIP() << "the file system keeps no user attributes";
        }
    }
    // The title's surrounding spaces and the description's newline are trimmed when written.
    ASSERT_TRUE(proteus->PresetDocuments().SavePresetDocument(Path("titled.xml"),
                                                              {"  Warm:Pad ", "A warm pad\n"}));
    UniqueFd fd(::open(Path("titled.xml").c_str(), O_RDONLY | O_CLOEXEC));
    const OleProps read = ReadOleProps(fd.Get());
    EXPECT_EQ(read.title, "Warm:Pad");
    EXPECT_EQ(read.comment, "A warm pad");

    // Loading gives the description back, trimmed, with the title left as the caller had it.
    OleProps loaded{"caller's", ""};
    // Loading also works with no listener.
    ASSERT_TRUE(proteus->PresetDocuments().LoadPresetDocument(nullptr, Path("titled.xml"), loaded));
    EXPECT_EQ(loaded.comment, "A warm pad");
    EXPECT_EQ(loaded.title, "caller's");
}

// A module profile without arps. The document is saved and loaded again unchanged, so nothing
// differs and the listener must never be told.
TEST_F(EmulatorProteusTest, ModuleWithoutArpsLoadsAnUnchangedDocumentWithoutEdits) {
    AddModule(emulator::RackModuleProfile());
    Connect();
    ASSERT_TRUE(proteus->IsUsable());
    ScratchFolder folder;
    const auto path = folder.Path() / "rack.xml";
    ASSERT_TRUE(proteus->PresetDocuments().SavePresetDocument(path, {}));
    Settle();
    port->Traffic().Clear();
    SendingListener listener(*proteus);
    OleProps properties;
    ASSERT_TRUE(proteus->PresetDocuments().LoadPresetDocument(&listener, path, properties));
    EXPECT_TRUE(listener.told.empty());
    // Nothing is edited but the layer selection, and the arp values are asked of no module
    // that has none.
    Settle();
    for (const auto& bytes : port->Traffic().Received()) {
        for (const ParameterPair& edit :
             DecodeParameterEdits(bytes).value_or(std::vector<ParameterPair>{})) {
            EXPECT_EQ(edit.id, LAYER_SELECT);
        }
        // Messages that are not requests decode to 0, and the check only rejects numbers inside
        // the arp range.
        const int asked = DecodeParameterRequest(bytes).value_or(0);
        EXPECT_FALSE(asked >= PRESET_ARP_STATUS && asked <= PRESET_ARP_POSTDELAY) << asked;
    }
}

}  // namespace
}  // namespace tonarch
