/*
 * Shows the library presenter as a Qt window and relays the user's actions to it. The table model
 * asks the presenter for each cell. The search field and filters push their changes into the
 * presenter, which reports back through the hooks that SetQuestions installs: rowsChanged resets
 * the model and redraws the count and details, and selectionChanged redraws the details and
 * buttons. Rows are dragged out of the table as row numbers and dropped on the tag list, after
 * which the filter choices and drop targets are refilled. The presenter's questions are answered
 * with modal message boxes and input dialogs.
 */
#include "ui/library/LibraryWindow.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QDataStream>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <set>

#include "ui/help/HelpWindow.h"
#include "ui/style/Style.h"

namespace tonarch {

// The presenter's table as Qt's views read it; the presenter answers every cell.
class LibraryTableModel : public QAbstractTableModel {
public:
    LibraryTableModel(LibraryPresenter& presenter, QObject* parent)
        : QAbstractTableModel(parent), presenter_(presenter) {}

    int rowCount(const QModelIndex& parent) const override {
        // A flat table: only the invisible root has rows, and any valid parent gets 0 children and
        // 0 columns.
        return parent.isValid() ? 0 : presenter_.RowCount();
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : LibraryPresenter::kColumnCount;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        // Only display text is served. Other roles get an empty variant, so the view uses its
        // defaults.
        if (role != Qt::DisplayRole || !index.isValid()) {
            return {};
        }
        return QString::fromStdString(presenter_.Cell(index.row(), index.column()));
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        // Every cell can start a drag. Because the window selects whole rows, a drag carries rows
        // rather than single cells.
        return QAbstractTableModel::flags(index) | Qt::ItemIsDragEnabled;
    }
    QStringList mimeTypes() const override { return {kRowsMimeType}; }
    // The rows dragged, each once, by their place in the table.
    QMimeData* mimeData(const QModelIndexList& indexes) const override {
        // A set, because the indexes hold one entry per selected cell. The five cells of row 7
        // collapse to a single 7, and the rows are written in ascending order.
        std::set<int> rows;
        for (const QModelIndex& index : indexes) {
            rows.insert(index.row());
        }
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        for (const int row : rows) {
            // Written as fixed-width qint32, so RowsOf reads back exactly the same numbers.
            out << static_cast<qint32>(row);
        }
        auto* data = new QMimeData;
        data->setData(kRowsMimeType, bytes);
        return data;
    }
    // Reads row numbers until the stream ends or a read fails. The status is checked before each
    // push, so a truncated last number is dropped rather than added as -1. Data lacking the format
    // reads as empty and gives no rows.
    static std::vector<int> RowsOf(const QMimeData& data) {
        std::vector<int> rows;
        QDataStream in(data.data(kRowsMimeType));
        while (!in.atEnd()) {
            qint32 row = -1;
            in >> row;
            if (in.status() != QDataStream::Ok) {
                break;
            }
            rows.push_back(row);
        }
        return rows;
    }
    // A type of the application's own, so TagDropList refuses drags that do not come from this
    // table.
    static inline const QString kRowsMimeType =
        QStringLiteral("application/x-tonarch-library-rows");

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal) {
            return {};
        }
        // Section numbers map straight to the presenter's column titles.
        return QString::fromStdString(LibraryPresenter::ColumnTitle(section));
    }
    // Makes every view read rows, cells and selection afresh. The presenter already holds the new
    // rows, so nothing needs to be passed.
    void Reset() {
        beginResetModel();
        endResetModel();
    }

private:
    LibraryPresenter& presenter_;
};

