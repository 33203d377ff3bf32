/*
 * Pictures the staff sampler, then the Options dialog that the menu command opens modally. A
 * zero-delay timer catches that dialog once its event loop is running.
 */
#include "gallery/windows/OptionsGallery.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include "gallery/samplers/StaffSampler.h"
#include "ui/mainpanel/MainWindow.h"
#include "windows/mainpanel/MenuCommands.h"

namespace tonarch {

void PictureOptionsAndStaff(MainWindow& window, const PictureWindow& picture) {
    {
        StaffSampler staves(window.Presenter(), &window);
        staves.adjustSize();
        staves.show();
        picture("Staff", staves);
    }
    // Modal: pictured once its own event loop runs, then cancelled, so no option changes.
    bool shown = false;
    // RunMenuCommand blocks in the dialog's own loop, and the timer fires there. Rejecting the
    // dialog ends that loop, so the command returns without changing an option.
    QTimer::singleShot(0, &window, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            shown = true;
            dialog->adjustSize();
            picture("Options", *dialog);
            dialog->reject();
        }
    });
    window.RunMenuCommand(menu_command::kOptions);
    // When no modal dialog was active as the timer fired, an empty widget is pictured instead, so
    // "Options" still gets a picture.
    if (!shown) {
        QWidget nothing;
        picture("Options", nothing);
    }
}

}  // namespace tonarch
