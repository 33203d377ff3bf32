// "Edit Mappings" and "Edit Names" from the Options dialog through the tree editors: the user's
// edit in the tree reaches the stored documents at OK, Cancel leaves them, and every window is
// told to read its names again; against the virtual module, a fixed name typed in the tree names
// its preset once the cache is built again.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/FakeListener.h"
#include "emulator/model/ModuleProfile.h"
#include "module/EmulatorProteusFixture.h"
#include "platform/UserMessages.h"
#include "platform/text/Format.h"
#include "resources/GlobalResources.h"
#include "services/GlobalConfigurations.h"
#include "windows/mappings/TreeDialogs.h"
#include "windows/options/OptionsPresenter.h"
#include "xml/XMLChildElements.h"

namespace tonarch {
namespace {

// The user in the tree's window: selects the item at a path, types a value, OK or Cancel.
class TypingTreeView : public TreeDialogView {
public:
    // Takes the labels to follow from the roots, the value to type at the end of the path, and the
    // answer Run will give.
    TypingTreeView(std::vector<std::string> path, std::string value, bool ok)
        : path_(std::move(path)), value_(std::move(value)), ok_(ok) {}
    // Follows path_ label by label. A missing label returns false, as Cancel, without typing.
    // Otherwise it selects the item, types value_ and returns ok_.
    bool Run(DocumentTree& tree, const TreeDialogTexts&) override {
        TreeItem* item = nullptr;
        for (const std::string& label : path_) {
            const auto& children = tree.Tree().ChildrenOf(item);
            const auto found =
                std::find_if(children.begin(), children.end(),
                             [&](const auto& each) { return each->Label() == label; });
            if (found == children.end()) {
                return false;
            }
            item = found->get();
        }
        tree.Tree().Select(item);
        tree.TypeValue(value_);
        return ok_;
    }

private:
    std::vector<std::string> path_;
    std::string value_;
    bool ok_;
};

// Sets the button's record to 1 and passes it to ParameterEdit, as a press in the Options dialog
// would. The tests judge the effect by the stored documents and messages, not by the returned
// value.
bool PressInOptions(OptionsPresenter& dialog, std::int32_t number) {
    Parameter& record = dialog.Record(number);
    record.ChangeValue(1);
    return dialog.ParameterEdit(record);
}

class MappingsThroughOptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Questions go to the scripted answers for the whole test. TearDown clears the pointer, so
        // no later test reaches this fixture's object.
        SetUserMessages(&messages);
        // Stores an empty DEVICE for the current configuration, so the tree offers its default
        // controllers, and a Wave function with values 0 and 1.
        device = GetConfigurations().ConfigurationName();
        XMLDocument start;
        start.Create();
        start.LoadXML("<Mappings><DEVICE/></Mappings>");
        FindChildElement(start.GetDocumentElement(), "DEVICE").SetAttribute("ID", device);
        ASSERT_TRUE(resources.SetMappingsXML(start.GetXML()));
        ASSERT_TRUE(resources.SetNamesXML(
            "<Proteus><FUNCTIONS><FUNCTION ID=\"Wave\"><NAME ID=\"0\">Sine</NAME>"
            "<NAME ID=\"1\">Saw</NAME></FUNCTION></FUNCTIONS></Proteus>"));
    }
    void TearDown() override { SetUserMessages(nullptr); }

    // A reload counts as sent when SETUP_RELOAD_NOTIFIER is among the numbers the owner saw
    // edited.
    bool ReloadWasSent() const {
        const auto numbers = owner.EditedNumbers();
        return std::find(numbers.begin(), numbers.end(), SETUP_RELOAD_NOTIFIER) != numbers.end();
    }

    FakeListener owner;
    ScriptedUserMessages messages;
    GlobalResources resources{GetConfigurations(), GetSettingsStore()};
    std::string device;
};