namespace {

// The favourite mark, the tags and "New Tag...", each a place to drop the table's rows on.
class TagDropList : public QListWidget {
public:
    using Dropped = std::function<void(const std::vector<int>& rows, int target)>;
    TagDropList(Dropped dropped, QWidget* parent)
        : QListWidget(parent), dropped_(std::move(dropped)) {
        // The list accepts drops but never starts drags of its own.
        setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::DropOnly);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override {
        // Only table rows are accepted. Any other drag, such as one carrying files, is refused on
        // entry.
        if (event->mimeData()->hasFormat(LibraryTableModel::kRowsMimeType)) {
            event->acceptProposedAction();
        } else {
            event->ignore();
        }
    }
    // Only over an item: the one the rows would go to is shown as current.
    void dragMoveEvent(QDragMoveEvent* event) override {
        // The position is in viewport coordinates, which is where itemAt looks. Empty space below
        // the last item gives null and refuses the drop there.
        QListWidgetItem* item = itemAt(event->position().toPoint());
        if (item == nullptr || !event->mimeData()->hasFormat(LibraryTableModel::kRowsMimeType)) {
            event->ignore();
            return;
        }
        // Making the hovered item current shows which target the drop will reach.
        setCurrentItem(item);
        event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override {
        QListWidgetItem* item = itemAt(event->position().toPoint());
        if (item == nullptr || !event->mimeData()->hasFormat(LibraryTableModel::kRowsMimeType)) {
            event->ignore();
            return;
        }
        event->acceptProposedAction();
        // The target is the item's row in the list, which matches the index in DropTargets because
        // FillChoices adds the items in that order.
        dropped_(LibraryTableModel::RowsOf(*event->mimeData()), row(item));
    }

private:
    Dropped dropped_;
};

void FillBox(QComboBox& box, const std::vector<std::string>& choices) {
    // Signals are blocked while the box is rebuilt. Otherwise clear and addItem would fire
    // currentIndexChanged and push passing indexes into the presenter.
    const QSignalBlocker quiet(&box);
    const QString current = box.currentText();
    box.clear();
    for (const std::string& choice : choices) {
        box.addItem(QString::fromStdString(choice));
    }
    // The old choice is kept by its text, not its index. "Bass" at index 3 stays chosen if it
    // moves to index 2. If the text is gone, findText gives -1 and max falls back to the first
    // item.
    box.setCurrentIndex(std::max(0, box.findText(current)));
}

}  // namespace

LibraryWindow::LibraryWindow(LibraryPresenter& presenter, QWidget* parent)
    : QWidget(parent, Qt::Window), presenter_(presenter) {
    setWindowTitle(QString::fromUtf8(LibraryPresenter::kTitle));
    setObjectName(QStringLiteral("Library"));
    auto* layout = new QVBoxLayout(this);

    auto* filters = new QHBoxLayout;
    search_ = new QLineEdit(this);
    search_->setPlaceholderText(QString::fromStdString(LibraryPresenter::SearchHint()));
    search_->setClearButtonEnabled(true);
    filters->addWidget(search_, 3);
    kind_ = new QComboBox(this);
    category_ = new QComboBox(this);
    rom_ = new QComboBox(this);
    tag_ = new QComboBox(this);
    // The search field has stretch 3 and each box has 1, so the search takes 3/7 of the row's
    // spare width.
    for (QComboBox* box : {kind_, category_, rom_, tag_}) {
        filters->addWidget(box, 1);
    }
    layout->addLayout(filters);

    auto* split = new QSplitter(Qt::Horizontal, this);
    model_ = new LibraryTableModel(presenter_, this);
    table_ = new QTableView(split);
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    // The columns are as wide as a typical entry in the font in use, so that a date is never cut
    // or wrapped at a larger font or scale; the window is then as wide as the table needs.
    table_->setWordWrap(false);
    // Three average characters of padding per column, so the widths follow the font in use.
    const int padding = fontMetrics().averageCharWidth() * 3;
    const auto widthOf = [this, padding](const char* sample) {
        return fontMetrics().horizontalAdvance(QString::fromUtf8(sample)) + padding;
    };
    // One sample text per column. The array needs at least kColumnCount entries, because the loop
    // below indexes it by column.
    const int widths[] = {widthOf("Pad:Warm Analog Str"), widthOf("Category"),
                          widthOf("Audity (id 3), Composer (id 4)"), widthOf("Places"),
                          widthOf("2026-12-12 21:40:00")};
    // Starts from the scrollbar width plus 4, then adds each column. The total sizes both the
    // splitter and the window.
    int tableWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
    for (int column = 0; column < LibraryPresenter::kColumnCount; ++column) {
        table_->setColumnWidth(column, widths[column]);
        tableWidth += widths[column];
    }
    table_->setDragEnabled(true);
    table_->setDragDropMode(QAbstractItemView::DragOnly);
    auto* pane = new QWidget(split);
    auto* paneLayout = new QVBoxLayout(pane);
    details_ = new QLabel(pane);
    details_->setWordWrap(true);
    details_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // Selectable, so the user can copy the details out.
    details_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    romCheck_ = new QLabel(pane);
    romCheck_->setWordWrap(true);
    paneLayout->addWidget(details_);
    paneLayout->addWidget(romCheck_);
    paneLayout->addStretch(1);
    paneLayout->addWidget(SectionHeading(QString::fromUtf8(LibraryPresenter::kTagsHeading), pane));
    auto* tags = new QGroupBox(pane);
    auto* tagsLayout = new QVBoxLayout(tags);
    tagTargets_ = new TagDropList(
        [this](const std::vector<int>& rows, int target) {
            presenter_.DropRows(rows, target);
            FillChoices();
        },
        tags);
    // Capped at seven text lines, so the list does not push the details upward.
    tagTargets_->setMaximumHeight(fontMetrics().height() * 7);
    tagsLayout->addWidget(tagTargets_);
    paneLayout->addWidget(tags);
    split->addWidget(table_);
    split->addWidget(pane);
    // The 3 : 2 factors share out extra space on resize. setSizes below sets the starting split
    // from the measured widths.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    const int paneWidth = fontMetrics().averageCharWidth() * 56;
    split->setSizes({tableWidth, paneWidth});
    layout->addWidget(split, 1);

    auto* buttons = new QHBoxLayout;
    count_ = new QLabel(this);
    buttons->addWidget(count_, 1);
    audition_ = new QPushButton(QString::fromUtf8(LibraryPresenter::kAuditionText), this);
    sendTo_ = new QPushButton(QString::fromUtf8(LibraryPresenter::kSendToText), this);
    compare_ = new QPushButton(QString::fromUtf8(LibraryPresenter::kCompareText), this);
    for (QPushButton* button : {audition_, sendTo_, compare_}) {
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);

    // The search is sent on every keystroke. Each filter sends only its index, and the presenter
    // works out the meaning.
    connect(search_, &QLineEdit::textChanged, this,
            [this](const QString& text) { presenter_.SetSearchText(text.toStdString()); });
    connect(kind_, &QComboBox::currentIndexChanged, this,
            [this](int index) { presenter_.SetKind(index); });
    connect(category_, &QComboBox::currentIndexChanged, this,
            [this](int index) { presenter_.SetCategory(index); });
    connect(rom_, &QComboBox::currentIndexChanged, this,
            [this](int index) { presenter_.SetRom(index); });
    connect(tag_, &QComboBox::currentIndexChanged, this,
            [this](int index) { presenter_.SetTag(index); });
    // Every change goes through TakeSelection, which ignores the changes caused by a model reset
    // in ShowRows.
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { TakeSelection(); });
    connect(table_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { presenter_.Activate(index.row()); });
    connect(audition_, &QPushButton::clicked, this, [this] { presenter_.Audition(); });
    connect(sendTo_, &QPushButton::clicked, this, [this] { presenter_.SendTo(); });
    connect(compare_, &QPushButton::clicked, this, [this] { presenter_.Compare(); });
    // F1 opens the library's help page.
    AddHelpKey(*this, "Library.htm");

