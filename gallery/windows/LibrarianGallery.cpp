/*
 * Pictures the librarian's dialogs one after another. Each is made from its presenter over the
 * main panel or the module, set up through that presenter or its fields, then shown, pictured and
 * hidden inside its own scope, so it is destroyed before the next is made. The backup progress
 * runs on a manual clock, so its times come from fixed steps. The restore dialog reads a small
 * backup that is written into the data folder first. The File menu picture is composed from two
 * grabs.
 */
#include "gallery/windows/LibrarianGallery.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <filesystem>
#include <fstream>

#include "gallery/windows/GallerySession.h"
#include "module/Proteus.h"
#include "platform/files/Folders.h"
#include "platform/time/ManualClock.h"
#include "ui/backupmodule/BackupModuleWindow.h"
#include "ui/chooselayer/ChooseLayerWindow.h"
#include "ui/copypreset/CopyPresetWindow.h"
#include "ui/dumppreset/DumpPresetWindow.h"
#include "ui/exportdata/ExportDataWindow.h"
#include "ui/filedialogs/QtFileChooser.h"
#include "ui/jobprogress/JobProgressWindow.h"
#include "ui/mainpanel/MainMenus.h"
#include "ui/mainpanel/MainWindow.h"
#include "ui/restorebackup/RestoreBackupWindow.h"
#include "ui/sequencernames/SequencerNamesWindow.h"
#include "windows/instrumentdefinition/InstrumentDefinitionPresenter.h"

