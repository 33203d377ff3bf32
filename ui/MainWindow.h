#pragma once

#include <QMainWindow>
#include <memory>

#include "controls/ModuleRoot.h"
#include "controls/Popup.h"

class QLabel;
class QProgressBar;

class QAction;

namespace tonarch {
class ControlHost;
class Frame;
class LoggerPopup;
class MainMenus;
class KeyboardStrip;
class StackWaitCursor;
}  // namespace tonarch

namespace tonarch {

class Document;

// The main window: menu bar, status bar with the progress of long operations, and (until the
// main panel exists) a panel that shows the connection and the module's identity. It is the
// root of the windows' routing: every edit of a control reaches the module object here.
class MainWindow : public QMainWindow, public ModuleRoot {
public:
    MainWindow(Document& document, const std::string& configurationName);
    ~MainWindow() override;

    void ShowConnectionState();

    void OnModuleConnected() override;
    void OnModuleDisconnected() override;
    // While a request waits, only the port's own messages are handled: the window keeps drawn.
    void OnWaiting() override { repaint(); }
    void OnProgressStart(int minimum, int maximum, const std::string& text) override;
    void OnProgressText(const std::string& text) override;
    void OnProgressStep() override;
    void OnProgressEnd() override;
    void OnSysExSent(const std::uint8_t*, std::size_t) override {}
    void OnShortMessageSent(std::uint32_t) override {}

    // The log window, which this window owns until the main panel exists.
    LoggerPopup& MessageLog() const { return *messageLog_; }
    // View > Message Log: shows or hides it.
    void ToggleMessageLog();
    KeyboardStrip& Keyboard() { return *keyboard_; }
    Frame& MainFrame() const { return *frame_; }
    MainMenus& Menus() const { return *menus_; }
    // The About box over this window, modal.
    void ShowAbout();

private:
    void BuildMenus();
    // The commands every dialog passes on here.
    bool OnDialogCommand(int command);

    Document& document_;
    ControlHost* host_;
    QLabel* panel_;
    // Under the placeholder until the main panel carries it.
    KeyboardStrip* keyboard_;
    QProgressBar* progress_;
    // The wait cursor while a long operation reports progress.
    std::unique_ptr<StackWaitCursor> waitCursor_;
    MainMenus* menus_ = nullptr;
    // Keeps the window's position when it goes: destroyed while the window still exists.
    std::unique_ptr<Frame> frame_;
    // The View command holds the log window while it is shown; closing it always may.
    struct LogHolder : PopupListener {
        bool OnPopupClosing() override { return true; }
    } logHolder_;
    // Goes before the routing it is registered with.
    std::unique_ptr<LoggerPopup> messageLog_;
};

}  // namespace tonarch
