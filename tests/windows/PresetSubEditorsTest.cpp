// The preset editor's smaller popups against the virtual module, made as the editor makes them:
// Link Off and what a refused one leaves, a split of the selected layer, the traditional names
// taken when the popups are built, and their edits in the editor's history.
#include <gtest/gtest.h>

#include <algorithm>

#include "catalogue/SimmData.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/ModuleRoot.h"
#include "controls/kinds/ButtonCtrls.h"
#include "controls/kinds/MenuCtrl.h"
#include "controls/kinds/SelectCtrl.h"
#include "controls/kinds/TrackerCtrl.h"
#include "module/EmulatorProteusFixture.h"
#include "protocol/ProteusRequests.h"
#include "services/GlobalConfigurations.h"
#include "windows/links/LinksPopup.h"
#include "windows/mainpanel/WindowlessPopup.h"
#include "windows/patchcords/PatchCordsPopups.h"
#include "windows/preseteditor/EditPopup.h"
#include "windows/splits/SplitsPopup.h"
#include "windows/subeditors/SubEditors.h"

namespace tonarch {
namespace {

// Listener handed to every Open call in this file; returning true from OnPopupClosing lets each
// popup close whenever it is asked to.
struct SubEditorHolder : PopupListener {
    bool OnPopupClosing() override { return true; }
};

// ROM id and preset number that LinkTwoPlays selects for link 2; later checks compare the module's
// LINK_2_PRESET and the client record's romId against them.
constexpr std::int32_t kSubCoreRom = 3;
constexpr std::int32_t kLinkedPreset = 5;

class PresetSubEditorsTest : public EmulatorProteusTest {
protected:
    // Releases the editor before the root it was built from, and both before the fixture's own
    // teardown runs.
    void TearDown() override {
        editor.reset();
        root.reset();
        EmulatorProteusTest::TearDown();
    }

    // Builds the editor as the application would: every owned popup comes from the factory below,
    // wrapped in a WindowlessPopup so its logic runs with no real window, and then the editor is
    // refreshed, opened and settled.
    void OpenEditor() {
        ConnectArpModuleWithoutCache();
        // A failed ASSERT inside the connect helper only returns from that helper, so the fatal
        // failure is checked here before a root and editor are built on a missing connection.
        ASSERT_FALSE(HasFatalFailure());
        root = std::make_unique<ModuleRoot>(*proteus);
        editor = std::make_unique<EditPopup>(*root, *proteus);
        editor->Initialise();
        editor->InitialiseWindow([this](const std::string& name) -> std::unique_ptr<PanelPopup> {
            std::unique_ptr<PopupBase> popup = MakeSubEditor(name, *editor, *proteus);
            // MakeSubEditor returns null for a name it has no sub-editor for; such a name gets a
            // plain Popup owned by the editor, so OwnedPopup still finds a window for it.
            if (popup == nullptr) {
                popup = std::make_unique<Popup>(name, false, editor.get());
            }
            return std::make_unique<WindowlessPopup>(std::move(popup));
        });
        editor->Refresh();
        editor->Open(&holder, "");
        Settle();
    }

    // Finds the owned popup by name and casts its logic to the expected type. A dynamic_cast on a
    // reference throws std::bad_cast if the type differs. The popup is then opened under
    // popupHolder and settled before it is returned.
    template <typename Window>
    Window& Open(const char* name) {
        auto& popup = dynamic_cast<Window&>(editor->OwnedPopup(name)->Logic());
        popup.Open(&popupHolder, "");
        Settle();
        return popup;
    }

    // Reads a parameter straight from the virtual module's edit buffer, layer 0 unless told
    // otherwise, so the checks see what the module holds rather than what a control shows.
    int Module(int number, int layer = 0) {
        return port->WithModule(0, [number, layer](emulator::VirtualModule& module) {
            return module.Model().EditBuffer().Get(number, layer);
        });
    }
    // Settles first so that messages still in flight are counted. It then keeps only received
    // messages whose second byte is 0x18 and whose sixth byte is 0x01, the shape of both edits
    // expected by the Link Off test.
    std::vector<SysExBytes> EditsReceived() {
        Settle();
        std::vector<SysExBytes> edits;
        for (const auto& bytes : port->Traffic().Received()) {
            if (bytes.size() > 5 && bytes[1] == 0x18 && bytes[5] == 0x01) {
                edits.push_back(bytes);
            }
        }
        return edits;
    }
    // Link 2 plays a preset of the core ROM.
    void LinkTwoPlays(LinksPopup& links) {
        // Item 1062 is link 2's preset selector and 1070 its Off button, as the checks in this
        // file use them; the Off button must be enabled once the link plays a preset.
        ASSERT_TRUE(links.Made(1062).selector->OnSelect(kObjectPreset, kSubCoreRom, kLinkedPreset));
        Settle();
        ASSERT_EQ(Module(LINK_2_PRESET), kLinkedPreset);
        ASSERT_TRUE(links.Control(1070)->IsEnabledSelf());
    }

