#include "ui/mainpanel/Frame.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QStatusBar>

#include "controls/dialogs/PopupPlacement.h"
#include "module/Proteus.h"
#include "module/names/ModuleConfiguration.h"
#include "services/GlobalConfigurations.h"
#include "ui/style/Style.h"

namespace tonarch {

namespace {

constexpr int kTimerPeriodMs = 1000;
constexpr int kNarrowScreen = 800;
constexpr const char* kPlacementName = "MainFrame";

}  // namespace

Frame::Frame(QMainWindow& window, Proteus& module, std::string configurationName, Clock& clock)
    : window_(window),
      module_(module),
      configurationName_(std::move(configurationName)),
      status_(clock),
      pane_(new QLabel(window.statusBar())) {
    // One pane over the whole bar; it never asks the window to grow for a long message.
    pane_->setMinimumWidth(1);
    pane_->setText(QString::fromStdString(status_.Text()));
    window_.statusBar()->addWidget(pane_, 1);
    window_.statusBar()->setSizeGripEnabled(false);
    window_.setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    RestorePosition();
    UpdateTitle();
    module_.AddListener(this);
    connect(&timer_, &QTimer::timeout, this, [this] { OnTick(); });
    timer_.start(kTimerPeriodMs);
}

Frame::~Frame() {
    timer_.stop();
    module_.RemoveListener(this);
    StorePosition();
}

void Frame::SetStatusText(const std::string& text) {
    status_.SetStatusText(text);
    pane_->setText(QString::fromStdString(status_.Text()));
}

void Frame::OnTick() {
    if (status_.OnTick()) {
        pane_->setText(QString::fromStdString(status_.Text()));
    }
    UpdateTitle();
}

void Frame::UpdateTitle() {
    ShowTitle(module_.IsModuleConnected() && module_.IsInitialised());
}

void Frame::OnModuleConnected() {
    reading_.OnReadingEnded();
    UpdateTitle();
}

void Frame::OnModuleDisconnected() {
    reading_.OnReadingEnded();
    ShowTitle(false);
}

void Frame::OnConnectionStateChanged() {
    // A module that answered is read at once, without the event loop: the title says so now.
    reading_.OnConnectionStateChanged(module_.IsModuleConnected(), module_.IsInitialised());
    UpdateTitle();
    // A loss is told before the module object's state changes: the title is made once it has.
    QTimer::singleShot(0, this, [this] { UpdateTitle(); });
}

void Frame::ShowTitle(bool connected) {
    FrameTitleState state;
    state.configurationName = configurationName_;
    state.testUi = module_.TestUI();
    state.noPorts = !module_.IsInputOpen() && !module_.IsOutputOpen();
    state.connected = connected;
    state.virtualModule = VirtualModuleInUse();
    state.reading = reading_.Reading();
    const QString title = QString::fromStdString(FrameTitle(state));
    if (window_.windowTitle() != title) {
        window_.setWindowTitle(title);
    }
}

void Frame::FitToPanel() {
    const QScreen* screen =
        window_.screen() != nullptr ? window_.screen() : QGuiApplication::primaryScreen();
    const bool narrow = screen != nullptr && screen->availableGeometry().width() < kNarrowScreen;
    if (narrow) {
        // A small screen: the window keeps to what it has and never grows past it.
        window_.setFixedSize(window_.sizeHint().boundedTo(window_.size()));
        return;
    }
    // The window follows the panel's size and the user cannot change it.
    window_.layout()->setSizeConstraint(QLayout::SetFixedSize);
    window_.adjustSize();
}

void Frame::RestorePosition() {
    const std::optional<PlacementRect> stored =
        ParsePlacement(GetConfigurations().GetNamedText(kPlacementName, ""));
    if (!stored) {
        return;
    }
    // Only the position comes back: the size is the panel's.
    const QRect onScreen =
        ClampToScreen(QRect(stored->left, stored->top, stored->Width(), stored->Height()));
    window_.move(onScreen.topLeft());
}

void Frame::StorePosition() {
    const QRect r = window_.frameGeometry();
    GetConfigurations().SetNamedText(
        kPlacementName,
        FormatPlacement({r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}));
}

}  // namespace tonarch
