/*
 * Lays out the "Import MIDI File" dialog and mirrors its presenter. The user's edits, list picks
 * and button presses go straight to presenter calls. The presenter's changed hook calls
 * ShowDialog, which writes the path, file facts, track and quantum lists and centre note back into
 * the widgets. ShowDialog also enables the file-dependent widgets only once a file is loaded. OK
 * closes the dialog only when the presenter's Ok accepts.
 */
#include "ui/importmidi/ImportMidiFileWindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "ui/style/QtConversions.h"
#include "ui/style/Style.h"
#include "ui/widgets/ControlHost.h"
#include "ui/widgets/ListViewWidget.h"

namespace tonarch {

namespace {

// The note list is sized to show 14 rows, and the side column is held at 170 pixels.
constexpr int kImportVisibleNotes = 14;
constexpr int kImportSideWidth = 170;

// A value the dialog shows on the background, in the scheme's text colour.
QLabel* ImportValueLabel(QWidget* host) {
    auto* label = new QLabel(host);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Style::Current().Foreground());
    label->setPalette(palette);
    return label;
}

// Fields and lists in the scheme's colours, as the program's own fields are.
void ImportSchemePalette(QWidget& widget) {
    Style::Current().ApplyPalette(widget);
}

void FillImportList(QListWidget& list, const std::vector<std::string>& texts, int current) {
    // Signals are blocked while filling, so refilling a list does not report a row change back to
    // the presenter.
    const QSignalBlocker quiet(&list);
    // The list is rebuilt only when the number of texts differs. When the count matches, the
    // existing items are kept and only the current row moves.
    if (list.count() != static_cast<int>(texts.size())) {
        list.clear();
        for (const std::string& text : texts) {
            list.addItem(Text(text));
        }
    }
    list.setCurrentRow(current);
}

}  // namespace

