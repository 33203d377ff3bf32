// The main window's menus offscreen: the File menu in its order, the shortcuts the main window's
// own (Ctrl+C opens "Copy Preset" there and copies text in another window; Ctrl+X in a text
// field cuts and never exits), and the table's rule checked again when a key runs a command.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <initializer_list>

#include "controls/kinds/PopupSwitchCtrl.h"
#include "module/EmulatorProteusFixture.h"
#include "ui/copypreset/CopyPresetWindow.h"
#include "ui/librarian/QtLibrarianDialogs.h"
#include "ui/mainpanel/MainMenus.h"
#include "ui/mainpanel/PanelPopups.h"
#include "ui/widgets/ControlHost.h"
#include "ui/widgets/ControlWidget.h"
#include "windows/filedialogs/FileChooser.h"
#include "windows/librarian/LibrarianCommands.h"
#include "windows/mainpanel/MainPanelPresenter.h"
#include "windows/mainpanel/PanelControls.h"
#include "windows/preseteditor/EditPopup.h"

namespace tonarch {
namespace {

// The chooser always returns nothing, as if every file dialog were cancelled, so no real dialog
// opens.
class NoFiles : public FileChooser {
public:
    std::optional<ChosenFile> Choose(const FileRequest&) override { return std::nullopt; }
};

// Builds a main window with its presenter, popups, librarian and menus; the menu hooks report the
// enabled flag and record each command id they run in ran.
class MainMenusTest : public EmulatorProteusTest {
protected:
    void SetUp() override {
        EmulatorProteusTest::SetUp();
        ConnectArpModuleWithoutCache();
        // The ASSERT inside the connect helper only stops that helper, so SetUp checks for a fatal
        // failure itself before going on.
        ASSERT_FALSE(HasFatalFailure());
        window = std::make_unique<QMainWindow>();
        popups = std::make_unique<QtPanelPopups>(window.get(), *proteus);
        presenter = std::make_unique<MainPanelPresenter>(*proteus, nullptr, *popups);
        // The popups and the presenter refer to each other, so the owner can only be set after the
        // presenter exists.
        popups->SetOwner(presenter.get());
        presenter->OnWindowCreated();
        // The window is created before the module connects, and Settle lets the connection's work
        // finish before the librarian is built.
        presenter->OnModuleConnected();
        Settle();
        dialogs = std::make_unique<QtLibrarianDialogs>(window.get());
        librarian = std::make_unique<LibrarianCommands>(*presenter, *dialogs, files);
        MainMenuHooks hooks;
        hooks.history = &presenter->History();
        // The hooks read enabled on every call, so a test can switch it between key presses.
        hooks.controlsEnabled = [this] { return enabled; };
        hooks.state = [this] {
            MenuState state;
            state.controlsEnabled = enabled;
            return state;
        };
        // Every id is recorded, but only kCopyData is carried out, so the Ctrl+C test sees the
        // real Copy Preset window.
        hooks.run = [this](int id) {
            ran.push_back(id);
            if (id == menu_command::kCopyData) {
                librarian->Copy();
            }
        };
        // The hooks are moved in here, so they have to be complete before this line.
        menus = new MainMenus(*window, std::move(hooks));
        window->setCentralWidget(new QWidget);
        window->show();
        // Shortcuts only reach the active window, so the main window is activated before any key
        // click.
        Activate(*window);
    }
    void TearDown() override {
        // The window goes first, so its menus and widgets are gone before the objects their hooks
        // call.
        window.reset();
        librarian.reset();
        presenter.reset();
        popups.reset();
        EmulatorProteusTest::TearDown();
    }

    // Sets the active window both ways and processes events, so activation takes effect before the
    // next key click in an offscreen run.
    static void Activate(QWidget& shown) {
        shown.activateWindow();
        QApplication::setActiveWindow(&shown);
        QApplication::processEvents();
    }

