/*
 * Builds the main window's menu bar and routes its items. Most items come from the
 * kMainMenuCommands table: AddCommands turns each row into an action that calls RunCommand, which
 * checks IsAvailable against the MenuState from hooks_.state before calling hooks_.run. Undo,
 * Redo, Message Log and the tooltip modes are built by hand and work with the undo history, the
 * hooks and the configuration. Opening a menu enables its items by the current state; closing it
 * enables them all again so their keys keep firing, and the check is repeated when a command runs.
 * An application-wide filter keeps Cut's key inside text fields.
 */
#include "ui/mainpanel/MainMenus.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QUrl>

#include "editors/UndoRedo.h"
#include "platform/text/Format.h"
#include "resources/DataFiles.h"
#include "services/GlobalConfigurations.h"
#include "services/Logger.h"
#include "services/StringTable.h"
#include "ui/help/HelpWindow.h"

#ifndef TONARCH_WEB_SITE
// The web address can be given at build time; otherwise this default is used.
#define TONARCH_WEB_SITE ""
#endif

namespace tonarch {

namespace {

// Ids passed to StringText for the words in front of the Undo and Redo items.
constexpr int kUndoWord = 303;
constexpr int kRedoWord = 304;

// Keys get window context, so they work anywhere in the menu's window, not only while the menu is
// open; an empty sequence sets no key.
QAction* AddItem(QMenu* menu, const char* text, const QKeySequence& keys = {}) {
    QAction* action = menu->addAction(QString::fromUtf8(text));
    if (!keys.isEmpty()) {
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    return action;
}

// Line edits, text edits, plain text edits, spin boxes and editable combo boxes count as text
// fields; a non-editable combo does not.
bool IsTextField(const QObject* object) {
    if (qobject_cast<const QLineEdit*>(object) != nullptr ||
        qobject_cast<const QTextEdit*>(object) != nullptr ||
        qobject_cast<const QPlainTextEdit*>(object) != nullptr ||
        qobject_cast<const QAbstractSpinBox*>(object) != nullptr) {
        return true;
    }
    const auto* combo = qobject_cast<const QComboBox*>(object);
    return combo != nullptr && combo->isEditable();
}

// Cut (Ctrl+X) in a text field is the field's, even where the field cannot take it (a read-only
// field cuts nothing): Exit's key never ends the editor from a field. An editable Qt field claims
// the key itself; this claims it for every field, in whichever window.
class TextFieldsKeepCut : public QObject {
public:
    using QObject::QObject;

protected:
    // ShortcutOverride is sent before a shortcut fires, and accepting it gives the key to the
    // focused widget instead, so no window shortcut on Cut's key runs. Any other event or key is
    // passed on unchanged.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride || !IsTextField(watched)) {
            return false;
        }
        auto* key = static_cast<QKeyEvent*>(event);
        if (!key->matches(QKeySequence::Cut)) {
            return false;
        }
        key->accept();
        return true;
    }
};

}  // namespace

// With no description the item is just the word with "&" in front, which makes its first letter
// the mnemonic; a word W with a description D gives "W D".
std::string HistoryItemText(int wordId, const std::string& description) {
    const std::string word = StringText(wordId);
    if (description.empty()) {
        return "&" + word;
    }
    return Format("%s %s", word, description);
}

// Accepts only a valid http or https address; anything else gives an empty string, which the Help
// menu treats as no site: the item is hidden and opening does nothing.
std::string WebSiteAddress() {
    const QUrl address(QStringLiteral(TONARCH_WEB_SITE));
    // Only a web page is opened, never a file or a program.
    if (!address.isValid() || (address.scheme() != QStringLiteral("https") &&
                               address.scheme() != QStringLiteral("http"))) {
        return {};
    }
    return address.toString().toStdString();
}

MainMenus::MainMenus(QMainWindow& window, MainMenuHooks hooks)
    : QObject(&window), window_(window), hooks_(std::move(hooks)) {
    // The filter is parented to this object, so it goes away with the menus; without an
    // application object no filter is installed.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->installEventFilter(new TextFieldsKeepCut(this));
    }
    // The build order is the order of the menus on the bar. Help, built last, is not recorded in
    // menus_ and takes no rows from the table.
    BuildFileMenu();
    BuildEditMenu();
    BuildViewMenu();
    BuildSetupMenu();
    BuildHelpMenu();
}

// Records the menu in menus_ under its enum value and ties its opening and closing to its table
// commands.
QMenu* MainMenus::AddMenu(MainMenu menu, const char* title) {
    QMenu* added = window_.menuBar()->addMenu(QString::fromUtf8(title));
    menus_[static_cast<std::size_t>(menu)] = added;
    // Opening asks for the current state and enables only the commands available right now.
    connect(added, &QMenu::aboutToShow, this, [this, menu] { UpdateCommands(menu); });
    // Closed, the items stay live so that their keys work; the rules decide when one runs.
    connect(added, &QMenu::aboutToHide, this, [this, menu] {
        for (const auto& [id, action] : commands_) {
            if (FindMenuCommand(id)->menu == menu) {
                action->setEnabled(true);
            }
        }
    });
    return added;
}

