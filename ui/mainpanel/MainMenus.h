#pragma once

#include <QObject>
#include <array>
#include <functional>
#include <string>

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
};

// The text of Undo or Redo: "&Undo" alone, or the command's word and what it would take back
// ("Undo Volume").
std::string HistoryItemText(int wordId, const std::string& description);

// The web address the Help menu opens; empty when the build named none (the item is hidden).
std::string WebSiteAddress();

// The Edit, View and Help menus of the main window, added after what its menu bar holds. Every
// shortcut is the main window's own: dialogs pass theirs on as commands.
class MainMenus : public QObject {
public:
    MainMenus(QMainWindow& window, MainMenuHooks hooks);

    // The state each item shows, as the menus are opened.
    void UpdateEditMenu();
    void UpdateViewMenu();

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
    void BuildEditMenu();
    void BuildViewMenu();
    void BuildHelpMenu();

    QMainWindow& window_;
    MainMenuHooks hooks_;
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
