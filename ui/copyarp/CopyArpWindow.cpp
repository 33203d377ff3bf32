/*
 * Builds the Copy Arp Data dialog over a presenter that the caller keeps: one form row holding a
 * picker bound to the presenter's source, with OK and Cancel below it.
 */
#include "ui/copyarp/CopyArpWindow.h"

#include <QFormLayout>

#include "ui/librarian/LibrarianWidgets.h"
#include "ui/widgets/ControlHost.h"

namespace tonarch {

CopyArpWindow::CopyArpWindow(CopyArpPresenter& dialog, QWidget* parent)
    : ModalDialogWindow(dialog, parent) {
    ControlHost& host = Host();
    auto* form = new QFormLayout(&host);
    AddRow(host, *form, QString::fromUtf8(CopyArpPresenter::kSourceLabel),
           AddPicker(host, dialog.Source(),
                     {3, false, false, "ArpSelection", CopyArpPresenter::kSourceCaption,
                      CopyArpPresenter::kSourceTooltip}));
    AddOkCancel();
}

}  // namespace tonarch
