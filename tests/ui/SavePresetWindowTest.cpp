// "Save Preset" offscreen over the main panel connected to the virtual module: OK gives the user
// preset on the picker (the proposed one, or one picked in the preset selection), Cancel none,
// and nothing of it reaches the module.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "catalogue/SimmData.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/dialogs/NameSelection.h"
#include "controls/kinds/SelectCtrl.h"
#include "emulator/model/ParameterTable.h"
#include "module/EmulatorProteusFixture.h"
#include "ui/dialogs/NameSelectionPopup.h"
#include "ui/mainpanel/PanelPopups.h"
#include "ui/savepreset/SavePresetWindow.h"
#include "windows/mainpanel/MainPanelPresenter.h"
#include "windows/savepreset/SavePresetPresenter.h"

namespace tonarch {
namespace {

// Builds only the main panel's presenter and popups over a plain widget, without the panel's
// widgets, which is enough to open Save Preset and the preset selection.
class SavePresetWindowTest : public EmulatorProteusTest {
protected:
    void SetUp() override {
        EmulatorProteusTest::SetUp();
        ConnectArpModuleWithoutCache();
        ASSERT_FALSE(HasFatalFailure());
        popups = std::make_unique<QtPanelPopups>(&window, *proteus);
        view = std::make_unique<MainPanelPresenter>(*proteus, nullptr, *popups);
        popups->SetOwner(view.get());
        view->OnWindowCreated();
        view->OnModuleConnected();
        Settle();
    }
    // The presenter goes before the popups it owns.
    void TearDown() override {
        view.reset();
        popups.reset();
        EmulatorProteusTest::TearDown();
    }

    std::int32_t ChannelPreset() {
        return port->WithModule(0, [](emulator::VirtualModule& module) {
            // Gives -1 when the module returns no value for the channel preset.
            return module.Model().Read(emulator::ParameterNumber::kChannelPreset).value_or(-1);
        });
    }

    QWidget window;
    std::unique_ptr<QtPanelPopups> popups;
    std::unique_ptr<MainPanelPresenter> view;
};

TEST_F(SavePresetWindowTest, OkGivesThePickersUserPresetAndCancelNone) {
    struct Case {
        const char* name;
        std::optional<std::int32_t> pick;
        bool ok;
        std::optional<std::int32_t> chosen;
    };
    const std::int32_t channelPreset = ChannelPreset();
    // The proposed preset 9 kept, user preset 12 picked and accepted, and 12 picked and then
    // cancelled, which gives no preset.
    for (const Case& c : {Case{"ProposedKept", std::nullopt, true, 9}, Case{"Picked", 12, true, 12},
                          Case{"Cancelled", 12, false, std::nullopt}}) {
        SCOPED_TRACE(c.name);
        bool shown = false;
        // ChooseSavePreset runs the dialog modally, so this zero timer fires inside the dialog's
        // event loop.
        QTimer::singleShot(0, &window, [&] {
            auto* dialog = dynamic_cast<SavePresetWindow*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            shown = true;
            // A failed check below must not leave the dialog waiting.
            const std::unique_ptr<QDialog, void (*)(QDialog*)> closer(dialog, [](QDialog* open) {
                if (open->isVisible()) {
                    open->reject();
                }
            });
            // Lets the dialog lay out and fill its picker before anything is checked.
            QApplication::processEvents();
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Save Preset"));
            SelectCtrl& picker = dialog->Presenter().Picker();
            const std::string name = view->GetObjectName(kObjectPreset, 0, 9);
            ASSERT_FALSE(name.empty());
            // The picker's caption starts with the number padded to three digits and the preset's
            // name, for example "009 name (".
            EXPECT_THAT(picker.Caption(), ::testing::StartsWith("009 " + name + " ("));
            EXPECT_GE(dialog->PickerWidget().width(), dialog->PickerWidget().sizeHint().width());
            EXPECT_TRUE(dialog->PickerWidget().Usable());
            if (c.pick) {
                // Toggling opens the preset selection with this picker as its requester, listing
                // user presets only.
                picker.Toggle();
                auto* selection = dynamic_cast<NameSelectionPopupBase*>(
                    &view->FindPanelPopup("PresetSelection")->Logic());
                ASSERT_NE(selection, nullptr);
                EXPECT_EQ(selection->Requester(), &picker);
                EXPECT_TRUE(selection->List().UserOnly());
                EXPECT_TRUE(selection->ApplyPick(ItemListModel::KeyOf(0, *c.pick)));
            }
            if (c.ok) {
                dialog->accept();
            } else {
                dialog->reject();
            }
        });
        // The same proposed preset 9 is passed in every case; only what the dialog does decides
        // the result.
        EXPECT_EQ(ChooseSavePreset(&window, *view, 9), c.chosen);
        EXPECT_TRUE(shown);
        Settle();
        // Neither the picker nor the choice changes the preset the module plays.
        EXPECT_EQ(ChannelPreset(), channelPreset);
        // Once the dialog is closed the preset selection no longer points at the picker.
        EXPECT_EQ(view->FindPanelPopup("PresetSelection")->Logic().Requester(), nullptr);
    }
}

}  // namespace
}  // namespace tonarch