void MainMenus::AddCommands(MainMenu menu) {
    QMenu* into = &Menu(menu);
    for (const MenuCommand& command : kMainMenuCommands) {
        // The Undo, Redo, Message Log and Tooltips rows are skipped here, because their items are
        // built by hand with their own handlers.
        if (command.menu != menu || command.id == menu_command::kUndo ||
            command.id == menu_command::kRedo || command.id == menu_command::kMessageLog ||
            command.id == menu_command::kTooltips) {
            continue;
        }
        // A separated row gets a separator above its item.
        if (command.separated) {
            into->addSeparator();
        }
        QAction* action =
            AddItem(into, command.text, QKeySequence(QString::fromUtf8(command.keys)));
        // The id is copied into the lambda, so each action runs its own command.
        const int id = command.id;
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
        // commands_ keeps the table's order; CommandAction searches it from the start.
        commands_.emplace_back(id, action);
    }
}

void MainMenus::BuildFileMenu() {
    AddMenu(MainMenu::kFile, MenuTitle(MainMenu::kFile));
    AddCommands(MainMenu::kFile);
}

void MainMenus::BuildSetupMenu() {
    AddMenu(MainMenu::kSetup, MenuTitle(MainMenu::kSetup));
    AddCommands(MainMenu::kSetup);
}

// Without a state hook, a default MenuState decides.
void MainMenus::UpdateCommands(MainMenu menu) {
    const MenuState state = hooks_.state ? hooks_.state() : MenuState{};
    for (const auto& [id, action] : commands_) {
        const MenuCommand& command = *FindMenuCommand(id);
        if (command.menu == menu) {
            action->setEnabled(IsAvailable(command, state));
        }
    }
}

// The availability check is repeated because closed menus leave every item enabled, so a key can
// trigger a command the state forbids. Unknown ids, unavailable commands and a missing run hook do
// nothing.
void MainMenus::RunCommand(int id) {
    const MenuCommand* command = FindMenuCommand(id);
    const MenuState state = hooks_.state ? hooks_.state() : MenuState{};
    if (command == nullptr || !IsAvailable(*command, state) || !hooks_.run) {
        return;
    }
    hooks_.run(id);
}

// Returns the first action added for the id, or null for ids not in commands_, which includes the
// hand-built Undo, Redo, Message Log, tooltip, Help and About items.
QAction* MainMenus::CommandAction(int id) const {
    for (const auto& [command, action] : commands_) {
        if (command == id) {
            return action;
        }
    }
    return nullptr;
}

// Undo and Redo come first in the Edit menu, ahead of the table's Edit commands.
void MainMenus::BuildEditMenu() {
    edit_ = AddMenu(MainMenu::kEdit, MenuTitle(MainMenu::kEdit));
    undo_ = AddItem(edit_, MenuTexts::kUndo, QKeySequence(QStringLiteral("Ctrl+Z")));
    redo_ = AddItem(edit_, MenuTexts::kRedo, QKeySequence(QStringLiteral("Ctrl+Y")));
    connect(undo_, &QAction::triggered, this, [this] { Undo(); });
    connect(redo_, &QAction::triggered, this, [this] { Redo(); });
    connect(edit_, &QMenu::aboutToShow, this, [this] { UpdateEditMenu(); });
    // Closed, the items stay live so that their keys work; the history decides.
    connect(edit_, &QMenu::aboutToHide, this, [this] {
        undo_->setEnabled(true);
        redo_->setEnabled(true);
    });
    AddCommands(MainMenu::kEdit);
}

void MainMenus::BuildViewMenu() {
    view_ = AddMenu(MainMenu::kView, MenuTitle(MainMenu::kView));
    // After a toggle, the check mark is set from the visibility hook rather than from the action's
    // own toggled state.
    messageLog_ = AddItem(view_, MenuTexts::kMessageLog, QKeySequence(QStringLiteral("Ctrl+M")));
    messageLog_->setCheckable(true);
    connect(messageLog_, &QAction::triggered, this, [this] {
        if (hooks_.toggleMessageLog) {
            hooks_.toggleMessageLog();
        }
        UpdateViewMenu();
    });
    tooltipMenu_ = view_->addMenu(QString::fromUtf8(MenuTexts::kTooltips));
    auto* group = new QActionGroup(this);
    // Three modes, 0 to 2, sit in an exclusive group so that one is checked; the index is both the
    // slot in tooltips_ and the number stored in the configuration.
    for (int mode = 0; mode < 3; ++mode) {
        QAction* action =
            AddItem(tooltipMenu_, MenuTexts::kTooltipModes.at(static_cast<std::size_t>(mode)));
        action->setCheckable(true);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, mode] { SetTooltipMode(mode); });
        tooltips_[static_cast<std::size_t>(mode)] = action;
    }
    AddCommands(MainMenu::kView);
    // Checked while the window is visible, however it was shown or hidden.
    connect(view_, &QMenu::aboutToShow, this, [this] { UpdateViewMenu(); });
}

