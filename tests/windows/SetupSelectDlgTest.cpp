// "Select Setup": its prompt by mode, the setup selection it opens (the user's setups only when
// storing), and a pick that stays in the dialog.
#include <gtest/gtest.h>

#include "catalogue/SimmData.h"
#include "controls/FakeListener.h"
#include "controls/dialogs/NameSelection.h"
#include "controls/kinds/SelectCtrl.h"
#include "controls/kinds/ValueCtrls.h"
#include "platform/text/Format.h"
#include "windows/setupeditor/SetupSelectDlg.h"

namespace tonarch {
namespace {

constexpr std::int32_t kFactorySetupRom = 2;

// Sixteen user setups and eight of a ROM, named after their places.
class SetupNames : public ObjectNameSource {
public:
    std::vector<Rom> Roms(int) override { return {{0, 16}, {kFactorySetupRom, 8}}; }
    std::string ObjectName(int, std::int32_t simmId, std::int32_t number) override {
        return Format("%s %d", simmId == 0 ? "User" : "Factory", number);
    }
    std::string RomName(std::int32_t simmId) override { return simmId == 0 ? "User" : "ROM"; }
};

// The setup editor as the dialog sees it: names and the setup selection.
class SetupEditorStandIn : public FakeListener {
public:
    SetupEditorStandIn() : selection("SetupSelection", kObjectSetup, this, names) {}
    std::string GetObjectName(int kind, std::int32_t romId, std::int32_t number) override {
        return names.ObjectName(kind, romId, number);
    }
    ControlNotification* FindPopup(const std::string& name) override {
        return name == "SetupSelection" ? &selection : nullptr;
    }

    SetupNames names;
    NameSelectionPopupBase selection;
};

struct SetupSelectModeCase {
    SetupSelectDlg::Mode mode;
    const char* prompt;
    bool userOnly;
};

class SetupSelectDlgTest : public ::testing::TestWithParam<SetupSelectModeCase> {
protected:
    SetupEditorStandIn editor;
};

TEST_P(SetupSelectDlgTest, ThePromptAndTheSelectionFollowTheMode) {
    const SetupSelectModeCase& mode = GetParam();
    SetupSelectDlg dialog("Select Setup", editor, mode.mode, 3);
    EXPECT_EQ(dialog.Prompt().Caption(), mode.prompt);
    EXPECT_EQ(dialog.HelpTopic(), "SetupEditor.htm");
    EXPECT_EQ(dialog.TooltipId(), 20970);
    dialog.OnShownTimer();
    dialog.Picker().Toggle();
    ASSERT_EQ(editor.selection.Requester(), &dialog.Picker());
    EXPECT_EQ(dialog.Picker().PopupTitle(), "Select Setup");
    EXPECT_EQ(editor.selection.List().UserOnly(), mode.userOnly);
    EXPECT_EQ(editor.selection.List().Current(), ItemListModel::KeyOf(0, 3));

    EXPECT_TRUE(editor.selection.ApplyPick(ItemListModel::KeyOf(0, 12)));
    EXPECT_EQ(dialog.Chosen(), 12);
    // A factory setup can be restored, never overwritten.
    EXPECT_EQ(dialog.Picker().OnSelect(kObjectSetup, kFactorySetupRom, 4), !mode.userOnly);
    EXPECT_EQ(dialog.Chosen(), mode.userOnly ? 12 : 4);
    // Nothing of it went to the editor or the module.
    EXPECT_TRUE(editor.edits.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SetupSelectDlgTest,
    ::testing::Values(SetupSelectModeCase{SetupSelectDlg::Mode::kStore,
                                          "Select the Setup You Wish to Store:", true},
                      SetupSelectModeCase{SetupSelectDlg::Mode::kRestore,
                                          "Select the Setup You Wish to Restore:", false}));

TEST(SetupSelectDlgClose, ClosingTheDialogLetsTheSelectionGo) {
    SetupEditorStandIn editor;
    {
        SetupSelectDlg dialog("", editor, SetupSelectDlg::Mode::kRestore);
        EXPECT_EQ(dialog.Title(), "Select Setup");
        dialog.Picker().Toggle();
        ASSERT_EQ(editor.selection.Requester(), &dialog.Picker());
    }
    EXPECT_EQ(editor.selection.Requester(), nullptr);
}

}  // namespace
}  // namespace tonarch
