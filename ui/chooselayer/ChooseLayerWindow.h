#pragma once

#include "ui/dialogs/DialogWindows.h"
#include "windows/chooselayer/ChooseLayerPresenter.h"

class QComboBox;

namespace tonarch {

// "Choose Layer" on the screen: the question and the four layers.
class ChooseLayerWindow : public ModalDialogWindow {
public:
    ChooseLayerWindow(ChooseLayerPresenter& dialog, QWidget* parent);
    QComboBox& LayerBox() const { return *layer_; }

private:
    QComboBox* layer_ = nullptr;
};

}  // namespace tonarch
