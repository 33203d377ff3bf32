// Preset documents over a fake link: a document written from the module's edit buffer loads
// back, and loading tells which values the module no longer holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "FakeModuleLink.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "module/files/PresetDocuments.h"
#include "module/files/PresetLoadListener.h"
#include "module/link/ObjectNumbers.h"
#include "platform/UserMessages.h"
#include "protocol/ProteusReplies.h"
#include "support/ScratchFolder.h"
#include "xml/XMLChildElements.h"
#include "xml/XMLDocument.h"

namespace tonarch {
namespace preset_documents_on_link_test {

// The numbers of the values it was told about, with the layer selected on the module then.
class DifferingValues : public PresetLoadListener {
public:
    // Keeps a reference to the link, so the link must outlive the listener; each report reads the
    // link's edits at the moment the loader calls it.
    explicit DifferingValues(const FakeModuleLink& link) : link_(link) {}
    void OnLoadedValueDiffers(Parameter& parameter) override {
        const auto& edits = link_.edits;
        // The layer is the value of the last edit the link sent, which these tests expect to be a
        // layer selection; with no edit yet it is 0.
        const std::int32_t layer = edits.empty() ? 0 : edits.back().second;
        // Numbers from LAYER_INSTRUMENT up are paired with that layer and lower ones with -1, so
        // PRESET_CTRL_A is recorded as {PRESET_CTRL_A, -1} and LAYER_VOLUME reported while layer 2
        // is selected as {LAYER_VOLUME, 2}.
        told.push_back({parameter.number, parameter.number >= LAYER_INSTRUMENT ? layer : -1});
    }

    // Pairs in the order the loader reported them; the tests compare the whole list, so order
    // matters.
    std::vector<std::pair<std::int32_t, std::int32_t>> told;

private:
    const FakeModuleLink& link_;
};

class PresetDocumentsOnLinkTest : public ::testing::Test {
protected:
    // Routes user messages to the scripted boxes so tests can read what was shown; the destructor
    // clears the hook so nothing reaches this fixture's boxes once it is gone.
    PresetDocumentsOnLinkTest() { SetUserMessages(&boxes); }
    ~PresetDocumentsOnLinkTest() override { SetUserMessages(nullptr); }

    std::filesystem::path Document() const { return scratch.Path() / "pad.xml"; }

