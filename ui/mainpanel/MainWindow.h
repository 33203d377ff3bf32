#pragma once

#include <QMainWindow>
#include <memory>

#include "controls/dialogs/Popup.h"
#include "ui/filedialogs/QtFileChooser.h"
#include "ui/librarian/QtLibrarianDialogs.h"
#include "ui/mainpanel/PanelPopups.h"
#include "ui/mainpanel/WindowsDuringWaits.h"
#include "windows/librarian/LibrarianCommands.h"
#include "windows/mainpanel/MainPanelPresenter.h"
#include "windows/mainpanel/PortNotice.h"

namespace tonarch {
class CacheBuildProgress;
class Frame;
class LoggerPopup;
class MainMenus;
class KeyboardStrip;
class MainPanel;
class PortNoticeBar;
class LibraryWindow;
class LibraryPresenter;
class SqliteDatabase;
}  // namespace tonarch

namespace tonarch {

class Document;
class LibraryKeeper;
class SequencerNamesKeeper;

// Made before the panel that uses them: the factory of the panel's popup windows.
struct MainWindowParts {
    MainWindowParts(QWidget* window, Proteus& proteus) : popups(window, proteus) {}
    QtPanelPopups popups;
};

// The main window: menu bar, status bar and the main panel. Its presenter is the root of the
// windows' routing: every edit of a control reaches the module object there.
class MainWindow : public QMainWindow, private MainWindowParts {
public:
    MainWindow(Document& document, const std::string& configurationName);
    ~MainWindow() override;

    void ShowConnectionState();

    // The main panel without pixels, which the window draws and forwards input to.
    MainPanelPresenter& Presenter() { return presenter_; }

    // The log window, which the panel owns.
    LoggerPopup& MessageLog() const { return *messageLog_; }
    // View > Message Log: shows or hides it.
    void ToggleMessageLog();
    KeyboardStrip& Keyboard();
    MainPanel& Panel() const { return *panel_; }
    Frame& MainFrame() const { return *frame_; }
    MainMenus& Menus() const { return *menus_; }
    // The About box over this window, modal.
    void ShowAbout();
    // The file and librarian commands of the menus.
    LibrarianCommands& Librarian() { return *librarian_; }
    // Loads a preset file as File > Load would, once the module is connected.
    void LoadWhenConnected(std::filesystem::path path);
    // A command of the menu's table (its id).
    void RunMenuCommand(int id);
    // View > Library: the library's window, its database opened the first time.
    void ShowLibrary();
    // Setup > Test MIDI Link: the link doctor's window over the connected module, modal.
    void ShowLinkDoctor();
    // The library's window once it was shown; none before.
    LibraryWindow* Library() const { return libraryWindow_.get(); }

protected:
    // The window's close box and File > Exit: the editors' unapplied changes are asked about
    // first, and a Cancel keeps the editor running.
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenus();
    // The commands every dialog passes on here.
    bool OnDialogCommand(int command);
    // Ctrl+Tab from whichever window of ours has the focus.
    void CycleWindows();
    // Reads the library again, once no job's progress window is shown.
    void ReloadLibraryAfterJob();
    static constexpr int kLibraryReloadRetryMs = 250;

    Document& document_;
    // Redraws the windows while an operation waits for the module.
    WindowsDuringWaits windowsDuringWaits_;
    // Made after the popups' factory it uses; it outlives the panel's widgets, which the
    // destructor deletes first, and deletes its popup windows itself.
    MainPanelPresenter presenter_;
    MainPanel* panel_;
    MainMenus* menus_ = nullptr;
    // Keeps the window's position when it goes: destroyed while the window still exists.
    std::unique_ptr<Frame> frame_;
    // The line naming configured MIDI ports that are not there, in the status bar.
    PortNotice portNotice_;
    PortNoticeBar* portNoticeBar_ = nullptr;
    // The View command holds the log window while it is shown; closing it always may.
    struct LogHolder : PopupListener {
        bool OnPopupClosing() override { return true; }
    } logHolder_;
    LoggerPopup* messageLog_ = nullptr;
    QtFileChooser files_;
    QtLibrarianDialogs librarianDialogs_{this};
    std::unique_ptr<LibrarianCommands> librarian_;
    // Writes the names installed for Ardour again as the module's names change (an option).
    std::unique_ptr<SequencerNamesKeeper> namesKeeper_;
    // Puts what the module object moves into the library (an option); the library's window, when
    // shown, reads it again once the operation ended.
    std::unique_ptr<LibraryKeeper> libraryKeeper_;
    bool libraryReloadPending_ = false;
    std::filesystem::path pendingLoad_;
    // Destroyed window first, database last.
    std::unique_ptr<SqliteDatabase> libraryDb_;
    std::unique_ptr<LibraryPresenter> libraryPresenter_;
    std::unique_ptr<LibraryWindow> libraryWindow_;
    // The configuration cache build's progress window.
    std::unique_ptr<CacheBuildProgress> cacheBuildProgress_;
};

}  // namespace tonarch
