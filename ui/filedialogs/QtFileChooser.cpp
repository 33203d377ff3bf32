/*
 * Shows a file request as Qt's own file dialog and returns the chosen path with its 1-based type.
 * The constructor sets the mode, filters, default suffix and start folder from the request. It
 * widens the file columns, then adds rows under the dialog's grid: an optional read-only
 * description pane and an optional instrument-definition panel. The default suffix follows the
 * selected filter. The description follows the highlighted or typed name. QtFileChooser::Choose
 * runs the dialog modally over the active window.
 */
#include "ui/filedialogs/QtFileChooser.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeView>
#include <algorithm>

#include "platform/files/Folders.h"
#include "ui/instrumentdefinition/InstrumentDefinitionPanel.h"
#include "ui/librarian/LibrarianHelp.h"
#include "windows/filedialogs/FileDlg.h"

namespace tonarch {

namespace {

QStringList Filters(const FileRequest& request) {
    QStringList filters;
    for (const FileTypeFilter& filter : request.filters) {
        filters << QString::fromStdString(filter);
    }
    return filters;
}

}  // namespace

FileDialogWindow::FileDialogWindow(const FileRequest& request, QWidget* parent)
    : QFileDialog(parent), request_(request) {
    setOption(QFileDialog::DontUseNativeDialog, true);
    setWindowTitle(QString::fromStdString(request.title));
    setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList filters = Filters(request);
    setNameFilters(filters);
    // typeIndex counts from 1, so 2 selects the second filter. A value of 0 or one past the list
    // leaves Qt's own selection.
    if (request.typeIndex >= 1 && request.typeIndex <= filters.size()) {
        selectNameFilter(filters[request.typeIndex - 1]);
    }
    setDefaultSuffix(QString::fromStdString(ExtensionForType(request, TypeIndex())));
    AddLibrarianHelpKey(*this);
    connect(this, &QFileDialog::filterSelected, this, [this] {
        setDefaultSuffix(QString::fromStdString(ExtensionForType(request_, TypeIndex())));
    });
    if (!request.initialPath.empty()) {
        selectFile(QString::fromStdString(request.initialPath));
    } else {
        // Where the program keeps the user's files, not wherever it was started from.
        setDirectory(QString::fromStdString(DataFolder().string()));
    }
    // The extras need the non-native dialog's grid layout. If the layout is something else, the
    // dialog shows without the description pane or panel.
    GiveColumnsRoom();
    auto* grid = qobject_cast<QGridLayout*>(layout());
    if (grid == nullptr) {
        return;
    }
    int row = grid->rowCount();
    if (request.description) {
        description_ = new QPlainTextEdit(this);
        description_->setReadOnly(true);
        // The pane is capped at three text lines plus 12 pixels of frame.
        description_->setMaximumHeight(fontMetrics().lineSpacing() * 3 + 12);
        grid->addWidget(description_, row++, 0, 1, grid->columnCount());
        Describe(QString::fromStdString(request.initialPath));
        connect(this, &QFileDialog::currentChanged, this,
                [this](const QString& path) { Describe(path); });
        // The name field is looked up by Qt's internal object name. When it is found, typing a
        // name also refreshes the description, not only highlighting a file.
        if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            connect(name, &QLineEdit::textChanged, this,
                    [this](const QString& text) { Describe(text); });
        }
    }
    // The panel takes the row after the description pane, or the first new row when there is no
    // description.
    if (request.panel != nullptr) {
        grid->addWidget(new InstrumentDefinitionPanel(*request.panel, this), row, 0, 1,
                        grid->columnCount());
    }
}

void FileDialogWindow::GiveColumnsRoom() {
    // Sizes and dates whole ("14 Dec...:18:06" tells nothing): the columns other than the
    // name take what their texts need, the name the rest.
    if (auto* files = findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = files->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column) {
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        }
    }
    // The places at the left show their names whole ("Computer", a home folder's name).
    if (auto* places = findChild<QWidget*>(QStringLiteral("sidebar"))) {
        // The sidebar gets at least the width of "Computer" plus 56 pixels for its icon and
        // margins.
        places->setMinimumWidth(
            places->fontMetrics().horizontalAdvance(QStringLiteral("Computer")) + 56);
    }
    // The dialog grows to at least 820 by 500 but is never shrunk below its current size.
    resize(std::max(width(), 820), std::max(height(), 500));
}

int FileDialogWindow::TypeIndex() const {
    // indexOf gives -1 when the selected filter is not in the list, and that case falls back to
    // type 1. Otherwise the result is one more than the position, so the third filter gives 3.
    const auto index = static_cast<int>(nameFilters().indexOf(selectedNameFilter()));
    return index < 0 ? 1 : index + 1;
}

void FileDialogWindow::Describe(const QString& name) {
    // Both checks are needed: the pane exists only when the request has a description function,
    // and that function is what is called.
    if (description_ != nullptr && request_.description) {
        description_->setPlainText(
            QString::fromStdString(request_.description(name.toStdString())));
    }
}

// Returns nothing on Cancel or when no file is selected. Otherwise it returns the first selected
// path and the filter's 1-based type. The dialog lives on the stack, so it is gone once Choose
// returns.
std::optional<ChosenFile> QtFileChooser::Choose(const FileRequest& request) {
    FileDialogWindow dialog(request, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return ChosenFile{dialog.selectedFiles().front().toStdString(), dialog.TypeIndex()};
}

}  // namespace tonarch
