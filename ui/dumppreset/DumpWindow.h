#pragma once

#include "ui/dialogs/DialogWindows.h"
#include "windows/dumppreset/DumpDlg.h"

namespace tonarch {

// "Dump Preset" on the screen: the preset to download.
class DumpWindow : public ModalDialogWindow {
public:
    DumpWindow(DumpDlg& dialog, QWidget* parent);
};

}  // namespace tonarch
