#pragma once

#include <QObject>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "windows/mainpanel/MenuCommands.h"

class QAction;
class QMainWindow;
class QMenu;

namespace tonarch {

class UndoRedo;

// What the main window's Edit, View and Help menus act on.
struct MainMenuHooks {
    // The panel's own history (the editors keep theirs).
    UndoRedo* history = nullptr;
    std::function<void()> toggleMessageLog;
    std::function<bool()> messageLogVisible;
    // The controls are enabled (a module is connected, or the program runs without one).
    std::function<bool()> controlsEnabled;
    std::function<void()> showAbout;
    // What the availability rules read, as a menu opens and before a command runs.
    std::function<MenuState()> state;
    // Carries out a file, librarian or setup command of the menu (its id).
    std::function<void(int)> run;
};

// The text of Undo or Redo: "&Undo" alone, or the command's word and what it would take back
// ("Undo Volume").
std::string HistoryItemText(int wordId, const std::string& description);

// The web address the Help menu opens; empty when the build named none (the item is hidden).
std::string WebSiteAddress();

// The File, Edit, View, Setup and Help menus of the main window. Every shortcut is the main
// window's own (Ctrl+C, Ctrl+X and Ctrl+A still edit text in the other windows): dialogs pass
// theirs on as commands. Ctrl+X in a text field, of any window, cuts and never exits. Whether an
// item can be chosen comes from one table, read as its menu opens and again when its key is
// pressed.
class MainMenus : public QObject {
public:
    MainMenus(QMainWindow& window, MainMenuHooks hooks);

    // The state each item shows, as the menus are opened.
    void UpdateEditMenu();
    void UpdateViewMenu();
    // Every item of the table in that menu, as the rules say now.
    void UpdateCommands(MainMenu menu);
    // Runs a command of the table when its rule allows it now.
    void RunCommand(int id);
    QAction* CommandAction(int id) const;
    QMenu& Menu(MainMenu menu) const { return *menus_.at(static_cast<std::size_t>(menu)); }

    void Undo();
    void Redo();
    void SetTooltipMode(int mode);
    void ShowHelpTopics();
    void ViewReadMe();
    void OpenWebSite();

    QAction& UndoAction() const { return *undo_; }
    QAction& RedoAction() const { return *redo_; }
    QAction& MessageLogAction() const { return *messageLog_; }
    QAction& TooltipAction(int mode) const { return *tooltips_.at(static_cast<std::size_t>(mode)); }
    QMenu& TooltipMenu() const { return *tooltipMenu_; }
    QAction& WebSiteAction() const { return *webSite_; }
    QAction& AboutAction() const { return *about_; }

private:
    void BuildFileMenu();
    void BuildSetupMenu();
    // The table's plain items of that menu, in order.
    void AddCommands(MainMenu menu);
    QMenu* AddMenu(MainMenu menu, const char* title);
    void BuildEditMenu();
    void BuildViewMenu();
    void BuildHelpMenu();

    QMainWindow& window_;
    MainMenuHooks hooks_;
    std::array<QMenu*, 4> menus_{};
    std::vector<std::pair<int, QAction*>> commands_;
    QMenu* edit_ = nullptr;
    QMenu* view_ = nullptr;
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    QAction* messageLog_ = nullptr;
    QMenu* tooltipMenu_ = nullptr;
    std::array<QAction*, 3> tooltips_{};
    QAction* webSite_ = nullptr;
    QAction* about_ = nullptr;
};

}  // namespace tonarch
