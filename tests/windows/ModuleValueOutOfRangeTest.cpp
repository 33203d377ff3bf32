// A module that answers a value outside the range it reports for it: the connection, every
// editor the panel builds and refreshes, and opening each of them send no edit and ask the user
// nothing; the value is shown at the end of its range and kept; the preset editor opens on the
// first click.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "PanelEditors.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/SystemParameters.h"
#include "controls/dialogs/ItemListModel.h"
#include "controls/dialogs/NameSelection.h"
#include "controls/kinds/PopupSwitchCtrl.h"
#include "controls/kinds/TrackerCtrl.h"
#include "emulator/FaultPlan.h"
#include "module/EmulatorProteusFixture.h"
#include "protocol/ProteusProtocol.h"
#include "protocol/ProteusRequestDecoders.h"
#include "windows/arpeditor/ArpEditPopup.h"
#include "windows/controllers/ControllerPopup.h"
#include "windows/mainpanel/MainPanelPresenter.h"
#include "windows/mainpanel/WindowlessPopup.h"
#include "windows/mastereditor/MasterArpsPopup.h"
#include "windows/mastereditor/MasterPopup.h"
#include "windows/preseteditor/EditPopup.h"
#include "windows/setupeditor/SetupInfoPopup.h"
#include "windows/subeditors/SubEditors.h"
#include "windows/tuningeditor/TuningEditPopup.h"

namespace tonarch {
namespace {

// The module reports -96..10 for a layer's volume and answers this when asked for it.
constexpr std::int32_t kAnsweredVolume = 15;
// The preset editor's volume slider.
constexpr int kVolumeItem = 1050;

class ModuleValueOutOfRangeTest : public PanelEditorTest {
protected:
    void SetUp() override {
        PanelEditorTest::SetUp();
        port->WithFaults([](emulator::FaultPlan& faults) {
            faults.AnswerValue({LAYER_VOLUME, kAnsweredVolume});
        });
        // The whole connection, its values read one at a time as from a module that sends no
        // dumps: the connection itself reads the value outside the range, and the panel
        // refreshes its editors with it.
        ConnectModule(false);
        ASSERT_EQ(module->FindParameter(LAYER_VOLUME).value, kAnsweredVolume);
        for (int layer = 0; layer < 4; ++layer) {
            volumes.push_back(ModuleVolume(layer));
        }
        BuildPanel();
        boxesAtConnection = messages.Shown().size();
    }

    int ModuleVolume(int layer) {
        return port->WithModule(0, [layer](emulator::VirtualModule& virtualModule) {
            return virtualModule.Model().EditBuffer().Get(LAYER_VOLUME, layer);
        });
    }
    PopupBase& Editor(const char* name) { return view->FindPanelPopup(name)->Logic(); }

    // The edits the module received since the connection began, but for those that only say
    // what the next messages address (the edit buffer, a layer, an arp step, the basic channel
    // the module reported, the channel's preset bank after a preset dump), which change no sound.
    std::vector<std::string> ValueEdits() {
        constexpr std::int32_t kChannelPresetRomId = 138;
        static const std::set<std::int32_t> addressing = {
            PRESET_SELECT, LAYER_SELECT, ARP_PATTERN_STEP_SELECT, kChannelPresetRomId};
        const std::int32_t channel = module->FindParameter(MULTIMODE_BASIC_CHANNEL).value;
        std::vector<std::string> edits;
        for (const SysExBytes& bytes : port->Traffic().Received()) {
            if (bytes.size() <= 5 || bytes[5] != ProteusCommand::kParameterValue) {
                continue;
            }
            for (const ParameterPair& edit :
                 DecodeParameterEdits(bytes).value_or(std::vector<ParameterPair>{})) {
                const bool sameChannel =
                    (edit.id == MULTIMODE_BASIC_CHANNEL || edit.id == MULTIMODE_CHANNEL_SELECT) &&
                    edit.value == channel;
                if (addressing.count(edit.id) == 0 && !sameChannel) {
                    edits.push_back(std::to_string(edit.id) + "=" + std::to_string(edit.value));
                }
            }
        }
        return edits;
    }

    std::vector<int> volumes;
    PanelEditorHolder holder;
    std::size_t boxesAtConnection = 0;
};

TEST_F(ModuleValueOutOfRangeTest, BuildingRefreshingAndOpeningEveryEditorSendsNoEdit) {
    for (const char* name : {EditPopup::kName, MasterPopup::kName, SetupInfoPopup::kName,
                             ControllerPopup::kName, ArpEditPopup::kName}) {
        SCOPED_TRACE(name);
        PopupBase& editor = Editor(name);
        editor.Refresh();
        editor.Open(&holder, "");
        Settle();
        editor.Refresh();
        Settle();
    }
    auto& presetEditor = dynamic_cast<EditPopup&>(Editor(EditPopup::kName));
    for (const auto& [name, popup] : std::vector<std::pair<std::string, PanelPopup*>>{
             {"Tuning", presetEditor.OwnedPopup("Tuning")},
             {"Master arps", dynamic_cast<MasterPopup&>(Editor(MasterPopup::kName)).ArpsPopup()}}) {
        SCOPED_TRACE(name);
        ASSERT_NE(popup, nullptr);
        popup->Logic().Refresh();
        popup->Logic().Open(&holder, "");
        Settle();
    }

    EXPECT_EQ(ValueEdits(), std::vector<std::string>{});
    for (int layer = 0; layer < 4; ++layer) {
        EXPECT_EQ(ModuleVolume(layer), volumes[static_cast<std::size_t>(layer)]) << layer;
    }
    // The value the module answered is kept and shown at the end of the range.
    const TrackerCtrl& volume = *presetEditor.Made(kVolumeItem).tracker;
    ASSERT_NE(volume.Own(), nullptr);
    EXPECT_EQ(volume.Own()->value, kAnsweredVolume);
    EXPECT_EQ(volume.Own()->maximum, 10);
    EXPECT_FALSE(presetEditor.History().HasChanges());
    EXPECT_EQ(messages.Shown().size(), boxesAtConnection);
}

TEST_F(ModuleValueOutOfRangeTest, TheFirstClickOpensTheEditorsWithoutAQuestion) {
    // The preset editor holds nothing to save: the probe before a change of the channel or its
    // preset (made on the way to every editor that may change them) asks nothing.
    EXPECT_FALSE(dynamic_cast<EditPopup&>(Editor(EditPopup::kName)).History().HasChanges());
    Parameter probe = SystemParameter(ANY_PARAMETER);
    EXPECT_TRUE(module->ParameterEdit(probe));
    EXPECT_EQ(messages.Shown().size(), boxesAtConnection);
    for (const int item : {panel_item::kEditPreset, panel_item::kSetup}) {
        SCOPED_TRACE(item);
        PopupSwitchCtrl& popupSwitch = view->PopupSwitch(item);
        popupSwitch.Click();
        Settle();
        ASSERT_NE(popupSwitch.Holding(), nullptr);
        EXPECT_EQ(popupSwitch.Holding()->Requester(), &popupSwitch);
    }
    EXPECT_EQ(messages.Shown().size(), boxesAtConnection);
    EXPECT_EQ(ValueEdits(), std::vector<std::string>{});
}

}  // namespace
}  // namespace tonarch
