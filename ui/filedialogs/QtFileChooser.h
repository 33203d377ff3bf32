#pragma once

#include <QFileDialog>
#include <memory>

#include "windows/filedialogs/FileChooser.h"

class QPlainTextEdit;

namespace tonarch {

// A file dialog of the request on the screen: Qt's own (the same on every desktop), with the
// description pane and the instrument definition's panel under the file list.
class FileDialogWindow : public QFileDialog {
public:
    FileDialogWindow(const FileRequest& request, QWidget* parent);
    // The type chosen, from 1.
    int TypeIndex() const;
    QPlainTextEdit* DescriptionPane() const { return description_; }

private:
    void Describe(const QString& name);
    // Room for the columns of the file list and the names of the places.
    void GiveColumnsRoom();

    const FileRequest& request_;
    QPlainTextEdit* description_ = nullptr;
};

// The program's file dialogs, each over the active window.
class QtFileChooser : public FileChooser {
public:
    std::optional<ChosenFile> Choose(const FileRequest& request) override;
};

}  // namespace tonarch
