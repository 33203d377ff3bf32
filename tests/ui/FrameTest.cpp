// The main window's frame, menus, help window and About box offscreen, on the virtual module.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <set>

#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/ConnectedRootFixture.h"
#include "controls/dialogs/PopupPlacement.h"
#include "services/GlobalConfigurations.h"
#include "ui/about/AboutWindow.h"
#include "ui/configuredevice/ConfigureDeviceWindow.h"
#include "ui/configurekeyboard/ConfigureKeyboardWindow.h"
#include "ui/help/HelpWindow.h"
#include "ui/mainpanel/Frame.h"
#include "ui/mainpanel/MainMenus.h"
#include "windows/about/AboutPresenter.h"
#include "windows/configurekeyboard/ConfigureKeyboardPresenter.h"

namespace tonarch {
namespace {

// Each test gets a main window with a label as its central widget. The window is destroyed before
// the base fixture tears down the module objects.
class FrameTest : public ConnectedRootTest {
protected:
    void SetUp() override {
        ConnectedRootTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        window = std::make_unique<QMainWindow>();
        window->setCentralWidget(new QLabel(QStringLiteral("The panel"), window.get()));
    }
    void TearDown() override {
        window.reset();
        ConnectedRootTest::TearDown();
    }

    std::string Title() const { return window->windowTitle().toStdString(); }