    SubEditorHolder holder;
    SubEditorHolder popupHolder;
    std::unique_ptr<ModuleRoot> root;
    std::unique_ptr<EditPopup> editor;
};

TEST_F(PresetSubEditorsTest, LinkOffSendsNoPresetThroughTheEditorsHistory) {
    OpenEditor();
    LinksPopup& links = Open<LinksPopup>(LinksPopup::kName);
    LinkTwoPlays(links);
    // Emptying the history and refreshing the state means any Undo or Apply enabled afterwards
    // comes from the Off click alone; clearing the traffic means EditsReceived sees only the
    // click's messages.
    editor->History().EmptyHistory();
    editor->UpdateState();
    port->Traffic().Clear();

    links.Made(1070).button->Click();
    // The link's ROM id first, then no preset (-1 as 7F 7F).
    const std::vector<SysExBytes> expected{
        {0xF0, 0x18, 0x0F, kDevice, 0x55, 0x01, 0x02, 0x14, 0x0A, 0x00, 0x00, 0xF7},
        {0xF0, 0x18, 0x0F, kDevice, 0x55, 0x01, 0x02, 0x0A, 0x0A, 0x7F, 0x7F, 0xF7}};
    EXPECT_EQ(EditsReceived(), expected);
    EXPECT_EQ(Module(LINK_2_PRESET), -1);
    EXPECT_TRUE(editor->Control(edit_item::kUndo)->IsEnabledSelf());
    EXPECT_TRUE(editor->Control(edit_item::kApply)->IsEnabledSelf());
    EXPECT_FALSE(links.Control(1070)->IsEnabledSelf());
    EXPECT_EQ(links.Control(1062)->Caption(), "P&reset: Off");
    // Link 1's Off button follows link 1's own preset: it is enabled exactly when that link plays
    // one, whatever link 2 does.
    EXPECT_TRUE(links.Control(1069)->IsEnabledSelf() ==
                (proteus->FindParameter(LINK_1_PRESET).value != -1));
    // A link that is Off offers only its preset selector.
    const int linkTwoSettings[] = {1064, 1063, 1065, 1068, 1066, 1093, 1094, 1095};
    EXPECT_TRUE(links.Control(1062)->IsEnabledSelf());
    for (const int item : linkTwoSettings) {
        EXPECT_FALSE(links.Control(item)->IsEnabledSelf()) << item;
    }

    // Undo in the editor gives the link its preset back, and the button with it.
    editor->Made(edit_item::kUndo).button->Click();
    Settle();
    EXPECT_EQ(Module(LINK_2_PRESET), kLinkedPreset);
    EXPECT_TRUE(links.Control(1070)->IsEnabledSelf());
    for (const int item : linkTwoSettings) {
        EXPECT_TRUE(links.Control(item)->IsEnabledSelf()) << item;
    }
}

// Each popup's title says what it edits: the selected layer of the preset, or the preset.
TEST_F(PresetSubEditorsTest, TheTitleNamesTheLayerAndThePresetEdited) {
    OpenEditor();
    std::string name = port->WithModule(
        0, [](emulator::VirtualModule& module) { return module.Model().EditBuffer().Name(); });
    // Trims trailing spaces from the module's name, so a padded "Gtr:Wide Guitar   " becomes
    // "Gtr:Wide Guitar" and can be matched inside the titles.
    name.erase(name.find_last_not_of(' ') + 1);
    // The virtual module's ROM presets carry a category: "Gtr:Wide Guitar".
    ASSERT_EQ(name.find(':'), 3u) << name;
    struct Case {
        const char* popup;
        int layer;
        std::string title;
    };
    // Layer titles count from one, so committing layer index 1 gives "Layer 2" and index 3 gives
    // "Layer 4"; the links and preset cords titles ignore the layer committed.
    const Case cases[] = {
        {SplitsPopup::kName, 1, "Layer Splits: Layer 2 of " + name},
        {SplitsPopup::kName, 3, "Layer Splits: Layer 4 of " + name},
        {LayerPatchCordsPopup::kName, 0, "Layer Patch Cords: Layer 1 of " + name},
        {LinksPopup::kName, 2, "Preset Links: " + name},
        {PresetPatchCordsPopup::kName, 2, "Preset Patch Cords: " + name},
    };
    for (const Case& c : cases) {
        // The layer is committed before each popup opens, so each title reflects the layer
        // selected when that popup opened.
        ASSERT_TRUE(editor->Control(edit_item::kLayer)->Commit(c.layer));
        Settle();
        auto& popup = dynamic_cast<SubEditorPopup&>(editor->OwnedPopup(c.popup)->Logic());
        popup.Open(&popupHolder, "");
        Settle();
        EXPECT_EQ(popup.Title(), c.title);
    }
}

TEST_F(PresetSubEditorsTest, ARefusedLinkOffLeavesTheSelectorOnThePresetTheModuleKeeps) {
    OpenEditor();
    LinksPopup& links = Open<LinksPopup>(LinksPopup::kName);
    LinkTwoPlays(links);
    // Both the computed caption and the displayed caption are compared afterwards, so a refused
    // Off must leave the selector's source and its display unchanged.
    SelectCtrl& selector = *links.Made(1062).selector;
    const std::string caption = selector.ComputeCaption();
    const std::size_t steps = editor->History().UndoEntries().size();

    // Faults apply only around the Off click and are cleared right after it, so the reads that
    // follow reach the module normally.
    pair->SetFaults({.failSends = 2});
    links.Made(1070).button->Click();
    Settle();
    pair->SetFaults({});

    // After the refusal the client record still holds the preset and its ROM id, the module keeps
    // the preset, and the history gains no step.
    const Parameter& record = proteus->FindParameter(LINK_2_PRESET);
    EXPECT_EQ(record.value, kLinkedPreset);
    EXPECT_EQ(record.romId, kSubCoreRom);
    EXPECT_EQ(selector.ComputeCaption(), caption);
    EXPECT_EQ(selector.Caption(), caption);
    EXPECT_TRUE(links.Control(1070)->IsEnabledSelf());
    EXPECT_EQ(Module(LINK_2_PRESET), kLinkedPreset);
    EXPECT_EQ(editor->History().UndoEntries().size(), steps);
}

TEST_F(PresetSubEditorsTest, ASplitChangesTheSelectedLayerOnly) {
    OpenEditor();
    ASSERT_TRUE(editor->Control(edit_item::kLayer)->Commit(2));
    Settle();
    // Records the low key of all four layers before the split, so the check below can show that
    // only layer index 2, committed above, moved.
    std::array<int, 4> before{};
    for (int layer = 0; layer < 4; ++layer) {
        before[static_cast<std::size_t>(layer)] = Module(LAYER_KEY_LOW, layer);
    }
    SplitsPopup& splits = Open<SplitsPopup>(SplitsPopup::kName);
    // A value certain to differ from the current one: 24 becomes 36, and anything else becomes 24.
    const int wanted = before[2] == 24 ? 36 : 24;

    ASSERT_TRUE(splits.Made(1096).tracker->Commit(wanted));
    Settle();

    for (int layer = 0; layer < 4; ++layer) {
        EXPECT_EQ(Module(LAYER_KEY_LOW, layer),
                  layer == 2 ? wanted : before[static_cast<std::size_t>(layer)])
            << "layer " << layer + 1;
    }
    EXPECT_TRUE(editor->Control(edit_item::kUndo)->IsEnabledSelf());
}

TEST_F(PresetSubEditorsTest, TraditionalNamesOnWhenThePopupsAreBuiltStayOffered) {
    // Switched on before OpenEditor, so the popups and their menus are built while traditional
    // names are in force.
    GetConfigurations().SetBool(ConfigOption::UseTradNames, true);
    OpenEditor();
    struct Case {
        const char* popup;
        int item;
        std::int32_t record;
        ValueNameList list;
    };
    const Case cases[] = {
        {LinksPopup::kName, 1067, LINK_1_DELAY, ValueNameList::LAYER_LFO_RATE},
        {LinksPopup::kName, 1068, LINK_2_DELAY, ValueNameList::LAYER_LFO_RATE},
        {LayerPatchCordsPopup::kName, 1023, LAYER_CORD0_SRC, ValueNameList::LAYER_CORD_SOURCE},
        {LayerPatchCordsPopup::kName, 1104, LAYER_CORD0_SRC + 69, ValueNameList::LAYER_CORD_SOURCE},
    };
    // Fetched while the option is on, these tables hold the traditional names; after the option is
    // switched off, ValueNames gives the modern ones compared against at the differing count.
    std::vector<const ValueNameTable*> traditional;
    for (const Case& c : cases) {
        traditional.push_back(&proteus->ValueNames(c.list));
    }
    // Switched off afterwards: the menus keep what they were built with.
    GetConfigurations().SetBool(ConfigOption::UseTradNames, false);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        auto& popup = dynamic_cast<SubEditorPopup&>(editor->OwnedPopup(c.popup)->Logic());
        popup.Open(&popupHolder, "");
        Settle();
        MenuCtrl& menu = *popup.Made(c.item).menu;
        EXPECT_EQ(menu.Own()->number, c.record);
        const std::vector<MenuCtrlItem> items = menu.Items();
        ASSERT_FALSE(items.empty()) << c.item;
        // Counts entries whose traditional name differs from the modern one. If none differ, the
        // case cannot tell the two lists apart, so at least one difference is required.
        int differing = 0;
        for (const MenuCtrlItem& item : items) {
            // Entries flagged other are not checked against either name table.
            if (item.other) {
                continue;
            }
            EXPECT_EQ(item.text, traditional[i]->NameOf(item.value)) << c.item;
            differing += item.text != proteus->ValueNames(c.list).NameOf(item.value) ? 1 : 0;
        }
        EXPECT_GT(differing, 0) << c.item << ": no traditional name differs from the modern one "
                                << menu.Own()->minimum << ".." << menu.Own()->maximum << " "
                                << items.size() << " " << items.back().text;
        popup.Open(nullptr, {});
    }
}

TEST_F(PresetSubEditorsTest, EveryOwnedPopupButTheTuningIsASubEditorWithItsCaption) {
    OpenEditor();
    struct Case {
        const char* name;
        const char* caption;
        const char* help;
        int tooltip;
    };
    // Each named popup must be a SubEditorPopup with its caption, help page and tooltip id, and
    // none of them may be top-level.
    for (const Case& c : {Case{"PresetLinks", "Preset Links", "Links.htm", 20350},
                          Case{"PresetArp", "Preset Arpeggiator Settings", "PresetArp.htm", 20560},
                          Case{"Splits", "Layer Splits", "Splits.htm", 20650},
                          Case{"PresetPatchCords", "Preset Patch Cords", "PresetCords.htm", 20590},
                          Case{"LayerPatchCords", "Layer Patch Cords", "LayerCords.htm", 20260}}) {
        auto* popup = dynamic_cast<SubEditorPopup*>(&editor->OwnedPopup(c.name)->Logic());
        ASSERT_NE(popup, nullptr) << c.name;
        EXPECT_EQ(popup->Caption(), c.caption);
        EXPECT_EQ(popup->HelpTopic(), c.help);
        EXPECT_EQ(popup->TooltipId(), c.tooltip);
        EXPECT_FALSE(popup->IsTopLevel());
    }
    // The tuning popup is owned by the editor like the others, but it is not a SubEditorPopup.
    EXPECT_EQ(dynamic_cast<SubEditorPopup*>(&editor->OwnedPopup("Tuning")->Logic()), nullptr);
}

TEST_F(PresetSubEditorsTest, APresetCordAmountIsOneStepOfTheEditorsHistory) {
    OpenEditor();
    auto& cords = Open<PresetPatchCordsPopup>(PresetPatchCordsPopup::kName);
    TrackerCtrl& amount = *cords.Made(1061).tracker;
    const int before = Module(PRESET_CORD_0_AMOUNT + 33);
    // 50 becomes -50 and anything else becomes 50, so the commit always changes the stored amount.
    const int wanted = before == 50 ? -50 : 50;
    ASSERT_TRUE(amount.Commit(wanted));
    Settle();
    EXPECT_EQ(Module(PRESET_CORD_0_AMOUNT + 33), wanted);
    // A single Undo brings back the value from before the commit, so the commit was exactly one
    // history step; the tracker's Value follows the module back.
    editor->Made(edit_item::kUndo).button->Click();
    Settle();
    EXPECT_EQ(Module(PRESET_CORD_0_AMOUNT + 33), before);
    EXPECT_EQ(amount.Value(), before);
}

}  // namespace
}  // namespace tonarch
