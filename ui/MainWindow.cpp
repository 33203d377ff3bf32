#include "ui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QVBoxLayout>

#include "controls/DialogAccelerators.h"
#include "document/Document.h"
#include "platform/Format.h"
#include "ui/AboutDialog.h"
#include "ui/ControlHost.h"
#include "ui/DialogWindows.h"
#include "ui/Frame.h"
#include "ui/KeyboardStrip.h"
#include "ui/LoggerPopup.h"
#include "ui/MainMenus.h"
#include "ui/Style.h"

namespace tonarch {

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

MainWindow::MainWindow(Document& document, const std::string& configurationName)
    : ModuleRoot(document.Module(), &document.Alternate()),
      document_(document),
      host_(new ControlHost(*this, this)),
      panel_(new QLabel(host_)),
      keyboard_(new KeyboardStrip(*this, document.Module(), host_)),
      progress_(new QProgressBar(this)) {
    setWindowIcon(ProgramIcon());
    frame_ = std::make_unique<Frame>(*this, document.Module(), configurationName);
    panel_->setAlignment(Qt::AlignCenter);
    panel_->setMargin(24);
    // The text lies on the background picture in the scheme's colour.
    QPalette palette = panel_->palette();
    palette.setColor(QPalette::WindowText, Style::Current().Foreground());
    panel_->setPalette(palette);
    auto* layout = new QVBoxLayout(host_);
    layout->addWidget(panel_);
    layout->addWidget(keyboard_, 0, Qt::AlignHCenter);
    setCentralWidget(host_);
    progress_->setVisible(false);
    progress_->setMaximumWidth(240);
    statusBar()->addPermanentWidget(progress_);
    messageLog_ = std::make_unique<LoggerPopup>(*this, this);
    BuildMenus();
    SetDialogCommandHandler([this](int command) { return OnDialogCommand(command); });
    frame_->FitToPanel();
    document_.SetRefreshViewsHook([this] { ShowConnectionState(); });
    ShowConnectionState();
}

MainWindow::~MainWindow() {
    SetDialogCommandHandler(nullptr);
    document_.SetRefreshViewsHook(nullptr);
    // The strip's tick ends and its notes are released while the module object is open.
    delete keyboard_;
    messageLog_.reset();
}

void MainWindow::ToggleMessageLog() {
    if (messageLog_->Popup().Requester() != nullptr) {
        messageLog_->Popup().Close();
    } else {
        messageLog_->Popup().Open(&logHolder_, {});
    }
}

bool MainWindow::OnDialogCommand(int command) {
    switch (command) {
        case kMessageLogCommand:
            ToggleMessageLog();
            return true;
        case kUndoCommand:
            History().Undo();
            return true;
        case kRedoCommand:
            History().Redo();
            return true;
        case kAboutCommand:
            ShowAbout();
            return true;
        default:
            return false;
    }
}

void MainWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* configure = file->addAction(QStringLiteral("Confi&gure MIDI..."));
    configure->setShortcut(QKeySequence(QStringLiteral("Ctrl+G")));
    connect(configure, &QAction::triggered, this, [this] { document_.ConfigureMidiCommand(); });
    file->addSeparator();
    QAction* exit = file->addAction(QStringLiteral("E&xit"));
    connect(exit, &QAction::triggered, this, [this] { close(); });
    MainMenuHooks hooks;
    hooks.history = &History();
    hooks.toggleMessageLog = [this] { ToggleMessageLog(); };
    hooks.messageLogVisible = [this] { return messageLog_->isVisible(); };
    hooks.controlsEnabled = [this] { return IsEnabled(); };
    hooks.showAbout = [this] { ShowAbout(); };
    menus_ = new MainMenus(*this, std::move(hooks));
}

void MainWindow::ShowAbout() {
    AboutDialog about(&document_.Module(), this);
    about.exec();
}

void MainWindow::ShowConnectionState() {
    Proteus& module = document_.Module();
    if (!module.IsInitialised()) {
        panel_->setText(module.IsModuleConnected() ? QStringLiteral("Connecting to the module...")
                                                   : QStringLiteral("Not connected"));
        frame_->SetStatusText("Not connected");
        return;
    }
    std::string text = Format("Connected to %s (family member %d), operating system %s\n",
                              module.MemberName(module.Hardware().member), module.Hardware().member,
                              module.Hardware().revision);
    text += Format("Device ID %d\n\n", module.DeviceId());
    const SimmTable& simms = module.Simms();
    for (std::size_t i = 0; i < simms.count; ++i) {
        const SimmEntry& row = simms.rows[i];
        const std::string name = row.id == 0 ? std::string("User") : module.RomName(row.id);
        text += Format("%s (ROM %d): %d presets, %d instruments, %d arps\n",
                       name.empty() ? std::string("ROM") : name, row.id, row.presets,
                       row.instruments, row.arps);
    }
    panel_->setText(Text(text));
    frame_->SetStatusText("Connected");
}

void MainWindow::OnModuleConnected() {
    ShowConnectionState();
}

void MainWindow::OnModuleDisconnected() {
    ShowConnectionState();
}

void MainWindow::OnProgressStart(int minimum, int maximum, const std::string& text) {
    if (waitCursor_ == nullptr) {
        waitCursor_ = std::make_unique<StackWaitCursor>();
    }
    progress_->setRange(minimum, maximum);
    progress_->setValue(minimum);
    progress_->setVisible(true);
    frame_->SetStatusText(text);
    repaint();
}

void MainWindow::OnProgressText(const std::string& text) {
    frame_->SetStatusText(text);
    repaint();
}

void MainWindow::OnProgressStep() {
    progress_->setValue(progress_->value() + 1);
    // Redraw now and then, not for every step of thousands.
    if (progress_->value() % 50 == 0) {
        repaint();
    }
}

void MainWindow::OnProgressEnd() {
    waitCursor_.reset();
    progress_->setVisible(false);
}

}  // namespace tonarch
