/*
 * Implements the Qt windows under every dialog. BasicDialogWindow puts a ControlHost client area
 * over a BasicDialog logic object. ModalDialogWindow adds modality, OK and Cancel, and a single
 * deferred call after the first show. PopupWindow serves as a PopupBase's view for titles,
 * placement, showing and hiding. One application-wide event filter turns F1, F2, Y, Z, Tab and M
 * key presses in any dialog into accelerator commands, and commands the window does not handle go
 * to the single handler set through SetDialogCommandHandler.
 */
#include "ui/dialogs/DialogWindows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLayout>
#include <QScreen>
#include <QTimer>

#include "controls/ContextMenu.h"
#include "controls/ControlTexts.h"
#include "controls/dialogs/DialogAccelerators.h"
#include "services/Logger.h"
#include "ui/help/HelpWindow.h"
#include "ui/widgets/ControlHost.h"
#include "ui/widgets/ControlWidget.h"

namespace tonarch {

namespace {

// Shared by every dialog window; while it is empty, commands left to it count as unhandled.
std::function<bool(int)> commandHandler;

std::optional<AcceleratorKey> KeyOf(int key) {
    switch (key) {
        case Qt::Key_F1:
            return AcceleratorKey::kF1;
        case Qt::Key_F2:
            return AcceleratorKey::kF2;
        case Qt::Key_Y:
            return AcceleratorKey::kY;
        case Qt::Key_Z:
            return AcceleratorKey::kZ;
        case Qt::Key_Tab:
            return AcceleratorKey::kTab;
        case Qt::Key_M:
            return AcceleratorKey::kM;
        default:
            return std::nullopt;
    }
}

class AcceleratorFilter : public QObject {
public:
    using QObject::QObject;

protected:
    // Only key presses inside a window that is a BasicDialogWindow are considered; returning false
    // lets Qt deliver the key as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* dialog =
            widget != nullptr ? dynamic_cast<BasicDialogWindow*>(widget->window()) : nullptr;
        if (dialog == nullptr) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto which = KeyOf(key->key());
        if (!which) {
            return false;
        }
        // The keypad flag is removed so keypad keys match too; any modifier other than Shift and
        // Control, such as Alt, lets the key pass untouched.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool shift = modifiers.testFlag(Qt::ShiftModifier);
        const bool control = modifiers.testFlag(Qt::ControlModifier);
        if (modifiers & ~(Qt::ShiftModifier | Qt::ControlModifier)) {
            return false;
        }
        const auto command = AcceleratorCommand(*which, shift, control);
        if (!command) {
            return false;
        }
        const bool handled = dialog->OnCommand(*command);
        // Ctrl+Tab never walks the focus chain of a dialog.
        return handled || *command == kNextWindowCommand;
    }
};

}  // namespace

void SetDialogCommandHandler(std::function<bool(int)> handler) {
    commandHandler = std::move(handler);
}

// Delegates to the reference constructor and takes ownership afterwards, so logic_ and owned_
// point at the same object.
BasicDialogWindow::BasicDialogWindow(std::unique_ptr<BasicDialog> logic, QWidget* parent)
    : BasicDialogWindow(*logic, parent) {
    owned_ = std::move(logic);
}

BasicDialogWindow::BasicDialogWindow(BasicDialog& logic, QWidget* parent)
    : QDialog(parent), logic_(&logic), host_(new ControlHost(logic, this)) {
    setWindowTitle(QString::fromStdString(logic_->Title()));
    host_->SetTooltipId(logic_->TooltipId());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(host_);
    InstallAcceleratorFilter();
}

BasicDialogWindow::~BasicDialogWindow() {
    // The controls go before the routing they are registered with.
    delete host_;
}

void BasicDialogWindow::InstallAcceleratorFilter() {
    // Function-static, so one filter serves the whole application; if no QApplication exists yet,
    // a later window installs it.
    static AcceleratorFilter* filter = nullptr;
    if (filter == nullptr && QApplication::instance() != nullptr) {
        filter = new AcceleratorFilter(QApplication::instance());
        QApplication::instance()->installEventFilter(filter);
    }
}

bool BasicDialogWindow::OnCommand(int command) {
    switch (command) {
        case kHelpCommand:
            ShowHelp();
            return true;
        case kEditFocusedTooltipCommand: {
            // Outside TooltipMode 2 the command is still reported as handled, so it goes no
            // further.
            if (TooltipMode() != 2) {
                return true;
            }
            if (auto* control = dynamic_cast<ControlWidget*>(focusWidget())) {
                control->Model().OnContextCommand(kEditTooltipCommand);
            }
            return true;
        }
        case kNextWindowCommand:
            // The main panel's popups take part in its cycle; other dialogs only eat the key.
            return dynamic_cast<PopupWindow*>(this) != nullptr && commandHandler &&
                   commandHandler(command);
        default:
            return commandHandler && commandHandler(command);
    }
}

