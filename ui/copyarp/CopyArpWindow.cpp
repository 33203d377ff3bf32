#include "ui/copyarp/CopyArpWindow.h"

#include <QFormLayout>

#include "ui/ControlHost.h"
#include "ui/librarian/LibrarianWidgets.h"

namespace tonarch {

CopyArpWindow::CopyArpWindow(CopyArpDlg& dialog, QWidget* parent)
    : ModalDialogWindow(dialog, parent) {
    ControlHost& host = Host();
    auto* form = new QFormLayout(&host);
    AddRow(host, *form, QString::fromUtf8(CopyArpDlg::kSourceLabel),
           AddPicker(host, dialog.Source(),
                     {3, false, false, "ArpSelection", CopyArpDlg::kSourceCaption,
                      CopyArpDlg::kSourceTooltip}));
    AddOkCancel();
}

}  // namespace tonarch
