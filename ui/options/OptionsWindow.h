#pragma once

#include "ui/dialogs/DialogWindows.h"

class QLineEdit;

namespace tonarch {

class ControlListener;
class FileChooser;
class OptionsPresenter;
class Proteus;

// "Tonarch Options" on the screen: the nine colour swatches with their names, the background
// picture's field and "...", the four switches and the three tools, then OK and Cancel. OK keeps
// the window open while the picture's field names no file.
class OptionsWindow : public ModalDialogWindow {
public:
    OptionsWindow(OptionsPresenter& dialog, QWidget* parent);

    OptionsPresenter& Presenter() const;
    QLineEdit& BitmapField() const { return *bitmap_; }

    void accept() override;

private:
    QLineEdit* bitmap_ = nullptr;
};

// Runs the dialog modally; true when it closed with OK.
bool RunOptionsWindow(OptionsPresenter& dialog, QWidget* parent);

// Setup > Options over the window that asks (owner, whose listener passes the dialog's reload
// on): the dialog with the module's cache, the resource documents, the editors plugged in and
// the file chooser; on OK the options written back and every open window redrawn in the new
// colours and background. True on OK.
bool RunOptions(ControlListener& owner, Proteus* module, FileChooser* files, QWidget* parent);

}  // namespace tonarch