    // SetQuestions fills in rowsChanged and selectionChanged itself, so they are left empty here.
    SetQuestions({
        .rowsChanged = {},
        .selectionChanged = {},
        .confirm =
            [this](const std::string& question) {
                // True only for Yes. No, Escape or closing the box all give false.
                return QMessageBox::question(this, windowTitle(),
                                             QString::fromStdString(question)) == QMessageBox::Yes;
            },
        .chooseSlot =
            [this](const std::string& title, const std::vector<std::string>& choices) {
                return Pick(QString::fromUtf8(LibraryPresenter::kSendToTitle), title, choices);
            },
        .showComparison =
            [this](const LibraryComparison& comparison) { ShowComparison(comparison); },
        .tell =
            [this](const std::string& message) {
                QMessageBox::warning(this, windowTitle(), QString::fromStdString(message));
            },
        .askText = [this](const std::string& question) -> std::optional<std::string> {
            bool ok = false;
            const QString typed =
                QInputDialog::getText(this, QString::fromUtf8(LibraryPresenter::kNewTagTitle),
                                      QString::fromStdString(question), QLineEdit::Normal, {}, &ok);
            // Cancel gives nothing. OK with an empty field gives an empty string, which the
            // presenter has to handle.
            if (!ok) {
                return std::nullopt;
            }
            // The presenter drops the blanks around it.
            return typed.toStdString();
        },
        .chooseRom =
            [this](const std::string& question, const std::vector<std::string>& choices) {
                return Pick(windowTitle(), question, choices);
            },
    });
    // The width fits the table, the pane and a 40-pixel margin. The height is 32 text lines.
    resize(tableWidth + paneWidth + 40, fontMetrics().height() * 32);
}

LibraryWindow::~LibraryWindow() {
    // Clearing the hooks stops the presenter from calling lambdas that hold this window's pointer
    // after it is gone.
    presenter_.SetHooks({});
}

std::optional<int> LibraryWindow::Pick(const QString& caption, const std::string& question,
                                       const std::vector<std::string>& choices) {
    QStringList items;
    for (const std::string& choice : choices) {
        items << QString::fromStdString(choice);
    }
    bool ok = false;
    // Not editable, with the first item preselected, so OK always returns one of the given
    // choices.
    const QString chosen = QInputDialog::getItem(this, caption, QString::fromStdString(question),
                                                 items, 0, false, &ok);
    if (!ok) {
        return std::nullopt;
    }
    // indexOf returns the first match, so when two choices have the same text the earlier index is
    // reported.
    return static_cast<int>(items.indexOf(chosen));
}