ImportMidiFileWindow::ImportMidiFileWindow(ImportMidiFilePresenter& dialog, QWidget* parent)
    : ModalDialogWindow(dialog, parent), dialog_(dialog) {
    setWindowTitle(QString::fromUtf8(ImportMidiFilePresenter::kCaption));
    ControlHost& host = Host();
    path_ = new QLineEdit(&host);
    path_->setMinimumWidth(320);
    browse_ = new QPushButton(QString::fromUtf8(ImportMidiFilePresenter::kBrowseText), &host);
    // The Browse button is fixed to its text's width plus 20 pixels, so the path field takes the
    // spare width.
    browse_->setFixedWidth(browse_->fontMetrics().horizontalAdvance(
                               QString::fromUtf8(ImportMidiFilePresenter::kBrowseText)) +
                           20);
    load_ = new QPushButton(QString::fromUtf8(ImportMidiFilePresenter::kLoadText), &host);
    timeSignature_ = ImportValueLabel(&host);
    ticks_ = ImportValueLabel(&host);
    tracks_ = new QListWidget(&host);
    quanta_ = new QListWidget(&host);
    prepare_ = new QPushButton(QString::fromUtf8(ImportMidiFilePresenter::kPrepareText), &host);
    centre_ = new QLineEdit(&host);
    for (QWidget* field : std::initializer_list<QWidget*>{path_, tracks_, quanta_, centre_}) {
        ImportSchemePalette(*field);
    }
    notes_ = host.Place<ListViewWidget>(dialog.NoteList());
    notes_->setFixedSize(notes_->SizeFor(kImportVisibleNotes));

    auto* file = new QHBoxLayout;
    file->addWidget(host.AddLabel(QString::fromUtf8(ImportMidiFilePresenter::kFileLabel)));
    file->addWidget(path_, 1);
    file->addWidget(browse_);
    file->addWidget(load_);

    auto* side = new QGridLayout;
    side->setVerticalSpacing(4);
    side->addWidget(host.AddLabel(QString::fromUtf8(ImportMidiFilePresenter::kTimeSignatureLabel)),
                    0, 0);
    side->addWidget(timeSignature_, 0, 1);
    side->addWidget(host.AddLabel(QString::fromUtf8(ImportMidiFilePresenter::kTicksLabel)), 1, 0);
    side->addWidget(ticks_, 1, 1);
    side->addWidget(host.AddLabel(QString::fromUtf8(ImportMidiFilePresenter::kTrackLabel)), 2, 0, 1,
                    2);
    side->addWidget(tracks_, 3, 0, 1, 2);
    side->addWidget(host.AddLabel(QString::fromUtf8(ImportMidiFilePresenter::kQuantiseLabel)), 4, 0,
                    1, 2);
    side->addWidget(quanta_, 5, 0, 1, 2);
    side->addWidget(prepare_, 6, 0, 1, 2);
    side->addWidget(host.AddLabel(QString::fromUtf8(ImportMidiFilePresenter::kCentreNoteLabel)), 7,
                    0);
    side->addWidget(centre_, 7, 1);
    // Extra height goes to the two lists, and the quantise list gets twice as much as the track
    // list.
    side->setRowStretch(3, 1);
    side->setRowStretch(5, 2);
    auto* sideBox = new QWidget(&host);
    sideBox->setLayout(side);
    sideBox->setFixedWidth(kImportSideWidth);

    auto* middle = new QHBoxLayout;
    middle->addWidget(sideBox);
    middle->addWidget(notes_, 0, Qt::AlignTop);

    auto* layout = new QVBoxLayout(&host);
    layout->addLayout(file);
    layout->addLayout(middle);
    AddOkCancel();

    path_->setText(Text(dialog.Path()));
    // textEdited fires only for the user's typing, not for setText, so ShowDialog writing the path
    // does not loop back into SetPath.
    connect(path_, &QLineEdit::textEdited, this,
            [this](const QString& text) { dialog_.SetPath(text.toStdString()); });
    connect(browse_, &QPushButton::clicked, this, [this] { dialog_.Browse(*files_); });
    connect(load_, &QPushButton::clicked, this, [this] { dialog_.LoadFile(); });
    connect(tracks_, &QListWidget::currentRowChanged, this, [this](int row) {
        // A row of -1, from a cleared list, is ignored. So is the row the presenter already holds,
        // which keeps a refill from choosing the same track again.
        if (row >= 0 && row != dialog_.ChosenTrack()) {
            dialog_.ChooseTrack(row);
        }
    });
    connect(quanta_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != dialog_.QuantumIndex()) {
            dialog_.SelectQuantum(row);
        }
    });
    connect(prepare_, &QPushButton::clicked, this, [this] { dialog_.Prepare(); });
    connect(centre_, &QLineEdit::textEdited, this,
            [this](const QString& text) { dialog_.SetCentreNote(text.toStdString()); });
    dialog.SetChangedHook([this] { ShowDialog(); });
    ShowDialog();
}

void ImportMidiFileWindow::ShowDialog() {
    const QSignalBlocker quietPath(path_);
    // The path is rewritten only when it differs from the presenter's, so the caret is not moved
    // while the user types.
    if (path_->text().toStdString() != dialog_.Path()) {
        path_->setText(Text(dialog_.Path()));
    }
    timeSignature_->setText(Text(dialog_.TimeSignatureText()));
    ticks_->setText(Text(dialog_.TicksPerBeatText()));
    FillImportList(*tracks_, dialog_.TrackNames(), dialog_.ChosenTrack());
    FillImportList(*quanta_, dialog_.QuantumNames(), dialog_.QuantumIndex());
    centre_->setText(Text(dialog_.CentreNote()));
    // Only the widgets that depend on a loaded file are disabled. The path field, Browse and Load
    // stay usable, so a file can still be chosen.
    const bool loaded = dialog_.IsLoaded();
    for (QWidget* widget : std::initializer_list<QWidget*>{timeSignature_, ticks_, tracks_, quanta_,
                                                           prepare_, centre_, notes_}) {
        widget->setEnabled(loaded);
    }
}

void ImportMidiFileWindow::accept() {
    // When the presenter's Ok returns false, the dialog stays open.
    if (dialog_.Ok()) {
        ModalDialogWindow::accept();
    }
}

}  // namespace tonarch
