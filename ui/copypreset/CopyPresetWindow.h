#pragma once

#include "ui/dialogs/DialogWindows.h"
#include "windows/copypreset/CopyPresetPresenter.h"

class QComboBox;
class QFormLayout;

namespace tonarch {

// "Copy Preset" on the screen: the source and destination pickers, what to copy, and the layer
// lists, shown as the dialog's logic says.
class CopyPresetWindow : public ModalDialogWindow {
public:
    CopyPresetWindow(CopyPresetPresenter& dialog, QWidget* parent);
    ~CopyPresetWindow() override;

    QComboBox& WhatBox() const { return *what_; }
    QComboBox& SourceLayerBox() const { return *sourceLayer_; }
    QComboBox& DestinationLayerBox() const { return *destinationLayer_; }

private:
    void ShowLists();

    CopyPresetPresenter& dialog_;
    QFormLayout* form_ = nullptr;
    QComboBox* what_ = nullptr;
    QComboBox* sourceLayer_ = nullptr;
    QComboBox* destinationLayer_ = nullptr;
};

}  // namespace tonarch
