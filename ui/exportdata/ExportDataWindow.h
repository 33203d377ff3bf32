#pragma once

#include "ui/dialogs/DialogWindows.h"
#include "windows/exportdata/ExportDataPresenter.h"

class QComboBox;
class QFormLayout;

namespace tonarch {

class ButtonWidget;

// "Export Data" on the screen: the preset, what to export, its layer and the closed-loop switch,
// shown as the dialog's logic says.
class ExportDataWindow : public ModalDialogWindow {
public:
    ExportDataWindow(ExportDataPresenter& dialog, QWidget* parent);
    ~ExportDataWindow() override;

    QComboBox& WhatBox() const { return *what_; }
    QComboBox& LayerBox() const { return *layer_; }

private:
    void ShowLists();

    ExportDataPresenter& dialog_;
    QFormLayout* form_ = nullptr;
    QComboBox* what_ = nullptr;
    QComboBox* layer_ = nullptr;
    ButtonWidget* closedLoop_ = nullptr;
};

}  // namespace tonarch
