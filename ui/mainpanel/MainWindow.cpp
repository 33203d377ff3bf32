/*
 * Builds the program's main window and connects the document, the panel presenter, the librarian
 * and the menus. The constructor makes the frame, the port notice bar, the panel and the message
 * log, then installs presenter and document hooks that pass status, progress, port, undo, layout
 * and connection changes on to those widgets. The destructor clears every such hook before
 * deleting the objects the hooks call. Menu ids arrive in RunMenuCommand through the menus' run
 * hook, and dialog commands arrive in OnDialogCommand. A file to load waits in pendingLoad_ until
 * the module is ready, and bursts of library changes are folded into one reload after the job
 * ends.
 */
#include "ui/mainpanel/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeySequence>
#include <QMenuBar>
#include <QMessageBox>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <utility>
#include <vector>

#include "controls/WaitCursor.h"
#include "controls/dialogs/DialogAccelerators.h"
#include "document/Document.h"
#include "library/database/LibraryFile.h"
#include "library/database/SqliteDatabase.h"
#include "module/librarian/sequencernames/MidnamInstall.h"
#include "services/GlobalConfigurations.h"
#include "ui/about/AboutWindow.h"
#include "ui/dialogs/DialogWindows.h"
#include "ui/jobprogress/CacheBuildProgress.h"
#include "ui/jobprogress/JobProgressWindow.h"
#include "ui/keyboard/KeyboardStrip.h"
#include "ui/library/LibraryWindow.h"
#include "ui/linkdoctor/LinkDoctorWindow.h"
#include "ui/logwindow/LoggerPopup.h"
#include "ui/mainpanel/Frame.h"
#include "ui/mainpanel/MainMenus.h"
#include "ui/mainpanel/MainPanel.h"
#include "ui/mainpanel/PortNoticeBar.h"
#include "ui/options/OptionsWindow.h"
#include "ui/style/Style.h"
#include "windows/librarian/LibraryKeeper.h"
#include "windows/librarian/SequencerNamesKeeper.h"
#include "windows/mainpanel/QuitGuard.h"
#include "windows/preseteditor/EditPopup.h"
#include "windows/scenes/SceneCommands.h"