void MainMenus::BuildHelpMenu() {
    QMenu* help = window_.menuBar()->addMenu(QString::fromUtf8(MenuTexts::kHelp));
    connect(AddItem(help, MenuTexts::kHelpTopics), &QAction::triggered, this,
            [this] { ShowHelpTopics(); });
    help->addSeparator();
    connect(AddItem(help, MenuTexts::kReadMe), &QAction::triggered, this, [this] { ViewReadMe(); });
    webSite_ = AddItem(help, MenuTexts::kWebSite);
    // The Web Site item is hidden when no usable address was built in.
    webSite_->setVisible(!WebSiteAddress().empty());
    connect(webSite_, &QAction::triggered, this, [this] { OpenWebSite(); });
    help->addSeparator();
    about_ = AddItem(help, MenuTexts::kAbout, QKeySequence(QStringLiteral("Shift+F1")));
    connect(about_, &QAction::triggered, this, [this] {
        if (hooks_.showAbout) {
            hooks_.showAbout();
        }
    });
    // F1 on the main window is the panel's page.
    AddHelpKey(window_, "MainView.htm");
}

// Without a history, both items are disabled and show just their word. With one, each item adds
// the description of the step it would undo or redo.
void MainMenus::UpdateEditMenu() {
    UndoRedo* history = hooks_.history;
    const bool canUndo = history != nullptr && history->CanUndo();
    const bool canRedo = history != nullptr && history->CanRedo();
    undo_->setEnabled(canUndo);
    redo_->setEnabled(canRedo);
    undo_->setText(QString::fromStdString(
        HistoryItemText(kUndoWord, canUndo ? history->UndoDescription() : std::string())));
    redo_->setText(QString::fromStdString(
        HistoryItemText(kRedoWord, canRedo ? history->RedoDescription() : std::string())));
}

void MainMenus::UpdateViewMenu() {
    // A missing visibility hook leaves the item unchecked.
    messageLog_->setChecked(hooks_.messageLogVisible && hooks_.messageLogVisible());
    // The stored mode picks the checked item: 1 checks the second item only, and a value above 2
    // leaves none checked.
    const std::uint32_t mode = GetConfigurations().GetNumber(ConfigOption::EnableTooltips);
    for (std::size_t i = 0; i < tooltips_.size(); ++i) {
        tooltips_[i]->setChecked(i == mode);
    }
    // Without a controlsEnabled hook the tooltip submenu stays enabled.
    tooltipMenu_->setEnabled(!hooks_.controlsEnabled || hooks_.controlsEnabled());
}

// The history is checked again because the item stays enabled while its menu is closed.
void MainMenus::Undo() {
    if (hooks_.history != nullptr && hooks_.history->CanUndo()) {
        hooks_.history->Undo();
    }
}

void MainMenus::Redo() {
    if (hooks_.history != nullptr && hooks_.history->CanRedo()) {
        hooks_.history->Redo();
    }
}

void MainMenus::SetTooltipMode(int mode) {
    // Out-of-range modes are ignored, so only 0, 1 or 2 are ever stored.
    if (mode < 0 || mode > 2) {
        return;
    }
    GetConfigurations().SetNumber(ConfigOption::EnableTooltips, static_cast<std::uint32_t>(mode));
    UpdateViewMenu();
}

void MainMenus::ShowHelpTopics() {
    ShowHelp("index.htm", &window_);
}

void MainMenus::ViewReadMe() {
    // A missing file or a failed open only logs a warning; nothing is shown to the user.
    const std::filesystem::path readMe = FindDataFile("ReadMe.txt", false);
    if (readMe.empty()) {
        TONARCH_LOG(kLogWarning, "%s", "ReadMe.txt was not found");
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(readMe.string())))) {
        TONARCH_LOG(kLogWarning, "No program opened %s", readMe.string());
    }
}

// Nothing happens without an address, and a browser that does not open is only logged.
void MainMenus::OpenWebSite() {
    const std::string address = WebSiteAddress();
    if (!address.empty() && !QDesktopServices::openUrl(QUrl(QString::fromStdString(address)))) {
        TONARCH_LOG(kLogWarning, "No browser opened %s", address);
    }
}

}  // namespace tonarch
