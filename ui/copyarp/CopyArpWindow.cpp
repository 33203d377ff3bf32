#include "ui/copyarp/CopyArpWindow.h"

#include <QFormLayout>

#include "ui/librarian/LibrarianWidgets.h"
#include "ui/widgets/ControlHost.h"

namespace tonarch {

CopyArpWindow::CopyArpWindow(CopyArpDlg& dialog, QWidget* parent)
    : ModalDialogWindow(dialog, parent) {
    ControlHost& host = Host();
    auto* form = new QFormLayout(&host);
    AddRow(host, *form, QStringLiteral("&From:"),
           AddPicker(host, dialog.Source(),
                     {3, false, false, "ArpSelection", CopyArpDlg::kSourceCaption,
                      CopyArpDlg::kSourceTooltip}));
    AddOkCancel();
}

}  // namespace tonarch
