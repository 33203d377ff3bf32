// The setup editor's and the master editor's windows offscreen against the virtual module,
// opened by the main panel's switches: "&Setup" only on a module that takes whole setups, a
// volume change on another channel reaching the module, Ctrl+Z in the master editor, and both
// windows whole on the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/ControlTexts.h"
#include "controls/kinds/PopupSwitchCtrl.h"
#include "controls/kinds/TrackerCtrl.h"
#include "resources/GlobalResources.h"
#include "services/GlobalConfigurations.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"
#include "ui/PanelWindowFixture.h"
#include "ui/mainpanel/MainPanel.h"
#include "ui/mainpanel/PanelPopups.h"
#include "ui/mastereditor/MasterEditorWindow.h"
#include "ui/setupeditor/SetupEditorWindow.h"
#include "ui/widgets/ControlWidgets.h"
#include "windows/mainpanel/MainPanelPresenter.h"

namespace tonarch {
namespace {

// The capability mask ConnectPanel installs by default; the first test clears bit 0x0200 from it
// and expects the Setup switch to be disabled.
constexpr std::uint32_t kWindowsAllCapabilities = 0x1FF1;

class SetupMasterWindowsTest : public PanelWindowTest {
protected:
    // Undoes ConnectPanel in reverse order: the panel is unmounted while the resources given to
    // its controls still exist, and the controls' pointer is cleared before the GlobalResources it
    // points at is destroyed.
    void TearDown() override {
        UnmountPanel();
        SetControlResources(nullptr);
        resources.reset();
        EmulatorProteusTest::TearDown();
    }

    // The main panel connected to the arp module with these capabilities.
    void ConnectPanel(std::uint32_t capabilities = kWindowsAllCapabilities) {
        // Both settings go in before GlobalResources is created and the module is connected, so
        // that Init and the connection run with them.
        environment.Set("TONARCH_DATA_DIR", (data.Path() / "data").string());
        GetConfigurations().SetNumber(ConfigOption::Capabilities, capabilities);
        resources = std::make_unique<GlobalResources>(GetConfigurations(), GetSettingsStore());
        resources->Init();
        SetControlResources(resources.get());
        ConnectArpModuleWithoutCache();
        // A fatal assertion inside ConnectArpModuleWithoutCache only returns from that helper, so
        // the failure is checked here to stop before a panel is mounted with no module.
        ASSERT_FALSE(HasFatalFailure());
        MountPanel();
        StartPanel();
    }

    // The window a panel switch opened.
    template <typename Window>
    Window* Open(int item, const char* name) {
        // The result is null when no popup has that name, when it is not a QtPanelPopup, or when
        // its window is not a Window.
        view->PopupSwitch(item).Click();
        Settle();
        auto* made = dynamic_cast<QtPanelPopup*>(view->FindPanelPopup(name));
        auto* shown = made != nullptr ? dynamic_cast<Window*>(made->Window()) : nullptr;
        if (shown != nullptr) {
            // adjustSize fits the window to its layout's size hint, and processing events lets
            // that layout settle before ExpectWhole measures it.
            shown->adjustSize();
            QApplication::processEvents();
        }
        return shown;
    }

    // Every widget of the window lies inside it, at least as large as it needs.
    static void ExpectWhole(QWidget& shown) {
        EXPECT_TRUE(shown.isVisible());
        EXPECT_LE(shown.width(), 1366);
        EXPECT_LE(shown.height(), 768 - 40);
        // Hidden control widgets are skipped. Each visible one, mapped into window coordinates,
        // must lie wholly inside the window's rect and be no narrower than its minimum size hint.
        for (QWidget* widget : shown.findChildren<ControlWidget*>()) {
            if (!widget->isVisible()) {
                continue;
            }
            SCOPED_TRACE(widget->objectName().toStdString());
            const QRect inWindow(widget->mapTo(&shown, QPoint(0, 0)), widget->size());
            EXPECT_TRUE(shown.rect().contains(inWindow));
            EXPECT_GE(widget->width(), widget->minimumSizeHint().width());
        }
    }

    static void Key(QWidget& widget, int key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        // Press and release go synchronously to the given widget through sendEvent, not to
        // whichever widget has the focus.
        QApplication::sendEvent(&widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(&widget, &release);
    }
    int ModuleGlobal(std::int32_t number) {
        // Reads module 0 of the virtual port directly; WithModule hands back what the lambda
        // returns.
        return port->WithModule(0, [number](emulator::VirtualModule& module) {
            return module.Model().CurrentSetup().Global(number);
        });
    }
    int ModuleVolume(int channel) {
        return port->WithModule(0, [channel](emulator::VirtualModule& module) {
            // at throws for a channel past the end of the setup's channel list; element 1 of the
            // channel is what the volume test compares.
            return module.Model().CurrentSetup().channels.at(static_cast<std::size_t>(channel))[1];
        });
    }

    ScratchFolder data;
    ScopedEnvironment environment;
    std::unique_ptr<GlobalResources> resources;
};

TEST_F(SetupMasterWindowsTest, TheSetupSwitchNeedsAModuleThatTakesWholeSetups) {
    ConnectPanel(kWindowsAllCapabilities & ~0x0200u);
    EXPECT_FALSE(view->PopupSwitch(panel_item::kSetup).IsEnabledSelf());
}

TEST_F(SetupMasterWindowsTest, TheSetupSwitchOpensTheChannelsAndAnotherChannelsVolumeReachesIt) {
    ConnectPanel();
    ASSERT_TRUE(view->PopupSwitch(panel_item::kSetup).IsEnabledSelf());
    SetupEditorWindow* setup = Open<SetupEditorWindow>(panel_item::kSetup, SetupInfoPopup::kName);
    ASSERT_NE(setup, nullptr);
    ExpectWhole(*setup);
    // Rows are counted from zero, so Row(2) is the third row, captioned "3A".
    const SetupRowControls& third = setup->Editor().Row(2);
    EXPECT_EQ(third.label->Caption(), "3A");
    // Picks a value unlike the current one, 41 when the module already holds 40 and 40 otherwise,
    // so the commit always changes something.
    const std::int32_t volume = ModuleVolume(2) == 40 ? 41 : 40;
    ASSERT_TRUE(third.volume->Commit(volume));
    Settle();
    EXPECT_EQ(ModuleVolume(2), volume);
}

TEST_F(SetupMasterWindowsTest, TheMasterSwitchOpensTheEditorAndCtrlZUndoesItsLastEdit) {
    ConnectPanel();
    MasterEditorWindow* master = Open<MasterEditorWindow>(panel_item::kMaster, MasterPopup::kName);
    ASSERT_NE(master, nullptr);
    ExpectWhole(*master);
    // A reference dynamic_cast throws std::bad_cast if the widget is not a TrackerWidget, which
    // fails the test.
    auto& tune = dynamic_cast<TrackerWidget&>(*master->WidgetOf(1038));
    const int before = ModuleGlobal(MASTER_TUNE);
    ASSERT_TRUE(tune.Tracker().Commit(before == 10 ? 11 : 10));
    Settle();
    // The edit must reach the module before Ctrl+Z, or the undo check below would pass without
    // anything being undone.
    ASSERT_NE(ModuleGlobal(MASTER_TUNE), before);
    Key(tune, Qt::Key_Z, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(ModuleGlobal(MASTER_TUNE), before);
    EXPECT_EQ(tune.Tracker().Value(), before);
    // The panel's own history holds none of it.
    EXPECT_TRUE(view->History().UndoEntries().empty());
}

}  // namespace
}  // namespace tonarch
