/*
 * Builds the "Dump Preset" dialog as a one-row form: a labelled preset picker bound to the
 * presenter's preset, then OK and Cancel.
 */
#include "ui/dumppreset/DumpPresetWindow.h"

#include <QFormLayout>

#include "ui/librarian/LibrarianWidgets.h"
#include "ui/widgets/ControlHost.h"

namespace tonarch {

// The picker's options, caption and tooltip come from the presenter's constants. The base class
// takes over accepting and cancelling.
DumpPresetWindow::DumpPresetWindow(DumpPresetPresenter& dialog, QWidget* parent)
    : ModalDialogWindow(dialog, parent) {
    ControlHost& host = Host();
    auto* form = new QFormLayout(&host);
    AddRow(host, *form, QString::fromUtf8(DumpPresetPresenter::kPresetLabel),
           AddPicker(host, dialog.Preset(),
                     {1, false, true, "PresetSelection", DumpPresetPresenter::kPresetCaption,
                      DumpPresetPresenter::kPresetTooltip}));
    AddOkCancel();
}

}  // namespace tonarch