void BasicDialogWindow::ShowHelp() {
    // An empty help topic falls back to index.htm.
    const std::string topic =
        logic_->HelpTopic().empty() ? std::string("index.htm") : logic_->HelpTopic();
    tonarch::ShowHelp(topic, this);
}

ModalDialogWindow::ModalDialogWindow(std::unique_ptr<ModalDialog> logic, QWidget* parent)
    : BasicDialogWindow(std::move(logic), parent) {
    setModal(true);
}

ModalDialogWindow::ModalDialogWindow(ModalDialog& logic, QWidget* parent)
    : BasicDialogWindow(logic, parent) {
    setModal(true);
}

ModalDialogWindow::~ModalDialogWindow() {
    // Runs before the base destructor deletes the host.
    Modal().OnDestroy();
}

void ModalDialogWindow::AddOkCancel() {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout()->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void ModalDialogWindow::showEvent(QShowEvent* event) {
    BasicDialogWindow::showEvent(event);
    // showEvent fires on every show; the flag ensures OnShownTimer runs only once per window,
    // after the show event has finished.
    if (!timerStarted_) {
        timerStarted_ = true;
        // The controls read the module once the dialog is on screen.
        QTimer::singleShot(0, this, [this] { Modal().OnShownTimer(); });
    }
}

PopupWindow::PopupWindow(std::unique_ptr<PopupBase> logic, QWidget* parent)
    : BasicDialogWindow(std::move(logic), parent), owner_(parent) {
    setModal(false);
    // Registers this window as the logic's view; the destructor unregisters it after Destroy.
    Popup().SetView(this);
}

PopupWindow::~PopupWindow() {
    Popup().Destroy();
    Popup().SetView(nullptr);
}

void PopupWindow::Initialise() {
    ApplyDesignSize();
    Popup().Initialise();
}

void PopupWindow::ApplyDesignSize() {
    auto* resizing = dynamic_cast<ResizingPopup*>(&Popup());
    if (resizing == nullptr) {
        return;
    }
    const QFontMetrics metrics(font());
    // Without any screen, a 1024 by 768 area is assumed.
    const QScreen* shown = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    const QRect full = shown != nullptr ? shown->geometry() : QRect(0, 0, 1024, 768);
    const QRect work = shown != nullptr ? shown->availableGeometry() : full;
    // The logic receives the width of the alphabet in this window's font, the line height, the
    // screen size and the work area's height. The returned width becomes both the minimum and the
    // maximum, while the height is only capped.
    const DesignSize size =
        resizing->GetDesignSize({metrics.horizontalAdvance(QStringLiteral(
                                     "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")),
                                 metrics.height(), full.width(), full.height(), work.height()});
    setMinimumWidth(size.width);
    setMaximumWidth(size.width);
    setMaximumHeight(size.height);
}

void PopupWindow::SetWindowTitle(const std::string& title) {
    setWindowTitle(QString::fromStdString(title));
}

void PopupWindow::ShowOnTop() {
    QWidget* modal = QApplication::activeModalWidget();
    // lent_ keeps the window from being re-parented twice. Flags and geometry are carried over so
    // the window stays a top-level window in the same place.
    if (modal != nullptr && modal != this && !lent_) {
        // Lent to the dialog that runs: its own windows take input while it is modal.
        lent_ = true;
        const QRect where = geometry();
        setParent(modal, windowFlags());
        setGeometry(where);
    }
    show();
    raise();
    activateWindow();
}

void PopupWindow::HideWindow() {
    hide();
    // owner_ is a QPointer, so if the owner was destroyed the window is re-parented to null rather
    // than to a dangling pointer.
    if (lent_) {
        lent_ = false;
        const QRect where = geometry();
        setParent(owner_, windowFlags());
        setGeometry(where);
    }
}

PlacementRect PopupWindow::WindowRect() const {
    const QRect r = geometry();
    // Right and bottom are exclusive: QRect(10, 20, 100, 50) becomes {10, 20, 110, 70}, whereas
    // QRect::right() would give 109.
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

PlacementRect PopupWindow::ScreenRect() const {
    const QScreen* shown = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    const QRect r = shown != nullptr ? shown->availableGeometry() : QRect(0, 0, 1024, 768);
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void PopupWindow::PlaceWindow(const PlacementRect& rect, bool withSize) {
    if (withSize) {
        setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    } else {
        move(rect.left, rect.top);
    }
}

// Escape does not close the window itself; the logic decides.
void PopupWindow::reject() {
    Popup().Close();
}

void PopupWindow::closeEvent(QCloseEvent* event) {
    // The window is only hidden, and only when its holder lets it.
    event->ignore();
    Popup().Close();
}

}  // namespace tonarch
