#include "ui/dumppreset/DumpWindow.h"

#include <QFormLayout>

#include "ui/librarian/LibrarianWidgets.h"
#include "ui/widgets/ControlHost.h"

namespace tonarch {

DumpWindow::DumpWindow(DumpDlg& dialog, QWidget* parent) : ModalDialogWindow(dialog, parent) {
    ControlHost& host = Host();
    auto* form = new QFormLayout(&host);
    AddRow(host, *form, QStringLiteral("&Preset:"),
           AddPicker(host, dialog.Preset(),
                     {1, false, true, "PresetSelection", DumpDlg::kPresetCaption,
                      DumpDlg::kPresetTooltip}));
    AddOkCancel();
}

}  // namespace tonarch
