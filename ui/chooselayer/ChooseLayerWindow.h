#pragma once

#include "ui/dialogs/DialogWindows.h"
#include "windows/chooselayer/ChooseLayerDlg.h"

class QComboBox;

namespace tonarch {

// "Choose Layer" on the screen: the question and the four layers.
class ChooseLayerWindow : public ModalDialogWindow {
public:
    ChooseLayerWindow(ChooseLayerDlg& dialog, QWidget* parent);
    QComboBox& LayerBox() const { return *layer_; }

private:
    QComboBox* layer_ = nullptr;
};

}  // namespace tonarch
