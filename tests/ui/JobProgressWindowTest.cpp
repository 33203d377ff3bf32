// Setup > Backup Module offscreen, from the menu's command against the virtual module: the
// progress window shows the job with Cancel while it runs (the window runs the event loop at
// the job's waits, so a click on Cancel is seen), the end message names the folder, and Cancel
// half way stops the backup with the module's current setup and edit buffer as before. The
// first connection's cache build in the same window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "catalogue/SimmData.h"
#include "module/CacheFixture.h"
#include "module/EmulatorProteusFixture.h"
#include "support/ScratchFolder.h"
#include "ui/backupmodule/BackupModuleWindow.h"
#include "ui/jobprogress/CacheBuildProgress.h"
#include "ui/jobprogress/JobProgressWindow.h"
#include "ui/librarian/QtLibrarianDialogs.h"
#include "ui/mainpanel/MainMenus.h"
#include "ui/mainpanel/PanelPopups.h"
#include "windows/filedialogs/FileChooser.h"
#include "windows/librarian/LibrarianCommands.h"
#include "windows/mainpanel/MainPanelPresenter.h"
#include "windows/mainpanel/MenuCommands.h"

namespace tonarch {
namespace {

namespace fs = std::filesystem;

class NoFiles : public FileChooser {
public:
    std::optional<ChosenFile> Choose(const FileRequest&) override { return std::nullopt; }
};

// What the user saw of the progress window while the job ran.
struct SeenWindow {
    bool shown = false;
    bool modal = false;
    QString title;
    QString doing;
    QString cancel;
    bool cancelEnabled = false;
    int maximum = 0;
    bool clicked = false;
};

// Looks at the progress window shown now, if any; with cancelAt, clicks Cancel once that many
// objects are done (or presses Escape, byEscape).
void LookAtProgress(SeenWindow& seen, int cancelAt, bool byEscape = false) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* progress = dynamic_cast<JobProgressWindow*>(top);
        if (progress == nullptr || !progress->isVisible()) {
            continue;
        }
        seen.shown = true;
        seen.modal = progress->isModal();
        seen.title = progress->TitleLabel().text();
        seen.doing = progress->DoingLabel().text();
        seen.cancel = progress->CancelButton().text();
        seen.cancelEnabled = progress->CancelButton().isEnabled();
        seen.maximum = progress->Bar().maximum();
        if (cancelAt >= 0 && !seen.clicked && progress->Bar().value() >= cancelAt) {
            if (byEscape) {
                QTest::keyClick(progress, Qt::Key_Escape);
            } else {
                QTest::mouseClick(&progress->CancelButton(), Qt::LeftButton);
            }
            seen.clicked = true;
        }
    }
}

class JobProgressWindowTest : public EmulatorProteusTest {
protected:
    void SetUp() override {
        EmulatorProteusTest::SetUp();
        ConnectArpModuleWithoutCache();
        ASSERT_FALSE(HasFatalFailure());
        SimmTable& simms = proteus->Simms();
        for (std::size_t i = 0; i < simms.count; ++i) {
            if (simms.rows[i].id == 0) {
                // Fewer user objects keep a backup short; its loops are the same.
                simms.rows[i].presets = 8;
                simms.rows[i].arps = 2;
            }
        }
        window = std::make_unique<QMainWindow>();
        popups = std::make_unique<QtPanelPopups>(window.get(), *proteus);
        presenter = std::make_unique<MainPanelPresenter>(*proteus, nullptr, *popups);
        popups->SetOwner(presenter.get());
        presenter->OnWindowCreated();
        presenter->OnModuleConnected();
        Settle();
        dialogs = std::make_unique<QtLibrarianDialogs>(window.get());
        librarian = std::make_unique<LibrarianCommands>(*presenter, *dialogs, files);
        librarian->SetDataFolder(scratch.Path());
        MainMenuHooks hooks;
        hooks.history = &presenter->History();
        hooks.controlsEnabled = [] { return true; };
        hooks.state = [this] { return ReadMenuState(*presenter); };
        hooks.run = [this](int id) {
            if (id == menu_command::kBackupModule) {
                librarian->Backup();
            }
        };
        menus = new MainMenus(*window, std::move(hooks));
        window->setCentralWidget(new QWidget);
        window->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        window.reset();
        librarian.reset();
        presenter.reset();
        popups.reset();
        EmulatorProteusTest::TearDown();
    }

    // Chooses Setup > Backup Module, names the backup "Evening" in its dialog and watches the
    // progress window at every turn of the event loop; with cancelAt, clicks Cancel once that
    // many objects are done.
    SeenWindow BackUpFromTheMenu(int cancelAt = -1, bool byEscape = false) {
        SeenWindow seen;
        QTimer watcher;
        watcher.setInterval(0);
        QObject::connect(&watcher, &QTimer::timeout, [&seen, cancelAt, byEscape] {
            if (auto* dialog = dynamic_cast<BackupModuleWindow*>(QApplication::activeModalWidget());
                dialog != nullptr && dialog->isVisible()) {
                dialog->NameField().setText(QStringLiteral("Evening"));
                QTest::mouseClick(&dialog->OkButton(), Qt::LeftButton);
                return;
            }
            LookAtProgress(seen, cancelAt, byEscape);
        });
        watcher.start();
        menus->CommandAction(menu_command::kBackupModule)->trigger();
        watcher.stop();
        return seen;
    }