namespace tonarch {

namespace {

// The controls' long steps show the wait cursor, counted with the window's own.
class QtWaitCursors : public WaitCursorHooks {
public:
    // Each Begin keeps one wait cursor alive until the matching End pops the newest. An End with
    // nothing held is ignored, so unmatched calls cannot underflow the list.
    void Begin() override { held_.push_back(std::make_unique<StackWaitCursor>()); }
    void End() override {
        if (!held_.empty()) {
            held_.pop_back();
        }
    }

private:
    std::vector<std::unique_ptr<StackWaitCursor>> held_;
};

// A single instance for the whole file: the constructor registers it and the destructor
// unregisters it.
QtWaitCursors waitCursors;

}  // namespace

MainWindow::MainWindow(Document& document, const std::string& configurationName)
    : MainWindowParts(this, document.Module()),
      document_(document),
      presenter_(document.Module(), &document.Alternate(), popups),
      panel_(nullptr),
      portNotice_(document) {
    popups.SetOwner(&presenter_);
    SetWaitCursorHooks(&waitCursors);
    setWindowIcon(ProgramIcon());
    frame_ = std::make_unique<Frame>(*this, document.Module(), configurationName);
    portNoticeBar_ = new PortNoticeBar(portNotice_, *statusBar());
    // Installed only after the bar exists, because the hook calls it directly.
    document_.SetMissingPortsHook([this] { portNoticeBar_->Update(); });
    panel_ = new MainPanel(presenter_, document.Module(), this);
    setCentralWidget(panel_);
    auto* log = new LoggerPopup(presenter_, this);
    messageLog_ = log;
    presenter_.SetLogWindow(std::make_unique<QtPanelPopup>(log));
    presenter_.SetHooks({
        .showStatus = [this](const std::string& text) { frame_->SetStatusText(text); },
        .progressChanged = [this] { panel_->ShowProgress(); },
        .portsChanged = [this] { panel_->ShowPorts(); },
        .undoStateChanged =
            [this] {
                // Menus are built later, in BuildMenus, so an undo change reported before then is
                // skipped.
                if (menus_ != nullptr) {
                    menus_->UpdateEditMenu();
                }
            },
        .layoutChanged = [this] { panel_->ShowArpControls(); },
        .repaint = [this] { windowsDuringWaits_.Refresh(); },
        .focusMainWindow =
            [this] {
                activateWindow();
                panel_->setFocus(Qt::TabFocusReason);
            },
        .displayChanged = [this] { panel_->Display().Update(); },
        .connectionChanged =
            [this](bool connected) {
                if (connected) {
                    panel_->Display().Update();
                    ShowConnectionState();
                } else {
                    // Told while the module object still counts itself connected.
                    frame_->SetStatusText(presenter_.ConnectionText(false));
                }
                // If connected fires twice before the event loop runs, two timers are queued.
                // std::exchange empties pendingLoad_ in the first timer, so the second finds an
                // empty path and loads nothing.
                if (connected && !pendingLoad_.empty()) {
                    // After the connection's own work, from the event loop.
                    QTimer::singleShot(0, this, [this] {
                        const std::filesystem::path path = std::exchange(pendingLoad_, {});
                        if (!path.empty()) {
                            librarian_->LoadFile(path);
                        }
                    });
                }
            },
    });
    // The names the port was opened on: the numbers may stand for other devices by now.
    presenter_.SetPortNamesSource([this] { return document_.ModulePortNames(); });
    librarian_ = std::make_unique<LibrarianCommands>(presenter_, librarianDialogs_, files_);
    namesKeeper_ =
        std::make_unique<SequencerNamesKeeper>(document.Module(), UserConfigurationHome());
    libraryKeeper_ = std::make_unique<LibraryKeeper>(
        document.Module(), GetConfigurations().ConfigurationName(), DefaultLibraryFile(), [this] {
            // Nothing is queued while the library window is closed or hidden, or while a reload is
            // already pending. The flag keeps a burst of added objects down to one queued reload.
            if (!libraryWindow_ || !libraryWindow_->isVisible() || libraryReloadPending_) {
                return;
            }
            libraryReloadPending_ = true;
            // Once, after the operation: a backup adds hundreds of objects.
            QTimer::singleShot(0, this, [this] { ReloadLibraryAfterJob(); });
        });
    librarian_->SetRepaint([this] { repaint(); });
    cacheBuildProgress_ = std::make_unique<CacheBuildProgress>(
        document.Module(), this, [this](const std::string& text) { frame_->SetStatusText(text); });
    // The preset editor, made at the first connection: loads and saves go through its history.
    librarian_->SetEditor(
        [this] { return dynamic_cast<ControlListener*>(presenter_.FindPopup(EditPopup::kName)); });
    // Built after the presenter's hooks are set; until this point menus_ is null, which is why
    // undoStateChanged checks it.
    BuildMenus();
    SetDialogCommandHandler([this](int command) { return OnDialogCommand(command); });
    // Ctrl+Tab works anywhere inside this window and moves the focus to the next of the program's
    // windows.
    auto* nextWindow = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    nextWindow->setContext(Qt::WindowShortcut);
    connect(nextWindow, &QShortcut::activated, this, [this] { CycleWindows(); });
    document_.SetRefreshViewsHook([this] {
        presenter_.UpdatePortLabels();
        ShowConnectionState();
    });
    document_.SetChannelChoiceHook([this] { presenter_.UpdateChannelRange(); });
    presenter_.OnWindowCreated();
    panel_->Display().Update();
    frame_->FitToPanel();
    ShowConnectionState();
}

MainWindow::~MainWindow() {
    // The sources of callbacks go before their targets: the cache-build progress (which writes
    // status through frame_) and the library keeper (which reloads libraryWindow_) go first. The
    // dialog handler and the librarian are dropped before the document and presenter hooks are
    // cleared.
    cacheBuildProgress_.reset();
    libraryKeeper_.reset();
    libraryWindow_.reset();
    SetDialogCommandHandler(nullptr);
    librarian_.reset();
    document_.SetRefreshViewsHook(nullptr);
    document_.SetChannelChoiceHook(nullptr);
    document_.SetMissingPortsHook(nullptr);
    // With empty hooks, no presenter notification can reach panel_ after it is deleted below.
    presenter_.SetHooks({});
    // The widgets go before the controls they draw.
    delete panel_;
    panel_ = nullptr;
    // Unregistered before the frame goes, so a later long step shows no cursor through this
    // window.
    SetWaitCursorHooks(nullptr);
    frame_.reset();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Every window that asks at quit time gets its say; if any refuses, the close is ignored and
    // the window stays open.
    if (!MayQuit(WindowsAskedAtQuit(presenter_))) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void MainWindow::ReloadLibraryAfterJob() {
    // The event loop runs during a job's waits, so that Cancel is seen: the library is read
    // again once the job ended, not after every object it added.
    if (JobProgressWindow::AnyShown()) {
        // libraryReloadPending_ stays true while the retry waits, so the keeper's callback queues
        // no second reload in the meantime.
        QTimer::singleShot(kLibraryReloadRetryMs, this, [this] { ReloadLibraryAfterJob(); });
        return;
    }
    libraryReloadPending_ = false;
    if (libraryWindow_) {
        libraryWindow_->Reload();
    }
}

KeyboardStrip& MainWindow::Keyboard() {
    return panel_->Keyboard();
}

void MainWindow::ToggleMessageLog() {
    // A log popup with a requester is open, so the same command closes it; otherwise it opens with
    // logHolder_ as its requester.
    if (messageLog_->Popup().Requester() != nullptr) {
        messageLog_->Popup().Close();
    } else {
        messageLog_->Popup().Open(&logHolder_, {});
    }
}

void MainWindow::CycleWindows() {
    std::optional<std::string> from;
    // From names the active popup's title; it is empty when the main window or another kind of
    // window is active.
    if (auto* popup = dynamic_cast<PopupWindow*>(QApplication::activeWindow())) {
        from = popup->Popup().Title();
    }
    presenter_.CycleFocus(from);
}

// Returns true when the command was handled here; false leaves the caller to deal with it.
bool MainWindow::OnDialogCommand(int command) {
    switch (command) {
        case kMessageLogCommand:
            ToggleMessageLog();
            return true;
        case kUndoCommand:
            presenter_.History().Undo();
            return true;
        case kRedoCommand:
            presenter_.History().Redo();
            return true;
        case kNextWindowCommand:
            CycleWindows();
            return true;
        case kAboutCommand:
            ShowAbout();
            return true;
        default:
            return false;
    }
}

void MainWindow::LoadWhenConnected(std::filesystem::path path) {
    // Loads at once only when the module is initialised and the controls are enabled. Otherwise
    // the path is stored, and a second call before the connection replaces the first path.
    if (document_.Module().IsInitialised() && presenter_.IsEnabled()) {
        librarian_->LoadFile(path);
        return;
    }
    pendingLoad_ = std::move(path);
}

// Ids not in the switch do nothing. Scene commands build a fresh SceneCommands object for each
// call.
void MainWindow::RunMenuCommand(int id) {
    LibrarianCommands& librarian = *librarian_;
    switch (id) {
        case menu_command::kLoad:
            librarian.Load();
            break;
        case menu_command::kSave:
            librarian.Save();
            break;
        case menu_command::kSaveAs:
            librarian.SaveAs();
            break;
        case menu_command::kOpenScene:
            SceneCommands(document_.Module(), files_, this).OpenScene();
            break;
        case menu_command::kSaveScene:
            SceneCommands(document_.Module(), files_, this).SaveScene();
            break;
        case menu_command::kExportSongStart:
            librarian.ExportSongStart();
            break;
        case menu_command::kExit:
            close();
            break;
        case menu_command::kCopyData:
            librarian.Copy();
            break;
        case menu_command::kImportData:
            librarian.Import();
            break;
        case menu_command::kExportData:
            librarian.Export();
            break;
        case menu_command::kSendData:
            librarian.Send();
            break;
        case menu_command::kConfigureMidi:
            document_.ConfigureMidiCommand();
            break;
        case menu_command::kInstrumentDefinition:
            librarian.SaveInstrumentDefinition();
            break;
        case menu_command::kSequencerNames:
            librarian.ExportSequencerNames();
            break;
        case menu_command::kBankMapEditor:
            librarian.EditBankMap();
            break;
        case menu_command::kExportFxBank:
            librarian.ExportFxBank();
            break;
        case menu_command::kBackupModule:
            librarian.Backup();
            break;
        case menu_command::kRestoreBackup:
            librarian.Restore();
            break;
        case menu_command::kLibrary:
            ShowLibrary();
            break;
        case menu_command::kTestMidiLink:
            ShowLinkDoctor();
            break;
        case menu_command::kOptions:
            RunOptions(presenter_, &document_.Module(), &files_, this);
            break;
        default:
            break;
    }
}

void MainWindow::ShowLibrary() {
    // The database is opened on the first showing only. On failure nothing is kept, so the next
    // call tries again, and each notice is shown even when the opening then fails.
    if (!libraryWindow_) {
        auto db = std::make_unique<SqliteDatabase>();
        const LibraryOpening opening = OpenLibraryFile(*db, DefaultLibraryFile());
        for (const std::string& notice : opening.notices) {
            QMessageBox::information(this, QString::fromUtf8(LibraryPresenter::kTitle),
                                     QString::fromStdString(notice));
        }
        if (!opening.ok) {
            QMessageBox::warning(
                this, QString::fromUtf8(LibraryPresenter::kTitle),
                QString::fromStdString(LibraryPresenter::OpeningFailedText(opening.error)));
            return;
        }
        // The database becomes a member only after it opened successfully.
        libraryDb_ = std::move(db);
        libraryPresenter_ = std::make_unique<LibraryPresenter>(*libraryDb_, document_.Module());
        libraryWindow_ = std::make_unique<LibraryWindow>(*libraryPresenter_, this);
    }
    // What came in since it was last shown (downloads, imports) is in the table.
    libraryWindow_->Reload();
    libraryWindow_->show();
    libraryWindow_->raise();
    libraryWindow_->activateWindow();
}

void MainWindow::ShowLinkDoctor() {
    // Both the presenter and the window live on the stack for the modal exec and go when it
    // returns.
    LinkDoctorPresenter doctor(document_.Module(), GetConfigurations());
    LinkDoctorWindow window(doctor, this);
    window.exec();
}

void MainWindow::BuildMenus() {
    // Every hook captures this, so the menus must not outlive the window.
    MainMenuHooks hooks;
    hooks.history = &presenter_.History();
    hooks.toggleMessageLog = [this] { ToggleMessageLog(); };
    hooks.messageLogVisible = [this] { return messageLog_->isVisible(); };
    hooks.controlsEnabled = [this] { return presenter_.IsEnabled(); };
    hooks.showAbout = [this] { ShowAbout(); };
    hooks.state = [this] { return ReadMenuState(presenter_); };
    hooks.run = [this](int id) { RunMenuCommand(id); };
    menus_ = new MainMenus(*this, std::move(hooks));
}

void MainWindow::ShowAbout() {
    AboutWindow about(&document_.Module(), this);
    about.exec();
}

void MainWindow::ShowConnectionState() {
    const Proteus& module = document_.Module();
    // The status shows the connected text only when the module is both connected and initialised.
    frame_->SetStatusText(
        presenter_.ConnectionText(module.IsModuleConnected() && module.IsInitialised()));
}

}  // namespace tonarch
