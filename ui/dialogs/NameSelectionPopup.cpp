/*
 * Implements the "Select Name" popup: a filter line and a four-column table over a
 * NameSelectionPopupBase whose ItemListModel supplies rows by key. ItemTableModel is a read-only
 * adapter that asks the list on every query and is reset whole when the logic reports changed
 * rows. The popup is the logic's list view: it passes filter text, header clicks for sorting and
 * current-row changes to the logic, and the logic calls RowsChanged and SelectRow back. The
 * selecting_ flag marks selection changes made on the logic's behalf so they are not sent back to
 * it. SelectWidget, the button that toggles a chooser, and FitSelectCaption, which shortens that
 * button's caption, are here too.
 */
#include "ui/dialogs/NameSelectionPopup.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "controls/ContextMenu.h"
#include "controls/ControlBase.h"
#include "controls/ControlTexts.h"
#include "resources/GlobalResources.h"
#include "services/StringTable.h"
#include "ui/style/QtConversions.h"
#include "ui/style/Style.h"
#include "ui/widgets/ControlHost.h"

namespace tonarch {

namespace {

// The header title of column c is string kColumnTexts + c, so the four titles must be consecutive
// entries.
constexpr int kColumnTexts = 233;  // "Name", "Cat", "Location", "ID"
// The columns' widths in the design, in pixels at scale 1.
constexpr int kColumnWidths[kItemColumnCount] = {102, 42, 82, 50};

}  // namespace

int ItemTableModel::rowCount(const QModelIndex& parent) const {
    // A flat table: any valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(list_.Rows().size());
}

int ItemTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kItemColumnCount;
}

QVariant ItemTableModel::data(const QModelIndex& index, int role) const {
    // A row past the list's end yields an empty value rather than an out-of-range read.
    if (!index.isValid() || static_cast<std::size_t>(index.row()) >= list_.Rows().size()) {
        return {};
    }
    const ItemListModel::Key key = list_.Rows()[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole) {
        return Text(list_.ColumnText(key, index.column()));
    }
    if (role == Qt::ToolTipRole) {
        // Escaped so a tip containing < or & shows as plain text rather than being read as rich
        // text.
        return Text(list_.Tip(key)).toHtmlEscaped();
    }
    return {};
}

QVariant ItemTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < kItemColumnCount) {
        return Text(StringText(kColumnTexts + section));
    }
    return {};
}

// Nothing sits between the two calls because the list has already changed; the view drops all rows
// and asks again.
void ItemTableModel::Reset() {
    beginResetModel();
    endResetModel();
}

void ItemTableView::mousePressEvent(QMouseEvent* event) {
    // A right button press only opens the menu.
    if (event->button() == Qt::RightButton) {
        // Skipping the base handler means the press neither selects a row nor moves the current
        // row.
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

NameSelectionPopup::NameSelectionPopup(const std::string& name, int kind, ControlListener& owner,
                                       ObjectNameSource& source, QWidget* parent)
    : PopupWindow(std::make_unique<NameSelectionPopupBase>(name, kind, &owner, source), parent),
      filter_(new QLineEdit(&Host())),
      view_(new ItemTableView(&Host())),
      model_(new ItemTableModel(Selection().List(), this)) {
    setWindowTitle(QStringLiteral("Select Name"));
    Host().SetTooltipId(NameSelectionPopupBase::kPopupTooltip);
    auto* layout = new QVBoxLayout(&Host());
    layout->setContentsMargins(6, 6, 6, 6);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Filter:"), &Host());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Style::Current().Foreground());
    label->setPalette(palette);
    row->addWidget(label);
    row->addWidget(filter_, 1);
    layout->addLayout(row);
    layout->addWidget(view_, 1);
    filter_->setObjectName(QStringLiteral("1022"));
    filter_->setToolTip(Text(ControlTooltip(NameSelectionPopupBase::kFilterTooltip)));
    // The filter is watched for the Down key, and the viewport below for mouse releases.
    filter_->installEventFilter(this);
    view_->setObjectName(QStringLiteral("1021"));
    view_->setToolTip(Text(ControlTooltip(NameSelectionPopupBase::kListTooltip)));
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setShowGrid(false);
    view_->setWordWrap(false);
    view_->verticalHeader()->hide();
    // Rows are the font's height plus 4 pixels.
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 4);
    view_->horizontalHeader()->setSectionsClickable(true);
    view_->horizontalHeader()->setHighlightSections(false);
    for (int column = 0; column < kItemColumnCount; ++column) {
        view_->setColumnWidth(column, kColumnWidths[column]);
    }
    // Stretching the last column lets the table fill widths beyond the 276 pixels of the design
    // columns.
    view_->horizontalHeader()->setStretchLastSection(true);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    QPalette colours = view_->palette();
    colours.setColor(QPalette::Base, Style::Current().Backdrop());
    colours.setColor(QPalette::Text, Style::Current().Foreground());
    view_->setPalette(colours);
    view_->viewport()->installEventFilter(this);

    // Every keystroke sends the whole filter text to the logic.
    connect(filter_, &QLineEdit::textChanged, this,
            [this](const QString& text) { Selection().SetFilter(text.toStdString()); });
    connect(view_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { Selection().SortBy(column); });
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { OnCurrentChanged(current); });
    connect(view_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { ShowListMenu(at); });

    // Registered only once the model and connections exist; the destructor removes it so the logic
    // never calls a destroyed window.
    Selection().SetListView(this);
    resize(380, 420);
    Initialise();
}