void LibraryWindow::SetQuestions(LibraryWindowHooks questions) {
    // Overrides whatever the caller put in these two hooks, so windows whose questions are
    // replaced for tests still draw.
    questions.rowsChanged = [this] { ShowRows(); };
    questions.selectionChanged = [this] { ShowDetails(); };
    presenter_.SetHooks(std::move(questions));
}

void LibraryWindow::Reload() {
    presenter_.Reload();
    FillChoices();
}

void LibraryWindow::FillChoices() {
    FillBox(*kind_, presenter_.KindChoices());
    FillBox(*category_, presenter_.CategoryChoices());
    FillBox(*rom_, presenter_.RomChoices());
    FillBox(*tag_, presenter_.TagChoices());
    // Rebuilt from scratch each time, because the order of the items gives the target index that a
    // drop reports.
    tagTargets_->clear();
    for (const std::string& target : presenter_.DropTargets()) {
        tagTargets_->addItem(QString::fromStdString(target));
    }
}

QListWidget& LibraryWindow::TagTargets() const {
    return *tagTargets_;
}

void LibraryWindow::ShowRows() {
    // A model reset clears the view's selection and can emit selectionChanged. The flag makes
    // TakeSelection ignore that, so the presenter's selection is not replaced with an empty one.
    filling_ = true;
    model_->Reset();
    filling_ = false;
    count_->setText(QString::fromStdString(presenter_.CountText()));
    ShowDetails();
}

void LibraryWindow::TakeSelection() {
    if (filling_) {
        return;
    }
    std::vector<int> rows;
    // The selection model lists rows in the order the user picked them. Sorting gives the
    // presenter ascending rows, for example clicks on 9 then 2 give {2, 9}.
    for (const QModelIndex& index : table_->selectionModel()->selectedRows()) {
        rows.push_back(index.row());
    }
    std::sort(rows.begin(), rows.end());
    presenter_.Select(std::move(rows));
}

void LibraryWindow::ShowDetails() {
    const LibraryDetails details = presenter_.Details();
    QString text;
    for (const std::string& line : details.lines) {
        // Lines are joined with newlines. trimmed drops the last newline and any blanks at the
        // ends.
        text += QString::fromStdString(line) + QLatin1Char('\n');
    }
    details_->setText(text.trimmed());
    romCheck_->setText(QString::fromStdString(details.romCheck));
    // The warning colour is read from the style in force at each redraw. An empty sheet returns
    // the label to its normal look.
    romCheck_->setStyleSheet(details.romWarning ? QStringLiteral("color: %1; font-weight: bold;")
                                                      .arg(Style::Current().WarningText().name())
                                                : QString());
    // Called after every row or selection change, so the buttons always follow the presenter's
    // current answers.
    audition_->setEnabled(presenter_.CanAudition());
    sendTo_->setEnabled(presenter_.CanSendTo());
    compare_->setEnabled(presenter_.CanCompare());
}

void LibraryWindow::ShowComparison(const LibraryComparison& comparison) {
    QDialog dialog(this);
    dialog.setWindowTitle(QString::fromStdString(comparison.title));
    auto* layout = new QVBoxLayout(&dialog);
    // With no differences, only the comparison's empty-state text is shown.
    if (comparison.rows.empty()) {
        layout->addWidget(new QLabel(QString::fromStdString(comparison.empty), &dialog));
    } else {
        // Fixed at four columns. Each row needs at least four cells, and at most four headers are
        // shown.
        auto* table = new QTableWidget(static_cast<int>(comparison.rows.size()), 4, &dialog);
        QStringList headers;
        for (const std::string& header : comparison.headers) {
            headers << QString::fromStdString(header);
        }
        table->setHorizontalHeaderLabels(headers);
        table->verticalHeader()->hide();
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        for (int row = 0; row < static_cast<int>(comparison.rows.size()); ++row) {
            const auto& cells = comparison.rows[static_cast<std::size_t>(row)];
            for (int column = 0; column < 4; ++column) {
                table->setItem(row, column,
                               new QTableWidgetItem(QString::fromStdString(
                                   cells[static_cast<std::size_t>(column)])));
            }
        }
        table->resizeColumnsToContents();
        layout->addWidget(table);
    }
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    // The Close button emits rejected, which ends exec below.
    connect(close, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(close);
    dialog.resize(640, 400);
    // Modal. The dialog lives on the stack, so it and its children are destroyed when this method
    // returns.
    dialog.exec();
}

}  // namespace tonarch
