#pragma once

#include <QObject>
#include <QTimer>
#include <string>

#include "module/link/ProteusEvents.h"
#include "windows/mainpanel/FrameStatus.h"

class QLabel;
class QMainWindow;

namespace tonarch {

class Proteus;

// The main window's frame: the one-pane status bar whose message gives way to "Ready", the title
// that names the configuration and the connection, the fixed size fitted to the panel and the
// position kept as "MainFrame". It hears of connections from the module object itself.
class Frame : public QObject, private ProteusEvents {
public:
    Frame(QMainWindow& window, Proteus& module, std::string configurationName,
          Clock& clock = SystemClock());
    // Stores the window's position as "MainFrame"; the window must still exist.
    ~Frame() override;
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    // Shows text in the status bar; it stays at least five seconds.
    void SetStatusText(const std::string& text);
    // The 1 s timer's work: "Ready" after the hold, and the title.
    void OnTick();
    void UpdateTitle();
    // Fixes the window's size to what the panel asks for; on a screen narrower than 800 pixels
    // the window only ever shrinks.
    void FitToPanel();

    const FrameStatus& Status() const { return status_; }
    QLabel& Pane() const { return *pane_; }

private:
    void ShowTitle(bool connected);
    void RestorePosition();
    void StorePosition();

    void OnModuleConnected() override;
    // The module object tells of a disconnection before its state says so.
    void OnModuleDisconnected() override;
    void OnConnectionStateChanged() override;

    QMainWindow& window_;
    Proteus& module_;
    std::string configurationName_;
    FrameStatus status_;
    ModuleReadingWatch reading_;
    QLabel* pane_;
    QTimer timer_;
};

}  // namespace tonarch
