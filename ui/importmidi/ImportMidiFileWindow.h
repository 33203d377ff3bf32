#pragma once

#include "ui/dialogs/DialogWindows.h"
#include "ui/filedialogs/QtFileChooser.h"
#include "windows/importmidi/ImportMidiFilePresenter.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tonarch {

class ListViewWidget;

// "Import Midi" on the screen: the file and its reading at the top, the file's time signature
// and division, the track and quantise lists with Prepare, the centre note, and the note list
// whose rows OK takes. OK closes only once the dialog built its steps.
class ImportMidiFileWindow : public ModalDialogWindow {
public:
    ImportMidiFileWindow(ImportMidiFilePresenter& dialog, QWidget* parent);

    QLineEdit* PathField() const { return path_; }
    QPushButton* BrowseButton() const { return browse_; }
    QPushButton* LoadButton() const { return load_; }
    QListWidget* Tracks() const { return tracks_; }
    QListWidget* Quanta() const { return quanta_; }
    QPushButton* PrepareButton() const { return prepare_; }
    QLineEdit* CentreNote() const { return centre_; }
    ListViewWidget* Notes() const { return notes_; }
    QLabel* TimeSignature() const { return timeSignature_; }
    QLabel* TicksPerBeat() const { return ticks_; }
    // The file dialog "..." asks through; the program's own until a test gives another.
    void SetFileChooser(FileChooser* files) { files_ = files; }

    void accept() override;

private:
    void ShowDialog();

    ImportMidiFilePresenter& dialog_;
    QtFileChooser qtFiles_;
    FileChooser* files_ = &qtFiles_;
    QLineEdit* path_;
    QPushButton* browse_;
    QPushButton* load_;
    QLabel* timeSignature_;
    QLabel* ticks_;
    QListWidget* tracks_;
    QListWidget* quanta_;
    QPushButton* prepare_;
    QLineEdit* centre_;
    ListViewWidget* notes_;
};

}  // namespace tonarch