NameSelectionPopup::~NameSelectionPopup() {
    Selection().SetListView(nullptr);
}

// A reset can move the current row and emit currentRowChanged; selecting_ keeps OnCurrentChanged
// from passing that to the logic.
void NameSelectionPopup::RowsChanged() {
    selecting_ = true;
    model_->Reset();
    selecting_ = false;
}

// With no row, the selection is cleared; both branches are guarded by selecting_ for the same
// reason as RowsChanged.
void NameSelectionPopup::SelectRow(std::optional<std::size_t> row) {
    selecting_ = true;
    if (row) {
        const QModelIndex index = model_->index(static_cast<int>(*row), 0);
        view_->selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view_->scrollTo(index);
    } else {
        view_->selectionModel()->clearSelection();
    }
    selecting_ = false;
    // The viewport is repainted so the highlight change is drawn at once.
    view_->viewport()->update();
}

// The pick runs from the event queue after the current handling returns, and it carries the key
// because a row index could be stale by then.
void NameSelectionPopup::PostPick(ItemListModel::Key key) {
    // After the list's own selection handling: by key, since the rows may change meanwhile.
    QMetaObject::invokeMethod(
        this, [this, key] { Selection().ApplyPick(key); }, Qt::QueuedConnection);
}

void NameSelectionPopup::OnCurrentChanged(const QModelIndex& current) {
    // Changes made on the logic's behalf, and moves to no row, are not reported.
    if (selecting_ || !current.isValid()) {
        return;
    }
    Selection().OnRowSelected(static_cast<std::size_t>(current.row()));
}

bool NameSelectionPopup::eventFilter(QObject* watched, QEvent* event) {
    // Down in the filter moves focus into the table and is consumed.
    if (watched == filter_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down) {
        view_->setFocus();
        return true;
    }
    if (watched == view_->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // A click away from the rows leaves the highlight on the current object.
        if (!view_->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).isValid()) {
            Selection().ReselectCurrent();
        }
    }
    // Every event still reaches the base filter, including the releases handled above.
    return PopupWindow::eventFilter(watched, event);
}

void NameSelectionPopup::ShowListMenu(const QPoint& at) {
    // The menu exists only in tooltip mode 2.
    if (TooltipMode() != 2) {
        return;
    }
    const QModelIndex index = view_->indexAt(at);
    QMenu menu(this);
    QAction* edit = menu.addAction(QStringLiteral("Edit Tooltip..."));
    // Nothing happens unless Edit Tooltip was chosen.
    if (menu.exec(view_->viewport()->mapToGlobal(at)) != edit) {
        return;
    }
    GlobalResources* resources = ControlResources();
    TooltipEditor* editor = CurrentTooltipEditor();
    if (resources == nullptr || editor == nullptr) {
        return;
    }
    ItemListModel& list = Selection().List();
    // A right click on a row edits that object's tooltip, stored by SIMM, kind and number;
    // elsewhere it edits the list control's own tooltip.
    if (index.isValid()) {
        const ItemListModel::Key key = list.Rows()[static_cast<std::size_t>(index.row())];
        std::string text = list.Tip(key);
        if (editor->Edit(text)) {
            resources->SetObjectTooltip(ItemListModel::SimmOf(key), list.Kind(),
                                        ItemListModel::NumberOf(key), text);
        }
        return;
    }
    std::string text = resources->GetControlTooltip(NameSelectionPopupBase::kListTooltip);
    if (editor->Edit(text)) {
        resources->SetControlTooltip(NameSelectionPopupBase::kListTooltip, text);
    }
}

