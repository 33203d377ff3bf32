// The main panel's window offscreen against the virtual module: a widget over every control the
// panel made, nothing outside the window at its own size, the display following the channel,
// the popups' windows across a disconnection, and every text readable on the picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <vector>

#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/kinds/PopupSwitchCtrl.h"
#include "controls/kinds/TrackerCtrl.h"
#include "ui/PanelWindowFixture.h"
#include "ui/Readability.h"
#include "ui/keyboard/KeyboardStrip.h"
#include "ui/mainpanel/MainPanel.h"
#include "ui/mainpanel/PanelPopups.h"
#include "ui/widgets/ControlWidgets.h"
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

// The keyboard's latch, repeat, chord and clear switches show pictures, not letters, each its
// own, named for screen readers and explained by its tooltip; a latch that is on draws its
// picture in the pressed colours.
TEST_F(MainPanelWidgetTest, TheKeyboardSwitchesArePicturesWithNamesAndTooltips) {
    window.adjustSize();
    QApplication::processEvents();
    struct Case {
        QString name;
        QString tooltip;
    };
    const std::vector<Case> cases{
        {"Latch", "Latches notes on the keyboard. To stop them press the key again (or Clear)"},
        {"Repeat", "Repeats a note pressed until it is released"},
        {"Chord", "Plays a chord when a note is pressed"},
        {"Clear", "Clears latched or repeated notes or chords"}};
    std::vector<QImage> faces;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        ButtonWidget* found = nullptr;
        for (auto* button : panel->Keyboard().findChildren<ButtonWidget*>()) {
            if (button->accessibleName() == c.name) {
                found = button;
            }
        }
        ASSERT_NE(found, nullptr);
        EXPECT_TRUE(found->Caption().isEmpty());
        EXPECT_EQ(found->accessibleDescription(), c.tooltip);
        faces.push_back(found->grab().toImage());
    }
    // Each picture differs from the others.
    for (std::size_t i = 0; i < faces.size(); ++i) {
        for (std::size_t j = i + 1; j < faces.size(); ++j) {
            EXPECT_NE(faces[i], faces[j]) << i << " and " << j;
        }
    }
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
