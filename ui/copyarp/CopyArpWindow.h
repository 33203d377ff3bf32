#pragma once

#include "ui/dialogs/DialogWindows.h"
#include "windows/copyarp/CopyArpPresenter.h"

namespace tonarch {

// "Copy Arp Data" on the screen: the arp pattern to copy from.
class CopyArpWindow : public ModalDialogWindow {
public:
    CopyArpWindow(CopyArpPresenter& dialog, QWidget* parent);
};

}  // namespace tonarch