SelectWidget::SelectWidget(SelectCtrl& model, QWidget* parent)
    : ControlWidget(model, parent), select_(model) {
    setFocusPolicy(Qt::StrongFocus);
    // The hook lets the model move keyboard focus to this button.
    model.SetFocusHook([this] { setFocus(); });
}

// A caption that fits is returned as it is. Otherwise a "label: " prefix is split off, plus a
// trailing " (...)" part when showsRom is set. Only the name between them is elided in the middle,
// so the prefix and the bracketed tail stay readable.
QString FitSelectCaption(const QFontMetrics& metrics, const QString& caption, const QString& label,
                         bool showsRom, int width) {
    if (metrics.horizontalAdvance(caption) <= width) {
        return caption;
    }
    QString head;
    QString name = caption;
    QString tail;
    const QString prefix = label.isEmpty() ? QString() : label + QStringLiteral(": ");
    if (!prefix.isEmpty() && name.startsWith(prefix)) {
        head = prefix;
        name = name.mid(prefix.size());
    }
    const qsizetype open = name.lastIndexOf(QStringLiteral(" ("));
    // open > 0 requires at least one character before " (", so a name cannot be reduced to
    // nothing.
    if (showsRom && open > 0 && name.endsWith(QLatin1Char(')'))) {
        tail = name.mid(open);
        name = name.left(open);
    }
    // room is the width left for the name after the prefix and tail; if it is narrower than "M…M",
    // the whole caption is elided at the right instead.
    const int room = width - metrics.horizontalAdvance(head) - metrics.horizontalAdvance(tail);
    if (room < metrics.horizontalAdvance(QStringLiteral("M…M"))) {
        // Too narrow even for a shortened name: the beginning is what tells the most.
        return metrics.elidedText(caption, Qt::ElideRight, width);
    }
    return head + metrics.elidedText(name, Qt::ElideMiddle, room) + tail;
}

void SelectWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool pressed = select_.IsOpen();
    DrawButtonFace(painter, *this, pressed, QString(), Qt::AlignLeft | Qt::AlignVCenter);
    const int shift = pressed ? 1 : 0;
    // The text is inset 4 pixels on the left and 18 on the right to clear the arrow, and shifted 1
    // pixel while the button is pressed.
    const QRect textRect = rect().adjusted(4 + shift, shift, -18 + shift, 0);
    painter.setPen(pressed ? SchemeColour(Style::Current().Colours().foregroundPressed)
                           : TextColour());
    const QString shown =
        FitSelectCaption(painter.fontMetrics(), Caption(), QString::fromStdString(select_.Label()),
                         select_.ShowsRom(), textRect.width());
    painter.drawText(
        textRect,
        static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine) | MnemonicDrawing(),
        shown);
    // The arrow that says a chooser opens here, as a menu's does.
    const int x = width() - 14 + shift;
    const int y = height() / 2 - 2 + shift;
    // Four rows, 8, 6, 4 and 2 pixels wide, each indented one pixel more, form a downward
    // triangle.
    for (int row = 0; row < 4; ++row) {
        painter.fillRect(QRect(x + row, y + row, 8 - 2 * row, 1), TextColour());
    }
}

void SelectWidget::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing outside the widget does not toggle, so dragging away cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        Usable()) {
        select_.Toggle();
        update();
    }
}

void SelectWidget::keyReleaseEvent(QKeyEvent* event) {
    // Auto-repeats are ignored, so holding Space toggles only once.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && Usable()) {
        select_.Toggle();
        update();
        return;
    }
    ControlWidget::keyReleaseEvent(event);
}

}  // namespace tonarch