    std::pair<emulator::SetupState, emulator::PresetData> ModuleState() {
        Settle();
        return port->WithModule(0, [](emulator::VirtualModule& module) {
            return std::pair{module.Model().CurrentSetup(), module.Model().EditBuffer()};
        });
    }

    ScratchFolder scratch;
    NoFiles files;
    std::unique_ptr<QMainWindow> window;
    std::unique_ptr<QtPanelPopups> popups;
    std::unique_ptr<MainPanelPresenter> presenter;
    std::unique_ptr<QtLibrarianDialogs> dialogs;
    std::unique_ptr<LibrarianCommands> librarian;
    MainMenus* menus = nullptr;
};

TEST_F(JobProgressWindowTest, ABackupShowsItsProgressWithCancelAndEndsNamingTheFolder) {
    const SeenWindow seen = BackUpFromTheMenu();
    EXPECT_TRUE(seen.shown);
    EXPECT_TRUE(seen.modal);
    EXPECT_EQ(seen.title, QStringLiteral("Backing Up Module"));
    EXPECT_TRUE(seen.doing.startsWith(QStringLiteral("Backing Up "))) << seen.doing.toStdString();
    EXPECT_EQ(seen.cancel, QStringLiteral("Cancel"));
    EXPECT_TRUE(seen.cancelEnabled);
    EXPECT_EQ(seen.maximum, 87);
    EXPECT_FALSE(JobProgressWindow::AnyShown());

    const fs::path folder = scratch.Path() / "Evening";
    EXPECT_TRUE(fs::exists(folder / "TonarchBackup.txt"));
    ASSERT_FALSE(messages.Shown().empty());
    const std::string said = messages.Shown().back().text;
    EXPECT_EQ(said.rfind("Backed up 87 objects into " + folder.string() + " in ", 0), 0u) << said;
}

TEST_F(JobProgressWindowTest, CancelHalfWayPutsTheSetupBack) {
    const auto before = ModuleState();
    const SeenWindow seen = BackUpFromTheMenu(40);
    EXPECT_TRUE(seen.clicked);
    EXPECT_FALSE(seen.cancelEnabled);
    EXPECT_FALSE(JobProgressWindow::AnyShown());
    EXPECT_FALSE(fs::exists(scratch.Path() / "Evening"));
    EXPECT_TRUE(ModuleState() == before);
    ASSERT_FALSE(messages.Shown().empty());
    const std::string said = messages.Shown().back().text;
    EXPECT_EQ(said.rfind("Backup cancelled after ", 0), 0u) << said;
    EXPECT_NE(said.find("The module's current setup and edit preset were put back."),
              std::string::npos)
        << said;

    // Escape is Cancel too: every key is the progress window's while the job runs.
    const SeenWindow escaped = BackUpFromTheMenu(10, true);
    EXPECT_TRUE(escaped.clicked);
    EXPECT_FALSE(fs::exists(scratch.Path() / "Evening"));
    EXPECT_TRUE(ModuleState() == before);
    EXPECT_EQ(messages.Shown().back().text.rfind("Backup cancelled after ", 0), 0u)
        << messages.Shown().back().text;
}

// The first connection's configuration cache build in the same window: Cancel half way leaves
// no cache file and the module not connected, and a message says so; a build that ends tells
// the status line how long it took.
class CacheBuildWindowTest : public CacheTest {
protected:
    SeenWindow FirstConnection(int cancelAt) {
        AddModule(SmallProfile());
        cached = std::make_unique<CachingProteus>(devices, clock);
        owner.show();
        CacheBuildProgress progress(*cached, &owner,
                                    [this](const std::string& text) { statuses.push_back(text); });
        SeenWindow seen;
        QTimer watcher;
        watcher.setInterval(0);
        QObject::connect(&watcher, &QTimer::timeout,
                         [&seen, cancelAt] { LookAtProgress(seen, cancelAt); });
        watcher.start();
        messages.Answer(kButtonOk);  // the first start's notice
        EXPECT_TRUE(cached->OpenPort(TestPortSettings(kDevice)));
        SettleCaching();
        watcher.stop();
        return seen;
    }

    QWidget owner;
    std::vector<std::string> statuses;
};

TEST_F(CacheBuildWindowTest, CancelLeavesNoCacheAndSaysTheModuleIsNotConnected) {
    const SeenWindow seen = FirstConnection(20);
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, QStringLiteral("Loading Names"));
    EXPECT_TRUE(seen.clicked);
    EXPECT_FALSE(JobProgressWindow::AnyShown());
    EXPECT_FALSE(fs::exists(CacheFile()));
    EXPECT_FALSE(cached->IsInitialised());
    ASSERT_FALSE(messages.Shown().empty());
    const std::string said = messages.Shown().back().text;
    EXPECT_EQ(said.rfind("Building the configuration cache was cancelled after ", 0), 0u) << said;
    EXPECT_NE(said.find("Tonarch is not connected to the module now"), std::string::npos) << said;
    EXPECT_TRUE(statuses.empty());
}

TEST_F(CacheBuildWindowTest, AFinishedBuildTellsTheStatusLine) {
    const SeenWindow seen = FirstConnection(-1);
    EXPECT_TRUE(seen.shown);
    EXPECT_FALSE(JobProgressWindow::AnyShown());
    EXPECT_TRUE(fs::exists(CacheFile()));
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0].rfind("Configuration cache built in ", 0), 0u) << statuses[0];
}

}  // namespace
}  // namespace tonarch