    bool enabled = true;
    std::vector<int> ran;
    NoFiles files;
    std::unique_ptr<QMainWindow> window;
    std::unique_ptr<QtPanelPopups> popups;
    std::unique_ptr<MainPanelPresenter> presenter;
    std::unique_ptr<QtLibrarianDialogs> dialogs;
    std::unique_ptr<LibrarianCommands> librarian;
    MainMenus* menus = nullptr;
};

TEST_F(MainMenusTest, TheFileMenuHoldsTheFileCommandsInOrder) {
    QStringList items;
    for (QAction* action : menus->Menu(MainMenu::kFile).actions()) {
        // A command with no shortcut gives an empty string, which leaves the trailing space seen
        // in "&Open Scene... ".
        items << (action->isSeparator() ? QStringLiteral("-")
                                        : action->text() + " " + action->shortcut().toString());
    }
    EXPECT_EQ(items, (QStringList{"&Load Ctrl+L", "&Save Ctrl+S", "Save &As... Ctrl+A", "-",
                                  "&Open Scene... ", "Save S&cene... ", "Export Song S&tart... ",
                                  "-", "E&xit Ctrl+X"}));
    // With controls off, commands that need the module are disabled and Exit stays enabled.
    enabled = false;
    menus->UpdateCommands(MainMenu::kFile);
    EXPECT_FALSE(menus->CommandAction(menu_command::kLoad)->isEnabled());
    EXPECT_FALSE(menus->CommandAction(menu_command::kOpenScene)->isEnabled());
    EXPECT_FALSE(menus->CommandAction(menu_command::kSaveScene)->isEnabled());
    EXPECT_TRUE(menus->CommandAction(menu_command::kExit)->isEnabled());
}

TEST_F(MainMenusTest, TheViewMenuEndsWithTheLibraryWhichRunsItsCommandWithoutAModule) {
    const QList<QAction*> items = menus->Menu(MainMenu::kView).actions();
    ASSERT_GE(items.size(), 2);
    EXPECT_TRUE(items[items.size() - 2]->isSeparator());
    EXPECT_EQ(items.back()->text(), QStringLiteral("&Library..."));
    // The library is there to browse while the module is away.
    enabled = false;
    // The Library command runs even though enabled is false.
    items.back()->trigger();
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0], menu_command::kLibrary);
}

