/*
 * Lays out the dump dialog as a form with one labelled preset picker bound to the dialog's preset,
 * followed by OK and Cancel.
 */
#include "ui/dumppreset/DumpWindow.h"

#include <QFormLayout>

#include "ui/ControlHost.h"
#include "ui/librarian/LibrarianWidgets.h"

namespace tonarch {

DumpWindow::DumpWindow(DumpDlg& dialog, QWidget* parent) : ModalDialogWindow(dialog, parent) {
    ControlHost& host = Host();
    auto* form = new QFormLayout(&host);
    AddRow(host, *form, QString::fromUtf8(DumpDlg::kPresetLabel),
           AddPicker(host, dialog.Preset(),
                     {1, false, true, "PresetSelection", DumpDlg::kPresetCaption,
                      DumpDlg::kPresetTooltip}));
    AddOkCancel();
}

}  // namespace tonarch