    std::unique_ptr<QMainWindow> window;
};

// Checks that a status text set on the frame stays through five one-second ticks and that the pane
// shows "Ready" again at the sixth.
TEST_F(FrameTest, TheStatusPaneGivesWayToReadyAtTheFirstTickAfterFiveSeconds) {
    Frame frame(*window, *proteus, "Settings", clock);
    EXPECT_EQ(frame.Pane().text(), QStringLiteral("Ready"));
    // A SysEx message of 200 bytes shows as its first 80.
    std::string line = "SysEx: ";
    for (int i = 0; i < 80; ++i) {
        line += "7F ";
    }
    frame.SetStatusText(line);
    // The clock only moves by hand, and each OnTick is called directly. The text must stay at 1000
    // through 5000 ms and revert at 6000.
    for (int tick = 1; tick <= 5; ++tick) {
        clock.Advance(1000);
        frame.OnTick();
        EXPECT_EQ(frame.Pane().text().toStdString(), line) << tick;
    }
    clock.Advance(1000);
    frame.OnTick();
    EXPECT_EQ(frame.Pane().text(), QStringLiteral("Ready"));
}

// Checks the window title while connected, after a disconnect and after the port is closed.
TEST_F(FrameTest, TheTitleFollowsTheConnection) {
    Frame frame(*window, *proteus, "Studio", clock);
    EXPECT_EQ(Title(), "Tonarch Studio");
    // The module object tells the frame itself.
    proteus->SimulateDisconnect();
    Settle();
    EXPECT_EQ(Title(), "Tonarch Studio -- Not Connected");
    // Running the event loop does not undo the disconnected title.
    QApplication::processEvents();
    EXPECT_EQ(Title(), "Tonarch Studio -- Not Connected");
    // Once the port is closed, the frame notices at its next tick.
    proteus->ClosePort();
    frame.OnTick();
    EXPECT_EQ(Title(), "Tonarch Studio -- No MIDI Port Found");
}

// Hears the module object's waits after the frame and notes the title each time.
class TitleDuringWaits : public ProteusEvents {
public:
    explicit TitleDuringWaits(QMainWindow& window) : window_(window) {}
    // Duplicates collapse, so the set holds each distinct title seen during a wait.
    void OnWaiting() override { titles.insert(window_.windowTitle().toStdString()); }
    std::set<std::string> titles;

private:
    QMainWindow& window_;
};

// Checks that the title reads "Reading the module..." during every wait while the port opens and
// the module is read, and shows the plain title once reading is done.
TEST_F(FrameTest, WhileTheModuleIsReadTheTitleSaysSoWithoutTheEventLoop) {
    // The port is closed before the frame is made, so the frame starts with the no-port title.
    proteus->ClosePort();
    Settle();
    Frame frame(*window, *proteus, "Studio", clock);
    EXPECT_EQ(Title(), "Tonarch Studio -- No MIDI Port Found");
    TitleDuringWaits waits(*window);
    proteus->AddListener(&waits);
    ASSERT_TRUE(proteus->OpenPort(TestPortSettings(kDevice)));
    Settle();
    // The listener is removed before waits goes out of scope.
    proteus->RemoveListener(&waits);
    ASSERT_TRUE(proteus->IsInitialised());
    // Every wait of the reading saw the same title: the port is open, the module is being read.
    EXPECT_EQ(waits.titles, (std::set<std::string>{"Tonarch Studio -- Reading the module..."}));
    EXPECT_EQ(Title(), "Tonarch Studio");
}

// Checks each stored "MainFrame" placement against the position a new Frame gives the window: only
// the position is restored, and the stored size never is. It also checks that a Frame's lifetime
// stores the window's frame geometry.
TEST_F(FrameTest, OnlyThePositionComesBackOntoTheScreen) {
    struct Case {
        const char* stored;
        QPoint position;
    };
    // The size is kept from here on, so every case can check that it never changes.
    window->move(50, 60);
    const QSize size = window->size();
    const Case cases[] = {
        {"", {50, 60}},
        // Off the top left: moved onto the screen; the stored size is not taken.
        {"-500 -400 100 100", {0, 0}},
        {"120 80 320 280", {120, 80}},
        // Larger than the screen: its bottom right corner is moved on first, then its top left.
        {"120 80 1120 880", {0, 0}},
        // A hand-edited value that is not four numbers moves nothing.
        {"12 abc", {0, 0}},
    };
    for (const Case& c : cases) {
        GetConfigurations().SetNamedText("MainFrame", c.stored);
        {
            Frame frame(*window, *proteus, "Settings", clock);
            EXPECT_EQ(window->pos(), c.position) << c.stored;
            EXPECT_EQ(window->size(), size) << c.stored;
            // The window is put at the expected position, so a failing case does not shift the
            // starting point of the next one. The "12 abc" case expects 0,0 because that is where
            // the previous case left the window.
            window->move(c.position);
        }
    }
    // After this Frame is made and destroyed, the stored text must parse back to the window's
    // frame geometry.
    window->move(30, 40);
    { Frame frame(*window, *proteus, "Settings", clock); }
    const auto stored = ParsePlacement(GetConfigurations().GetNamedText("MainFrame", ""));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->left, window->frameGeometry().left());
    EXPECT_EQ(stored->top, window->frameGeometry().top());
    EXPECT_EQ(stored->Width(), window->frameGeometry().width());
}

// Checks that after FitToPanel and show the window takes its size hint, and that a later resize to
// 900×700 leaves that size unchanged.
TEST_F(FrameTest, TheWindowIsFittedToThePanelAndKeepsItsSize) {
    Frame frame(*window, *proteus, "Settings", clock);
    window->resize(900, 700);
    frame.FitToPanel();
    window->show();
    QApplication::processEvents();
    EXPECT_EQ(window->size(), window->sizeHint());
    window->resize(900, 700);
    QApplication::processEvents();
    EXPECT_EQ(window->size(), window->sizeHint());
}

// With an empty description the text is the bare word with its mnemonic. With one, the word and
// the description are joined by a space and the ampersand is dropped.
TEST(HistoryItemTextTest, WordAndDescription) {
    EXPECT_EQ(HistoryItemText(303, ""), "&Undo");
    EXPECT_EQ(HistoryItemText(304, ""), "&Redo");
    EXPECT_EQ(HistoryItemText(303, "MULTIMODE_VOLUME"), "Undo MULTIMODE_VOLUME");
    EXPECT_EQ(HistoryItemText(304, "Envelope Change"), "Redo Envelope Change");
}

// Checks that Undo and Redo follow the history's last entry and their texts name it, and that the
// message log item reflects its hook.
TEST_F(FrameTest, EditMenuNamesThePanelsLastEditAndTakesItBack) {
    bool logVisible = false;
    int toggles = 0;
    MainMenuHooks hooks;
    hooks.history = &root->History();
    // The toggle hook counts its calls and flips the state that messageLogVisible reports.
    hooks.toggleMessageLog = [&] {
        ++toggles;
        logVisible = !logVisible;
    };
    hooks.messageLogVisible = [&] { return logVisible; };
    hooks.controlsEnabled = [] { return true; };
    MainMenus menus(*window, hooks);

    menus.UpdateEditMenu();
    EXPECT_FALSE(menus.UndoAction().isEnabled());
    EXPECT_EQ(menus.UndoAction().text(), QStringLiteral("&Undo"));
    // Undo with nothing to take back does nothing.
    menus.Undo();

    // The volume is read from the module first. The new value is 100, or 101 when it already is
    // 100, so the edit always changes something. previousValue gives the history the value to go
    // back to.
    Parameter volume = proteus->FindParameter(MULTIMODE_VOLUME);
    ASSERT_TRUE(proteus->ParameterRequestWithMinMax(volume));
    const std::int32_t before = volume.value;
    volume.previousValue = volume.value;
    volume.value = before == 100 ? 101 : 100;
    ASSERT_TRUE(root->ParameterEdit(volume));
    menus.UpdateEditMenu();
    EXPECT_TRUE(menus.UndoAction().isEnabled());
    EXPECT_EQ(menus.UndoAction().text(), QStringLiteral("Undo MULTIMODE_VOLUME"));
    EXPECT_FALSE(menus.RedoAction().isEnabled());

    // Triggering Undo restores the module's volume. With the only entry undone, Redo names it and
    // Undo returns to its bare text.
    menus.UndoAction().trigger();
    EXPECT_EQ(proteus->FindParameter(MULTIMODE_VOLUME).value, before);
    menus.UpdateEditMenu();
    EXPECT_EQ(menus.RedoAction().text(), QStringLiteral("Redo MULTIMODE_VOLUME"));
    EXPECT_EQ(menus.UndoAction().text(), QStringLiteral("&Undo"));
    // Ctrl+Z is bound in the window's context.
    EXPECT_EQ(menus.UndoAction().shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
    EXPECT_EQ(menus.UndoAction().shortcutContext(), Qt::WindowShortcut);

    // View > Message Log shows the window's state, however it changed.
    menus.MessageLogAction().trigger();
    EXPECT_EQ(toggles, 1);
    EXPECT_TRUE(menus.MessageLogAction().isChecked());
    // The log is hidden behind the menu's back, and UpdateViewMenu must read the hook rather than
    // keep the last toggle.
    logVisible = false;
    menus.UpdateViewMenu();
    EXPECT_FALSE(menus.MessageLogAction().isChecked());
}

// Checks that each Tooltips item writes its mode to the options and is the only one checked, that
// the submenu waits for enabled controls, and checks the web site and About items.
TEST_F(FrameTest, TooltipsItemsWriteTheOption) {
    bool enabled = false;
    MainMenuHooks hooks;
    // The lambda reads enabled by reference, so setting it to true later enables the items.
    hooks.controlsEnabled = [&] { return enabled; };
    MainMenus menus(*window, hooks);
    menus.UpdateViewMenu();
    // The default: long tooltips; the items wait for the controls.
    EXPECT_TRUE(menus.TooltipAction(2).isChecked());
    EXPECT_FALSE(menus.TooltipMenu().isEnabled());
    enabled = true;
    // Mode n writes the number n to EnableTooltips, and exactly one item of the three is checked
    // afterwards.
    for (int mode : {0, 1, 2}) {
        menus.TooltipAction(mode).trigger();
        EXPECT_EQ(GetConfigurations().GetNumber(ConfigOption::EnableTooltips),
                  static_cast<std::uint32_t>(mode));
        for (int other : {0, 1, 2}) {
            EXPECT_EQ(menus.TooltipAction(other).isChecked(), other == mode) << mode << other;
        }
    }
    // Without an address in the build, the web site item is hidden.
    EXPECT_EQ(menus.WebSiteAction().isVisible(), !WebSiteAddress().empty());
    EXPECT_EQ(menus.AboutAction().shortcut(), QKeySequence(QStringLiteral("Shift+F1")));
}

// Checks that the help window shows a page, follows a link, goes back and forward, reuses itself
// for the next page, reports a missing page, and clears the current window once it closes.
TEST_F(FrameTest, HelpWindowShowsPagesAndGoesBackAndForward) {
    HelpWindow* help = ShowHelp("MainView.htm", window.get());
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    // Pages are looked up under the help folder.
    EXPECT_TRUE(help->Browser().source().path().endsWith(QStringLiteral("help/MainView.htm")));
    EXPECT_TRUE(help->Browser().toPlainText().contains(QStringLiteral("Sounds Off!")));
    EXPECT_FALSE(help->BackButton().isEnabled());
    // A link of the page.
    help->Browser().setSource(QUrl(QStringLiteral("index.htm")));
    EXPECT_TRUE(help->Browser().source().path().endsWith(QStringLiteral("index.htm")));
    EXPECT_TRUE(help->BackButton().isEnabled());
    help->BackButton().click();
    EXPECT_TRUE(help->Browser().source().path().endsWith(QStringLiteral("MainView.htm")));
    EXPECT_TRUE(help->ForwardButton().isEnabled());
    // The same window takes the next request; a missing page is told and shows nothing new.
    EXPECT_EQ(ShowHelp("Logger.htm", window.get()), help);
    // The answer is queued before the request, so the message box for the missing page gets OK.
    // The shown page stays Logger.htm.
    messages.Answer(kButtonOk);
    EXPECT_EQ(ShowHelp("Missing.htm", window.get()), nullptr);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, "Could not find help file");
    EXPECT_TRUE(help->Browser().source().path().endsWith(QStringLiteral("Logger.htm")));
    help->close();
    QApplication::processEvents();
    // DeferredDelete events are not handled by processEvents, so they are sent explicitly. This
    // destroys the closed window and lets CurrentHelpWindow return nullptr.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(CurrentHelpWindow(), nullptr);
}

// The two configure dialogs are plain dialogs, so they answer F1 with their pages themselves.
TEST_F(FrameTest, F1InTheConfigureDialogsOpensTheirHelpPages) {
    // The dialog is made the active window before F1 is clicked, so its window-level shortcut can
    // respond.
    const auto pressHelp = [](QWidget& dialog) {
        dialog.activateWindow();
        QApplication::setActiveWindow(&dialog);
        QApplication::processEvents();
        QTest::keyClick(&dialog, Qt::Key_F1);
    };
    // The file name of the page the current help window shows, or an empty string when there is no
    // help window.
    const auto shownPage = [] {
        HelpWindow* help = CurrentHelpWindow();
        return help == nullptr ? QString() : help->Browser().source().fileName();
    };

    ConfigureKeyboardPresenter keyboard(root.get(), KeyboardSettings{});
    ConfigureKeyboardWindow keyboardWindow(keyboard, window.get());
    keyboardWindow.show();
    pressHelp(keyboardWindow);
    EXPECT_EQ(shownPage(), QStringLiteral("ConfigureKeyboard.htm"));
    keyboardWindow.close();

    // The device dialog runs modally: F1 is pressed in it, then it is cancelled.
    QTimer::singleShot(0, [&pressHelp] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        pressHelp(*dialog);
        static_cast<QDialog*>(dialog)->reject();
    });
    DeviceSettings configured;
    // Run returns false because the dialog was rejected.
    EXPECT_FALSE(QtDeviceDialog(window.get()).Run(configured, {"In"}, {"Out"}));
    EXPECT_EQ(shownPage(), QStringLiteral("ConfigureDevice.htm"));
    // Any help window is closed and its deletion delivered, so none is left for later tests.
    if (HelpWindow* help = CurrentHelpWindow()) {
        help->close();
    }
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Checks the About window's title, version line, module line and capability list with a module,
// and its hidden module line and single capability line without one.
TEST_F(FrameTest, AboutPresenterShowsTheVersionTheModuleAndItsCapabilities) {
    AboutWindow about(proteus.get(), nullptr);
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Tonarch"));
    EXPECT_EQ(about.VersionLine().text().toStdString(), AboutVersionLine(BuildArchitecture()));
    // The module line names the module's member and OS revision, so the name must not be empty for
    // the comparison to mean anything.
    const std::string name = proteus->MemberName(proteus->Hardware().member);
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(about.ModuleLine().text().toStdString(),
              "Module Emu " + name + ", OS Version " + proteus->Hardware().revision);
    const std::vector<std::string> lines = AboutCapabilityLines(proteus->Capabilities());
    ASSERT_EQ(about.Capabilities().count(), static_cast<int>(lines.size()));
    EXPECT_EQ(about.Capabilities().item(0)->text().toStdString(), lines[0]);

    // Without a module, the module line is hidden and the list holds only the untested notice.
    AboutWindow alone(nullptr, nullptr);
    EXPECT_TRUE(alone.ModuleLine().isHidden());
    ASSERT_EQ(alone.Capabilities().count(), 1);
    EXPECT_EQ(alone.Capabilities().item(0)->text(),
              QStringLiteral("Module is untested for capabilities"));
}

}  // namespace
}  // namespace tonarch
