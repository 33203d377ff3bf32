// The main panel's window offscreen against the virtual module: a widget over every control the
// panel made, nothing outside the window at its own size, the display following the channel,
// the popups' windows across a disconnection, and every text readable on the picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "catalogue/ParameterNumbers.h"
#include "controls/kinds/PopupSwitchCtrl.h"
#include "controls/kinds/TrackerCtrl.h"
#include "ui/ControlWidgets.h"
#include "ui/PanelWindowFixture.h"
#include "ui/Readability.h"
#include "ui/mainpanel/MainPanel.h"
#include "ui/mainpanel/PanelPopups.h"
#include "windows/mainpanel/MainPanelPresenter.h"

namespace tonarch {
namespace {

class MainPanelWidgetTest : public PanelWindowTest {
protected:
    void SetUp() override {
        EmulatorProteusTest::SetUp();
        ConnectArpModuleWithoutCache();
        ASSERT_FALSE(HasFatalFailure());
        MountPanel();
        view->SetHooks({.showStatus = {},
                        .progressChanged = [this] { panel->ShowProgress(); },
                        .portsChanged = [this] { panel->ShowPorts(); },
                        .undoStateChanged = {},
                        .layoutChanged = [this] { panel->ShowArpControls(); },
                        .repaint = {},
                        .focusMainWindow = {},
                        .displayChanged = [this] { panel->Display().Update(); },
                        .connectionChanged = {}});
        StartPanel();
    }
    void TearDown() override {
        // The widgets go before the controls they draw, the popups' windows with the panel.
        UnmountPanel();
        EmulatorProteusTest::TearDown();
    }

    ControlWidget* WidgetOf(const ControlBase& control) {
        ControlWidget* found = nullptr;
        for (ControlWidget* widget : panel->Widgets()) {
            if (&widget->Model() == &control) {
                EXPECT_EQ(found, nullptr) << "two widgets over one control";
                found = widget;
            }
        }
        return found;
    }
};

TEST_F(MainPanelWidgetTest, EveryControlHasItsWidgetAndNoneLeavesTheWindow) {
    window.resize(panel->sizeHint());
    panel->resize(panel->sizeHint());
    window.show();
    QApplication::processEvents();
    ASSERT_EQ(view->ControlsInOrder().size(), 15u);
    for (const auto& [row, control] : view->ControlsInOrder()) {
        SCOPED_TRACE(row->item);
        ControlWidget* widget = WidgetOf(*control);
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(widget->Usable());
        if (widget->isVisible()) {
            EXPECT_TRUE(panel->rect().contains(widget->geometry()));
            EXPECT_GE(widget->width(), widget->minimumSizeHint().width());
        }
    }
    // The module has arpeggiators: their controls show.
    EXPECT_TRUE(WidgetOf(*view->Control(panel_item::kArp))->isVisible());
}

TEST_F(MainPanelWidgetTest, TheDisplayFollowsTheChannelAndAKeyOnTheVolumeReachesTheModule) {
    EXPECT_EQ(panel->Display().ChannelText(), "1A");
    EXPECT_FALSE(panel->Display().PresetNameText().isEmpty());
    ASSERT_TRUE(view->ChannelSlider().Commit(3));
    Settle();
    EXPECT_EQ(panel->Display().ChannelText(), "4A");

    ASSERT_TRUE(view->VolumeSlider().Commit(100));
    ControlWidget* volume = WidgetOf(view->VolumeSlider());
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(volume, &up);
    Settle();
    const auto stored = port->WithModule(
        0, [](emulator::VirtualModule& module) { return module.Model().Read(MULTIMODE_VOLUME); });
    EXPECT_EQ(stored, view->VolumeSlider().Value());
    EXPECT_NE(view->VolumeSlider().Value(), 100);
}

TEST_F(MainPanelWidgetTest, ADisconnectionHidesThePopupsAndGreysTheControls) {
    view->PopupSwitch(panel_item::kMaster).Click();
    auto* master = dynamic_cast<QtPanelPopup*>(view->FindPanelPopup("Master"));
    ASSERT_NE(master, nullptr);
    EXPECT_TRUE(master->IsShown());
    view->OnModuleDisconnected();
    EXPECT_FALSE(master->IsShown());
    EXPECT_FALSE(WidgetOf(view->VolumeSlider())->Usable());
    EXPECT_EQ(panel->Display().ChannelText(), "1A");
    view->OnModuleConnected();
    EXPECT_EQ(view->FindPanelPopup("Master"), master);
    EXPECT_TRUE(WidgetOf(view->VolumeSlider())->Usable());
}

// Labels, values and greyed captions read on the picture behind them, connected and not.
TEST_F(MainPanelWidgetTest, EveryTextReadsOnThePictureBehindIt) {
    window.adjustSize();
    QApplication::processEvents();
    for (const bool connected : {true, false}) {
        SCOPED_TRACE(connected ? "connected" : "disconnected");
        if (!connected) {
            view->OnModuleDisconnected();
        }
        for (const ReadabilityFault& fault : ReadabilityFaults(window)) {
            ADD_FAILURE() << fault.widget << " reads at " << fault.contrast << ":1, under "
                          << fault.needed << ":1";
        }
    }
    view->OnModuleConnected();
}

}  // namespace
}  // namespace tonarch
