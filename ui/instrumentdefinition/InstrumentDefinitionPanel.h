#pragma once

#include <QWidget>

#include "windows/instrumentdefinition/InstrumentDefinitionPresenter.h"

class QCheckBox;
class QLineEdit;

namespace tonarch {

// The panel under the file list of the instrument definition's save dialog: the device name
// and the four options, enabled and shown as the dialog's logic says.
class InstrumentDefinitionPanel : public QWidget {
public:
    InstrumentDefinitionPanel(InstrumentDefinitionPresenter& dialog, QWidget* parent);

    QLineEdit& DeviceName() const { return *name_; }
    QCheckBox& KeymapsBox() const { return *keymaps_; }
    QCheckBox& BeatsBox() const { return *beats_; }

private:
    void ShowBoxes();

    InstrumentDefinitionPresenter& dialog_;
    QLineEdit* name_ = nullptr;
    QCheckBox* unique_ = nullptr;
    QCheckBox* noCategory_ = nullptr;
    QCheckBox* keymaps_ = nullptr;
    QCheckBox* beats_ = nullptr;
};

}  // namespace tonarch