TEST_F(MainMenusTest, CtrlCOpensCopyPresetInTheMainWindow) {
    QString shownTitle;
    bool layerRowsHidden = false;
    int usable = 0;
    int widgets = 0;
    // keyClick below does not return while the modal window is open, so this zero-delay timer
    // fires inside that window's event loop; it inspects the window and then rejects it, which
    // lets keyClick return.
    QTimer::singleShot(0, [&] {
        if (auto* copy = dynamic_cast<CopyPresetWindow*>(QApplication::activeModalWidget())) {
            shownTitle = copy->windowTitle();
            layerRowsHidden =
                !copy->SourceLayerBox().isVisible() && !copy->DestinationLayerBox().isVisible();
            for (ControlWidget* widget : copy->Host().Widgets()) {
                // A widget counts only if it is enabled and its model also allows editing.
                usable += widget->isEnabled() && widget->Model().CanEdit() ? 1 : 0;
                ++widgets;
            }
            copy->reject();
        }
    });
    QTest::keyClick(window.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(ran, std::vector<int>{menu_command::kCopyData});
    EXPECT_EQ(shownTitle, QStringLiteral("Copy Preset"));
    EXPECT_TRUE(layerRowsHidden);
    // Two pickers and the labels of the five rows, each usable.
    EXPECT_EQ(widgets, 7);
    EXPECT_EQ(usable, widgets);

    // Without controls the key runs nothing, though the closed menu leaves the item enabled.
    enabled = false;
    // The key path checks enabled again itself, because a closed menu never updates its items.
    QTest::keyClick(window.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(ran.size(), 1u);
}

TEST_F(MainMenusTest, InAnotherWindowCtrlCCtrlAAndCtrlXEditText) {
    QDialog other(window.get());
    auto* field = new QLineEdit(QStringLiteral("Warm Pad"), &other);
    (new QVBoxLayout(&other))->addWidget(field);
    other.show();
    // The dialog is made active, so the main window's shortcuts do not apply to it.
    Activate(other);
    field->setFocus();
    field->setSelection(0, 4);
    QApplication::clipboard()->clear();
    // This copies "Warm"; the cut further down replaces the clipboard with the whole text selected
    // by Ctrl+A.
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field->selectedText(), QStringLiteral("Warm Pad"));
    QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(ran.empty());
    // The cut empties the field and runs no Exit.
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Warm Pad"));
}

TEST_F(MainMenusTest, CtrlXInATextFieldOfTheMainWindowCutsAndNeverExits) {
    auto* layout = new QVBoxLayout(window->centralWidget());
    auto* editable = new QLineEdit(QStringLiteral("Warm Pad"));
    auto* readOnly = new QLineEdit(QStringLiteral("Preset 12"));
    // Each read-only widget kind is tried, since none of them can cut.
    readOnly->setReadOnly(true);
    auto* notes = new QPlainTextEdit(QStringLiteral("slow attack"));
    notes->setReadOnly(true);
    auto* description = new QTextEdit(QStringLiteral("a pad"));
    description->setReadOnly(true);
    auto* number = new QSpinBox;
    number->setReadOnly(true);
    auto* button = new QPushButton(QStringLiteral("Audition"));
    for (QWidget* widget :
         std::initializer_list<QWidget*>{editable, readOnly, notes, description, number, button}) {
        layout->addWidget(widget);
    }
    // Processes events so the widgets added to the layout are shown before focus is given to them.
    QApplication::processEvents();

    editable->setFocus();
    // Selects "Warm ", the first five characters, so the cut leaves "Pad".
    editable->setSelection(0, 5);
    QApplication::clipboard()->clear();
    QTest::keyClick(editable, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(editable->text(), QStringLiteral("Pad"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Warm "));
    // A field that cannot cut keeps its text, and the key still ends nothing.
    for (QWidget* field : std::initializer_list<QWidget*>{readOnly, notes, description, number}) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
    }
    EXPECT_EQ(readOnly->text(), QStringLiteral("Preset 12"));
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("slow attack"));
    EXPECT_TRUE(ran.empty());

    // Anywhere else the key is Exit's.
    button->setFocus();
    // Focus on a button leaves Ctrl+X to the menu's Exit.
    QTest::keyClick(button, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(ran, std::vector<int>{menu_command::kExit});
}

TEST_F(MainMenusTest, CtrlCCopiesTextInThePresetEditorsNameField) {
    presenter->PopupSwitch(panel_item::kEditPreset).Click();
    // Settle lets the click open the editor's popup before it is looked up.
    Settle();
    auto* made = dynamic_cast<QtPanelPopup*>(presenter->FindPanelPopup(EditPopup::kName));
    ASSERT_NE(made, nullptr);
    QWidget* editor = made->Window();
    Activate(*editor);
    // The name's characters 4 to 15, the field a musician types a preset's name into.
    auto* named = editor->findChild<QWidget*>(QStringLiteral("1097"));
    ASSERT_NE(named, nullptr);
    // The widget found by that name is either the line edit itself or a widget that holds one.
    auto* field = qobject_cast<QLineEdit*>(named);
    if (field == nullptr) {
        field = named->findChild<QLineEdit*>();
    }
    ASSERT_NE(field, nullptr);
    field->setFocus();
    field->selectAll();
    const QString name = field->selectedText();
    ASSERT_FALSE(name.isEmpty());
    QApplication::clipboard()->clear();
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), name);
    // Copying in the editor's field runs no menu command.
    EXPECT_TRUE(ran.empty());
}

}  // namespace
}  // namespace tonarch
