#pragma once

#include <QDialog>

#include "windows/sequencernames/SequencerNamesPresenter.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

namespace tonarch {

// "Export Names for a Sequencer" on the screen: the sequencer's file, install or save, and the
// keymaps; the logic decides what can be chosen.
class SequencerNamesWindow : public QDialog {
public:
    SequencerNamesWindow(SequencerNamesPresenter& dialog, QWidget* parent);

    QComboBox& FormatList() const { return *format_; }
    QRadioButton& InstallChoice() const { return *install_; }
    QCheckBox& KeymapsBox() const { return *keymaps_; }
    QCheckBox& KeepCurrentBox() const { return *keepCurrent_; }
    QPushButton& OkButton() const { return *ok_; }

private:
    void ShowChoices();

    SequencerNamesPresenter& dialog_;
    QComboBox* format_ = nullptr;
    QRadioButton* install_ = nullptr;
    QRadioButton* save_ = nullptr;
    QCheckBox* keymaps_ = nullptr;
    QCheckBox* keepCurrent_ = nullptr;
    QPushButton* ok_ = nullptr;
};

}  // namespace tonarch
