#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>

#include "controls/dialogs/BasicDialog.h"
#include "controls/dialogs/ModalDialog.h"
#include "controls/dialogs/Popup.h"

namespace tonarch {

class ControlHost;

// Commands of the dialogs' accelerator table that the main window carries out for every
// dialog (About, Undo, Redo, Message Log). Returns true when it handled the command.
void SetDialogCommandHandler(std::function<bool(int)> handler);

// A dialog window: its routing (the logic, owned), the client area every dialog is built on,
// the accelerator table, help and the tooltip editor of the focused control.
class BasicDialogWindow : public QDialog {
public:
    BasicDialogWindow(std::unique_ptr<BasicDialog> logic, QWidget* parent);
    // A window over logic its caller keeps (and reads after the window closed).
    BasicDialogWindow(BasicDialog& logic, QWidget* parent);
    ~BasicDialogWindow() override;

    BasicDialog& Logic() const { return *logic_; }
    ControlHost& Host() const { return *host_; }

    // A command of the accelerator table; true when handled. Ctrl+Tab's command reaches only
    // the windows that use it.
    virtual bool OnCommand(int command);
    void ShowHelp();

    // Catches the accelerators before the focus chain takes Ctrl+Tab; installed once.
    static void InstallAcceleratorFilter();

private:
    std::unique_ptr<BasicDialog> owned_;
    BasicDialog* logic_;
    ControlHost* host_;
};

// A dialog that asks something and closes: OK and Cancel, the controls read once it shows.
class ModalDialogWindow : public BasicDialogWindow {
public:
    ModalDialogWindow(std::unique_ptr<ModalDialog> logic, QWidget* parent);
    ModalDialogWindow(ModalDialog& logic, QWidget* parent);
    ~ModalDialogWindow() override;
    ModalDialog& Modal() const { return static_cast<ModalDialog&>(Logic()); }
    // Adds the OK and Cancel buttons at the bottom of the host's layout.
    void AddOkCancel();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool timerStarted_ = false;
};

// A modeless popup's window: shown and hidden by its logic, closed only when its holder lets
// it; Enter does nothing. A popup opened while a modal dialog runs is lent to that dialog
// (transient for it, so it takes input) and given back when it hides.
class PopupWindow : public BasicDialogWindow, public PopupView {
public:
    PopupWindow(std::unique_ptr<PopupBase> logic, QWidget* parent);
    ~PopupWindow() override;
    PopupBase& Popup() const { return static_cast<PopupBase&>(Logic()); }

    // Places the window where it was and enters it in the registry: after the derived window
    // has built its controls.
    void Initialise();

    void SetWindowTitle(const std::string& title) override;
    void ShowOnTop() override;
    void HideWindow() override;
    PlacementRect WindowRect() const override;
    PlacementRect ScreenRect() const override;
    void PlaceWindow(const PlacementRect& rect, bool withSize) override;

    void accept() override {}
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    // The size limits of a resizing popup.
    void ApplyDesignSize();

private:
    QPointer<QWidget> owner_;
    bool lent_ = false;
};

}  // namespace tonarch