    ScriptedUserMessages boxes;
    ScratchFolder scratch;
    LinkedParts parts;
    // Declared after parts, so parts is constructed first and its link and data exist when the
    // documents object receives them.
    PresetDocuments documents{parts.link, parts.data};
};

TEST_F(PresetDocumentsOnLinkTest, LoadingTellsOfEachValueTheModuleNoLongerHoldsAndKeepsTheComment) {
    emulator::PresetData& editBuffer = parts.Model().EditBuffer();
    editBuffer.Set(PRESET_CTRL_A, 0, 77);
    editBuffer.Set(LAYER_VOLUME, 2, 3);
    ASSERT_TRUE(documents.SavePresetDocument(Document(), {"Pad", "A warm pad"}));
    // The user's layer is selected again after the layers were read.
    ASSERT_FALSE(parts.link.edits.empty());
    EXPECT_EQ(parts.link.edits.back(), std::make_pair(std::int32_t{LAYER_SELECT}, 0));

    // Changing both values on the module after the save makes each differ from the file, so
    // loading must report both.
    editBuffer.Set(PRESET_CTRL_A, 0, 5);
    editBuffer.Set(LAYER_VOLUME, 2, 4);
    DifferingValues listener(parts.link);
    OleProps properties;
    ASSERT_TRUE(documents.LoadPresetDocument(&listener, Document(), properties));
    const std::vector<std::pair<std::int32_t, std::int32_t>> expected = {{PRESET_CTRL_A, -1},
                                                                         {LAYER_VOLUME, 2}};
    EXPECT_EQ(listener.told, expected);
    // Loading takes the document's 77 into the data, not the module's 5.
    EXPECT_EQ(parts.data.FindParameter(PRESET_CTRL_A).value, 77);
    EXPECT_EQ(properties.comment, "A warm pad");
    EXPECT_EQ(parts.link.edits.back(), std::make_pair(std::int32_t{LAYER_SELECT}, 0));
}

TEST_F(PresetDocumentsOnLinkTest, WithoutAModuleNothingIsWrittenOrCompared) {
    // With the link unusable, saving fails before any file is created.
    parts.link.usable = false;
    EXPECT_FALSE(documents.SavePresetDocument(Document(), {}));
    EXPECT_FALSE(std::filesystem::exists(Document()));

    // A document with a ProteusSettings root but no preset, written by hand because saving is
    // impossible here; loading it fails and nothing goes out on the link.
    std::ofstream(Document()) << "<?xml version='1.0' ?><ProteusSettings></ProteusSettings>";
    DifferingValues listener(parts.link);
    OleProps properties;
    EXPECT_FALSE(documents.LoadPresetDocument(&listener, Document(), properties));
    EXPECT_TRUE(parts.link.sent.empty());
}

// The layers are read one after another into the same records: a value of layer 2 the module
// never gives would still hold layer 1's. The file names it as not read instead, the user is
// told, and loading the file leaves that value as the module has it.
TEST_F(PresetDocumentsOnLinkTest,
       AValueNotReadIsNamedInTheFileAndOnScreenNotTakenFromALayerBefore) {
    emulator::PresetData& editBuffer = parts.Model().EditBuffer();
    for (int layer = 0; layer < kLayersPerPreset; ++layer) {
        editBuffer.Set(LAYER_VOLUME, layer, 10 + layer);
    }
    // One retry, and the loses predicate drops the retry's reply too, so layer 2's volume is never
    // read.
    parts.link.engine.SetRetries(1);
    parts.link.loses = [this](std::span<const std::uint8_t> message) {
        const auto pair = DecodeParameterValueReply(message);
        const auto& edits = parts.link.edits;
        const bool layerTwoSelected =
            !edits.empty() && edits.back() == std::make_pair(std::int32_t{LAYER_SELECT}, 2);
        return pair && pair->id == LAYER_VOLUME && layerTwoSelected;
    };
    ASSERT_TRUE(documents.SavePresetDocument(Document(), {"Pad", ""}));
    parts.link.loses = nullptr;

    XMLDocument document;
    ASSERT_TRUE(document.Create());
    ASSERT_TRUE(document.Load(Document()));
    const XMLElement preset = FindChildElement(document.GetDocumentElement(), kPresetElement);
    // Layer ids are zero-based: layer "1" holds 10 + 1 = 11, while layer "2" has no value element,
    // only the not-read marker naming it.
    const XMLElement layerOne = FindChildElementById(preset, kLayerElement, "1");
    const XMLElement layerTwo = FindChildElementById(preset, kLayerElement, "2");
    EXPECT_EQ(FindChildElement(layerOne, "LAYER_VOLUME").GetAttributeInt("VALUE"), 11);
    EXPECT_TRUE(FindChildElement(layerTwo, "LAYER_VOLUME").IsEmpty());
    EXPECT_EQ(FindChildElement(layerTwo, kNotReadElement).GetAttribute(kNotReadNameAttribute),
              "LAYER_VOLUME");
    EXPECT_TRUE(FindChildElement(layerOne, kNotReadElement).IsEmpty());
    const auto shown = boxes.Shown();
    ASSERT_EQ(shown.size(), 1u);
    // The message counts layers from one, so the layer with id 2 is shown as layer 3.
    EXPECT_NE(shown[0].text.find("1 of its values: LAYER_VOLUME (layer 3)"), std::string::npos)
        << shown[0].text;

    // The module's layer 2 now differs from what was saved, but the file holds no value for it and
    // the other values still match, so nothing is reported.
    editBuffer.Set(LAYER_VOLUME, 2, 4);
    DifferingValues listener(parts.link);
    OleProps properties;
    ASSERT_TRUE(documents.LoadPresetDocument(&listener, Document(), properties));
    EXPECT_TRUE(listener.told.empty());
}

TEST_F(PresetDocumentsOnLinkTest, ADocumentWithoutAPresetLoadsNothing) {
    std::ofstream(Document()) << "<?xml version='1.0' ?><ProteusSettings></ProteusSettings>";
    const std::int32_t before = parts.data.FindParameter(PRESET_CTRL_A).value;
    OleProps properties;
    // A null listener is passed; the call fails and the preset value keeps what it had before.
    EXPECT_FALSE(documents.LoadPresetDocument(nullptr, Document(), properties));
    EXPECT_EQ(parts.data.FindParameter(PRESET_CTRL_A).value, before);
}

}  // namespace preset_documents_on_link_test
}  // namespace tonarch