// With Cancel, the stored DEVICE stays empty, so GetControllerNames fails and no reload is sent.
// With OK, A holds the typed Filter, B keeps its default Presence, and the reload goes out.
TEST_F(MappingsThroughOptionsTest, ARenamedControllerIsStoredAtOkAndNotAtCancel) {
    for (const bool ok : {false, true}) {
        TypingTreeView view({"Controllers", "A"}, "Filter", ok);
        MappingsDlg mappings(view, [] { return MappingContextOf(nullptr); });
        OptionsPresenter dialog(&owner, OptionsValues{},
                                {.resources = &resources, .mappings = &mappings});
        ASSERT_TRUE(dialog.IsItemEnabled(OptionsPresenter::kEditMappings));
        PressInOptions(dialog, OptionsPresenter::kEditMappings);
        std::map<std::string, std::string> names;
        EXPECT_EQ(resources.GetControllerNames(device, names), ok);
        if (ok) {
            EXPECT_EQ(names["A"], "Filter");
            EXPECT_EQ(names["B"], "Presence");
        }
        EXPECT_EQ(ReloadWasSent(), ok);
    }
}

// Only value 1 is typed over; value 0 keeps Sine, and a reload is still sent.
TEST_F(MappingsThroughOptionsTest, ARenamedValueIsStoredAtOk) {
    TypingTreeView view({"Wave", "1"}, "Ramp", true);
    NamesDlg names(view);
    OptionsPresenter dialog(&owner, OptionsValues{}, {.resources = &resources, .names = &names});
    ASSERT_TRUE(dialog.IsItemEnabled(OptionsPresenter::kEditNames));
    PressInOptions(dialog, OptionsPresenter::kEditNames);
    std::map<int, std::string> stored;
    ASSERT_TRUE(resources.GetNames("Wave", stored));
    EXPECT_EQ(stored[1], "Ramp");
    EXPECT_EQ(stored[0], "Sine");
    EXPECT_TRUE(ReloadWasSent());
}

class MappingsThroughOptionsModuleTest : public EmulatorProteusTest {
protected:
    // Connects an emulated module with the TinyArp profile and points it at these resources for
    // names. TearDown detaches it before the base fixture is torn down.
    void SetUp() override {
        EmulatorProteusTest::SetUp();
        AddModule(emulator::TinyArpProfile());
        Connect();
        ASSERT_TRUE(proteus->IsInitialised());
        resources.Init();
        proteus->SetNamesDocument(&resources);
    }
    void TearDown() override {
        proteus->SetNamesDocument(nullptr);
        EmulatorProteusTest::TearDown();
    }

    FakeListener owner;
    GlobalResources resources{GetConfigurations(), GetSettingsStore()};
};

TEST_F(MappingsThroughOptionsModuleTest, AFixedNameTypedInTheTreeNamesItsPresetAfterTheRebuild) {
    // Takes the first ROM whose ID is not 0 and seeds its fixed name 3 as "Old Name" under the
    // current configuration.
    const MappingContext context = MappingContextOf(proteus.get());
    const auto rom = std::find_if(context.roms.begin(), context.roms.end(),
                                  [](const MappingContext::Rom& each) { return each.id != 0; });
    ASSERT_NE(rom, context.roms.end());
    ASSERT_TRUE(resources.SetMappingsXML(
        Format("<Mappings><DEVICE ID='%s'><OBJECT ID='Preset'><SIMM ID='%d' NAME='%s'><NAMES>"
               "<NAME ID='3'>Old Name</NAME></NAMES></SIMM></OBJECT></DEVICE></Mappings>",
               GetConfigurations().ConfigurationName(), rom->id, rom->name)));
    // The path uses the ROM's name as its label, the same name the context gave.
    TypingTreeView view({"Preset", "Simms", rom->name, "Names", "3"}, "My Pad", true);
    MappingsDlg mappings(view, [this] { return MappingContextOf(proteus.get()); });
    OptionsPresenter dialog(
        &owner, OptionsValues{},
        {.module = proteus.get(), .resources = &resources, .mappings = &mappings});
    messages.Answer(kButtonYes);  // build the cache again with the new mappings
    PressInOptions(dialog, OptionsPresenter::kEditMappings);
    // Name 3 of that ROM must now read as the typed value, with no unscripted message shown along
    // the way.
    EXPECT_EQ(proteus->LookupObjectName(kObjectPreset, rom->id, 3), "My Pad");
    EXPECT_FALSE(messages.Unexpected());
}

}  // namespace
}  // namespace tonarch
