#pragma once

#include "ui/dialogs/DialogWindows.h"
#include "windows/dumppreset/DumpPresetPresenter.h"

namespace tonarch {

// "Dump Preset" on the screen: the preset to download.
class DumpPresetWindow : public ModalDialogWindow {
public:
    DumpPresetWindow(DumpPresetPresenter& dialog, QWidget* parent);
};

}  // namespace tonarch
