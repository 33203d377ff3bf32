// "Save Preset" without pixels: the picker's record is the dialog's own, moved to the user bank;
// it opens the preset selection on the user bank and takes only user presets, and nothing the
// user picks reaches the window that asks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "catalogue/SimmData.h"
#include "controls/FakeListener.h"
#include "controls/dialogs/NameSelection.h"
#include "controls/kinds/SelectCtrl.h"
#include "platform/text/Format.h"
#include "windows/savepreset/SavePresetPresenter.h"

namespace tonarch {
namespace {

constexpr std::int32_t kChannelRom = 3;

// A user bank of 16 presets and a ROM of 8, named after their places.
class SmallBankSource : public ObjectNameSource {
public:
    std::vector<Rom> Roms(int) override { return {{0, 16}, {kChannelRom, 8}}; }
    std::string ObjectName(int, std::int32_t simmId, std::int32_t number) override {
        return Format("%s %d", simmId == 0 ? "User" : "Rom", number);
    }
    std::string RomName(std::int32_t simmId) override { return simmId == 0 ? "User" : "P2K"; }
};

// The window that asks: the channel's preset record, names, and the preset selection.
class AskingWindow : public FakeListener {
public:
    AskingWindow() : selection("PresetSelection", kObjectPreset, this, names) {
        others[MULTIMODE_PRESET] = &channelPreset;
    }
    std::string GetObjectName(int kind, std::int32_t romId, std::int32_t number) override {
        return names.ObjectName(kind, romId, number);
    }
    ControlNotification* FindPopup(const std::string& name) override {
        return name == "PresetSelection" ? &selection : nullptr;
    }

    Parameter channelPreset = Record("MULTIMODE_PRESET", MULTIMODE_PRESET, 5, 0, 1023, 0);
    SmallBankSource names;
    NameSelectionPopupBase selection;
};

class SavePresetPresenterTest : public ::testing::Test {
protected:
    void SetUp() override { window.channelPreset.romId = kChannelRom; }

    AskingWindow window;
};

TEST_F(SavePresetPresenterTest, ThePickerStartsOnTheProposedUserPresetAndAsksNothing) {
    SavePresetPresenter dialog("Save Preset", window, 9);
    const Parameter& record = dialog.Record();
    EXPECT_EQ(record.number, SavePresetPresenter::kRecordNumber);
    EXPECT_EQ(record.name, "SAVE_PRESET_BUTTON");
    EXPECT_EQ(record.romId, 0);
    EXPECT_EQ(record.value, 9);
    // The channel's preset stays in the previous fields.
    EXPECT_EQ(record.previousRomId, kChannelRom);
    EXPECT_EQ(record.previousValue, 5);
    EXPECT_EQ(record.maximum, 1023);

    EXPECT_EQ(dialog.Title(), "Save Preset");
    EXPECT_EQ(SavePresetPresenter("", window, 9).Title(), "Save Settings");
    EXPECT_EQ(dialog.HelpTopic(), "SavingPresets.htm");
    EXPECT_EQ(dialog.TooltipId(), 20640);
    EXPECT_EQ(dialog.Picker().TooltipId(), 20641);

    dialog.OnShownTimer();
    EXPECT_TRUE(window.requests.empty());
    // The ROM's name comes from the module object, which this window lacks.
    EXPECT_THAT(dialog.Picker().Caption(), ::testing::StartsWith("009 User 9 ("));
    EXPECT_EQ(dialog.Chosen(), 9);
}

TEST_F(SavePresetPresenterTest, TheSelectionOpensOnTheUserBankAndOnlyUserPresetsAreTaken) {
    SavePresetPresenter dialog("Save Preset", window, 9);
    dialog.OnShownTimer();
    dialog.Picker().Toggle();
    ASSERT_EQ(window.selection.Requester(), &dialog.Picker());
    EXPECT_EQ(dialog.Picker().PopupTitle(), "Select Preset");
    EXPECT_TRUE(window.selection.List().UserOnly());
    EXPECT_EQ(window.selection.List().Current(), ItemListModel::KeyOf(0, 9));

    EXPECT_TRUE(window.selection.ApplyPick(ItemListModel::KeyOf(0, 12)));
    EXPECT_EQ(dialog.Chosen(), 12);
    EXPECT_THAT(dialog.Picker().Caption(), ::testing::StartsWith("012 User 12 ("));
    // A ROM preset cannot be overwritten.
    EXPECT_FALSE(dialog.Picker().OnSelect(kObjectPreset, kChannelRom, 2));
    EXPECT_EQ(dialog.Chosen(), 12);
    EXPECT_EQ(dialog.Record().romId, 0);

    // Nothing of it went to the window or the module.
    EXPECT_TRUE(window.edits.empty());
    EXPECT_TRUE(window.requests.empty());
    EXPECT_EQ(window.channelPreset.value, 5);
    EXPECT_EQ(window.channelPreset.romId, kChannelRom);
}

TEST_F(SavePresetPresenterTest, ClosingTheDialogLetsTheSelectionGo) {
    {
        SavePresetPresenter dialog("Save Preset", window, 9);
        dialog.Picker().Toggle();
        ASSERT_EQ(window.selection.Requester(), &dialog.Picker());
    }
    EXPECT_EQ(window.selection.Requester(), nullptr);
}

TEST_F(SavePresetPresenterTest, WithoutAChannelPresetTheRecordIsTheDialogsOwn) {
    window.others.erase(MULTIMODE_PRESET);
    SavePresetPresenter dialog("Save Preset", window, 4);
    EXPECT_EQ(dialog.Record().number, SavePresetPresenter::kRecordNumber);
    EXPECT_EQ(dialog.Record().romId, 0);
    EXPECT_EQ(dialog.Chosen(), 4);
}

}  // namespace
}  // namespace tonarch