namespace tonarch {

namespace {

// Item index given to ChooseItem in the copy dialog.
constexpr std::size_t kLayerEnvelope = 9;

template <typename Window>
void Show(Window& shown, const std::string& name, const PictureWindow& picture) {
    // Sizing to the contents before show makes the picture match the dialog's natural size; hiding
    // afterwards lets the next window be pictured alone.
    shown.adjustSize();
    shown.show();
    picture(name, shown);
    shown.hide();
}

// A backup as the restore dialog finds it: the marker and the first file of three kinds.
void MakeGalleryBackup(const std::filesystem::path& folder) {
    // create_directories does nothing when the folder already exists, and each file is rewritten
    // with the same text, so a second run leaves the same backup.
    std::filesystem::create_directories(folder);
    for (const char* file : {"TonarchBackup.txt", "Setup0.sysex", "Preset0.sysex", "Arp0.sysex"}) {
        std::ofstream(folder / file) << "gallery";
    }
}

// A full backup of 690 objects a quarter of the way through, on a clock of its own: the object
// being done, the bar and the time left from the objects done so far.
void PictureBackupProgress(QWidget& window, const PictureWindow& picture) {
    // The presenter is given this clock, so the times it shows come from the Advance calls below
    // and not from how long the loop takes to run.
    ManualClock clock;
    JobProgressPresenter logic(clock, "Backing Up Module");
    logic.OnProgressStart(0, 690, "Backing Up Module");
    // 64 + 37 = 101 objects, each advancing the clock by 450 ms, so 45,450 ms pass over 101 of the
    // 690 objects.
    constexpr int kDone = 64 + 37;
    constexpr std::uint32_t kObjectMs = 450;
    for (int object = 0; object < kDone; ++object) {
        clock.Advance(kObjectMs);
        logic.OnProgressStep();
    }
    logic.OnProgressText("Backing Up Preset 37");
    // The dialog is made after the steps, so it opens on the state they left.
    JobProgressWindow dialog(logic, &window);
    picture("BackupProgress", dialog);
    // The job is ended after the picture and before the dialog and presenter leave scope.
    logic.OnProgressEnd();
}

// The main window with its File menu dropped down, as one picture.
void PictureFileMenu(MainWindow& window, const PictureWindow& picture) {
    QMenu& file = window.Menus().Menu(MainMenu::kFile);
    // The bottom-left corner of the File entry, mapped from menu bar to window to screen
    // coordinates, places the popup just below the entry.
    const QPoint below = window.menuBar()->actionGeometry(file.menuAction()).bottomLeft();
    file.popup(window.mapToGlobal(window.menuBar()->mapTo(&window, below)));
    // Five rounds of event processing let the popup appear and lay itself out before it is
    // grabbed.
    for (int round = 0; round < 5; ++round) {
        QApplication::processEvents();
    }
    const qreal ratio = window.devicePixelRatioF();
    // The window's grab does not hold the separate popup, so the menu's own grab is painted over
    // it at its position mapped back into window coordinates. The painter's scope ends before the
    // pixmap is used again.
    QPixmap scene = window.grab();
    {
        QPainter painter(&scene);
        painter.drawPixmap(window.mapFromGlobal(file.pos()), file.grab());
    }
    // Keeping the window's pixel ratio makes the label show the composite at the window's logical
    // size.
    scene.setDevicePixelRatio(ratio);
    file.hide();
    // The composite is pictured through a plain label that carries the main window's title.
    QLabel shown;
    shown.setWindowTitle(window.windowTitle());
    shown.setPixmap(scene);
    shown.adjustSize();
    shown.show();
    picture("MainWindowFileMenu", shown);
}

}  // namespace

void PictureLibrarianWindows(MainWindow& window, const PictureWindow& picture) {
    ControlListener& panel = window.Presenter();
    {
        CopyPresetPresenter logic("Copy Preset", &panel, 128);
        CopyPresetWindow dialog(logic, &window);
        logic.ChooseItem(kLayerEnvelope);
        logic.ChooseSourceLayer(2);
        logic.ChooseDestinationLayer(1);
        Show(dialog, "CopyPreset", picture);
    }
    {
        ExportDataPresenter logic("Export Preset", &panel);
        // A whole preset: the closed-loop switch shows.
        ExportDataWindow dialog(logic, &window);
        Show(dialog, "ExportData", picture);
    }
    {
        DumpPresetPresenter logic("Dump Preset", &panel);
        DumpPresetWindow dialog(logic, &window);
        Show(dialog, "DumpPreset", picture);
    }
    {
        ChooseLayerPresenter logic("Choose Layer", &panel, 1);
        ChooseLayerWindow dialog(logic, &window);
        Show(dialog, "ChooseLayer", picture);
    }
    // The module is reached through the panel's listener interface.
    Proteus& module = *panel.GetProteus();
    {
        BackupModulePresenter logic(DataFolder(), module.Capabilities());
        BackupModuleWindow dialog(logic, &window);
        dialog.NameField().setText(QString::fromUtf8(kSessionBackup));
        Show(dialog, "Backup", picture);
    }
    PictureBackupProgress(window, picture);
    {
        // The backup is written under kSessionBackup first. Open returns nothing when it finds no
        // backup, and then no Restore picture is made.
        MakeGalleryBackup(DataFolder() / kSessionBackup);
        if (std::optional<RestoreBackupPresenter> logic =
                RestoreBackupPresenter::Open(DataFolder(), module.Capabilities())) {
            RestoreBackupWindow dialog(*logic, &window);
            Show(dialog, "Restore", picture);
        }
    }
    {
        // A file dialog is made from the presenter's request and given a fixed 720 by 560 size in
        // place of adjustSize.
        InstrumentDefinitionPresenter logic(module.MemberName(module.Hardware().member),
                                            module.HasCapability(kCapabilityArps),
                                            module.HasCapability(kCapabilitySectionDumps));
        const FileRequest request = logic.Request();
        FileDialogWindow dialog(request, &window);
        dialog.resize(720, 560);
        dialog.show();
        picture("InstrumentDefinition", dialog);
        dialog.hide();
    }
    {
        SequencerNamesPresenter logic(module.MemberName(module.Hardware().member),
                                      module.HasCapability(kCapabilitySectionDumps));
        // Keymaps are switched on before the window is made, so it opens with them set.
        logic.SetKeymaps(true);
        SequencerNamesWindow dialog(logic, &window);
        Show(dialog, "SequencerNames", picture);
    }
    // The File menu comes last, after every dialog above has been hidden.
    PictureFileMenu(window, picture);
}

}  // namespace tonarch
