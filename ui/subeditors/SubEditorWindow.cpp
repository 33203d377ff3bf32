/*
 * Builds the window of one of the preset editor's smaller popups. The constructor first places a
 * widget over each control row of the popup's groups, keyed by item in widgets_. One of three
 * layout methods then arranges those same widgets according to the popup's shape. PlaceWidgets
 * must run before any layout, because the layouts look widgets up with map::at, which throws for
 * an item with no widget. In the scrolling cords layout, the controls sit in an inner widget
 * inside a scroll area, and a focus-change connection keeps the focused row in view.
 */
#include "ui/subeditors/SubEditorWindow.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <string_view>

#include "controls/kinds/MenuCtrl.h"
#include "controls/kinds/ValueCtrls.h"
#include "ui/dialogs/NameSelectionPopup.h"
#include "ui/style/QtConversions.h"
#include "ui/style/Style.h"
#include "ui/widgets/ControlHost.h"
#include "ui/widgets/ControlWidgets.h"
#include "ui/widgets/TableWidgets.h"
#include "windows/preseteditor/EditPopup.h"
#include "windows/subeditors/SubEditors.h"

namespace tonarch {

namespace {

// Minimum widths in pixels: each slider, the cap for a fitted menu, and each selector.
constexpr int kSubSliderWidth = 116;
constexpr int kSubWidestMenu = 190;
constexpr int kSubSelectorWidth = 220;
// The layer cords' window shows this many cords at first; the rest scroll.
constexpr int kCordsShownAtFirst = 12;

// The size is passed explicitly, since a string_view need not end in a null character.
QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// The label takes the style's foreground as its text colour, so it reads on the window's
// background picture.
QLabel* ForegroundLabel(const QString& text, QWidget* host) {
    auto* label = new QLabel(text, host);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Style::Current().Foreground());
    label->setPalette(palette);
    return label;
}

QLabel* SubHeading(std::string_view text, QWidget* host) {
    return SectionHeading(FromView(text), host);
}

// Both menu kinds get a caption label beside them in the columns layout.
bool IsSubMenu(const EditControlRow& row) {
    return row.kind == EditClass::kMenu || row.kind == EditClass::kMenuWithOther;
}

// A menu is as wide as the longest name it offers, up to widest.
void FitSubMenu(MenuWidget& widget, MenuCtrl& model, int widest) {
    // Example: names measuring 90 and 170 pixels give 170 + 36 = 206, which a widest of 190 cuts
    // to 190. Names of 120 at most give 156.
    int needed = 0;
    for (const MenuCtrlItem& entry : model.Items()) {
        needed = std::max(needed, widget.fontMetrics().horizontalAdvance(Text(entry.text)) + 36);
    }
    widget.setMinimumWidth(std::min(needed, widest));
}

}  // namespace

CordArrow::CordArrow(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Draws a shaft and a filled head pointing right, centred vertically. At the hinted 28 by 16, the
// tip is at x 24, the shaft runs from 4 to 19 and the head's base stands at 17, so the head
// overlaps the shaft's end and no gap shows.
void CordArrow::paintEvent(QPaintEvent* event) {
    (void)event;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = Style::Current().Foreground();
    painter.setPen(QPen(colour, 1.5));
    const qreal middle = height() / 2.0;
    const qreal tip = width() - 4.0;
    painter.drawLine(QPointF(4.0, middle), QPointF(tip - 5.0, middle));
    QPainterPath head;
    head.moveTo(tip, middle);
    head.lineTo(tip - 7.0, middle - 4.0);
    head.lineTo(tip - 7.0, middle + 4.0);
    head.closeSubpath();
    painter.fillPath(head, colour);
}

SubEditorWindow::SubEditorWindow(std::unique_ptr<SubEditorPopup> popup, QWidget* parent)
    : PopupWindow(std::move(popup), parent) {
    SubEditorPopup& editor = Editor();
    setWindowTitle(QString::fromStdString(editor.Caption()));
    Host().SetTooltipId(editor.TooltipId());
    PlaceWidgets();
    // Made after the widgets and before the layout, so each layout can place this label or hide
    // it.
    context_ = ForegroundLabel(QString::fromStdString(editor.Context()), &Host());
    switch (editor.Shape()) {
        case SubEditorShape::kColumns:
            LayOutColumns(&Host());
            break;
        case SubEditorShape::kRows:
            LayOutRows(&Host());
            break;
        case SubEditorShape::kCords:
            LayOutCords(&Host());
            break;
    }
    Initialise();
}

// The context line is read again from the editor, so it follows the same change as the title.
void SubEditorWindow::SetWindowTitle(const std::string& title) {
    PopupWindow::SetWindowTitle(title);
    context_->setText(QString::fromStdString(Editor().Context()));
}

// Returns null rather than throwing for an item that got no widget.
QWidget* SubEditorWindow::WidgetOf(int item) const {
    const auto found = widgets_.find(item);
    return found == widgets_.end() ? nullptr : found->second;
}

// Never smaller than the layout's minimum, so the window opens with room for every control even
// where the base hint is smaller.
QSize SubEditorWindow::sizeHint() const {
    return minimumSizeHint().expandedTo(PopupWindow::sizeHint());
}

// The owning preset editor sees each command first. The window's own handling runs only when the
// parent is not an EditPopup or declines the command.
bool SubEditorWindow::OnCommand(int command) {
    auto* owner = dynamic_cast<EditPopup*>(Editor().Parent());
    return (owner != nullptr && owner->OnCommand(command)) || PopupWindow::OnCommand(command);
}

void SubEditorWindow::PlaceWidgets() {
    ControlHost& host = Host();
    for (const EditControlGroup& group : Editor().Groups()) {
        for (const EditControlRow& row : group.rows) {
            const EditControl& kinds = Editor().Made(row.item);
            // A row whose kind gets no widget from PlaceTableWidget is skipped and has no entry in
            // widgets_.
            ControlWidget* widget = PlaceTableWidget(host, row.kind, kinds);
            if (widget == nullptr) {
                continue;
            }
            // The first non-null member of the control decides the minimum width: sliders and
            // selectors get fixed minimums, and a menu fits its names.
            if (kinds.tracker != nullptr) {
                widget->setMinimumWidth(kSubSliderWidth);
            } else if (kinds.menu != nullptr) {
                FitSubMenu(static_cast<MenuWidget&>(*widget), *kinds.menu, kSubWidestMenu);
            } else if (kinds.selector != nullptr) {
                widget->setMinimumWidth(kSubSelectorWidth);
            } else if (kinds.button != nullptr) {
                // A lit button gets 20 pixels more than its hint, any other button 8.
                const bool lamp = row.kind == EditClass::kLitButton;
                widget->setMinimumWidth(widget->sizeHint().width() + (lamp ? 20 : 8));
            }
            NameTableWidget(*widget, row.item);
            // Keyed by item, so a second row with the same item replaces the earlier entry.
            widgets_[row.item] = widget;
        }
    }
}

// Each group becomes a column: its heading, then its controls top to bottom, then a stretch that
// keeps them at the top. Columns share the width equally, with 16 pixels between them.
QLayout* SubEditorWindow::LayOutColumns(QWidget* host) {
    auto* columns = new QHBoxLayout;
    columns->setSpacing(16);
    for (const EditControlGroup& group : Editor().Groups()) {
        auto* column = new QVBoxLayout;
        column->setSpacing(4);
        column->addWidget(SubHeading(group.heading, host));
        for (const EditControlRow& row : group.rows) {
            QWidget* widget = widgets_.at(row.item);
            if (IsSubMenu(row)) {
                // A menu's face shows only its value: its caption stands at its left.
                auto* pair = new QHBoxLayout;
                pair->setSpacing(4);
                QLabel* caption = ForegroundLabel(FromView(row.caption), host);
                caption->setBuddy(widget);
                pair->addWidget(caption);
                pair->addWidget(widget, 1);
                column->addLayout(pair);
            } else {
                column->addWidget(widget);
            }
        }
        column->addStretch(1);
        columns->addLayout(column, 1);
    }
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addLayout(columns);
    // Columns show no context line. The label already has the host as its parent, so it is hidden
    // rather than left at the host's top-left corner.
    context_->hide();
    return layout;
}

QLayout* SubEditorWindow::LayOutRows(QWidget* host) {
    auto* grid = new QGridLayout(host);
    grid->setContentsMargins(12, 10, 12, 10);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    grid->addWidget(context_, 0, 0, 1, -1);
    int line = 1;
    for (const EditControlGroup& group : Editor().Groups()) {
        QLabel* name = ForegroundLabel(FromView(group.heading), host);
        int column = 1;
        for (const EditControlRow& row : group.rows) {
            QWidget* widget = widgets_.at(row.item);
            if (column == 1) {
                // The row's mnemonic reaches its first control.
                name->setBuddy(widget);
            }
            grid->addWidget(widget, line, column++);
        }
        // The name is added after its controls but on the same line; the post-increment moves on
        // only afterwards.
        grid->addWidget(name, line++, 0);
    }
    return grid;
}

// Lays out one group per line: number, first row, arrow, second row, then the third row in column
// 4. Each group needs at least three rows, read as rows[0], rows[1] and rows[2].
QLayout* SubEditorWindow::LayOutCords(QWidget* host) {
    // A resizable editor scrolls. Its rows go into a separate widget for the scroll area, while
    // the host keeps only the context line and the area.
    const bool scrolls = Editor().IsResizable();
    QWidget* rowsHost = host;
    if (scrolls) {
        rowsHost = new QWidget;
        rowsHost->setAutoFillBackground(false);
    }
    auto* grid = new QGridLayout(rowsHost);
    grid->setContentsMargins(12, 10, 12, 10);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    // The line naming the layer stays in view while the cords scroll.
    const int headings = scrolls ? 0 : 1;
    if (!scrolls) {
        grid->addWidget(context_, 0, 0, 1, -1);
    }
    grid->addWidget(SubHeading("SOURCE", rowsHost), headings, 1);
    grid->addWidget(SubHeading("DESTINATION", rowsHost), headings, 3);
    int line = headings + 1;
    for (const EditControlGroup& group : Editor().Groups()) {
        QLabel* number = ForegroundLabel(FromView(group.heading), rowsHost);
        number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(number, line, 0);
        const auto& rows = group.rows;
        number->setBuddy(widgets_.at(rows[0].item));
        grid->addWidget(widgets_.at(rows[0].item), line, 1);
        grid->addWidget(new CordArrow(rowsHost), line, 2);
        grid->addWidget(widgets_.at(rows[1].item), line, 3);
        grid->addWidget(widgets_.at(rows[2].item), line, 4);
        ++line;
    }
    // The three control columns share any extra width; the number and arrow columns keep their
    // natural width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(4, 1);
    // Without scrolling, the grid was built on the host itself and is the whole layout.
    if (!scrolls) {
        return grid;
    }
    scroller_ = new QScrollArea(host);
    scroller_->setFrameShape(QFrame::NoFrame);
    scroller_->setWidgetResizable(true);
    scroller_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroller_->viewport()->setAutoFillBackground(false);
    scroller_->setWidget(rowsHost);
    // The window's background shows through, as behind the other windows' controls (the area
    // fills the widget it scrolls unless told otherwise).
    rowsHost->setAutoFillBackground(false);
    // As wide as the rows; as high as the first rows, the rest under the scroll bar.
    const int rowHeight = widgets_.at(Editor().Groups().front().rows[0].item)->minimumHeight() +
                          grid->verticalSpacing();
    // The width adds the always-shown vertical scroll bar to the rows' own minimum width, since
    // the horizontal bar is never shown.
    scroller_->setMinimumWidth(rowsHost->minimumSizeHint().width() +
                               scroller_->verticalScrollBar()->sizeHint().width());
    scroller_->setMinimumHeight(rowHeight * 4);
    // Example: a first control 22 pixels high plus the 4-pixel spacing gives a row height of 26.
    // That makes a minimum of 104 and a first height of 26 × 13 + 20 = 358, the extra row being
    // the headings.
    scroller_->resize(scroller_->minimumWidth(), rowHeight * (kCordsShownAtFirst + 1) + 20);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    // These margins give the context line the grid's inset, since this outer layout has none.
    context_->setContentsMargins(12, 8, 12, 0);
    layout->addWidget(context_);
    layout->addWidget(scroller_);
    // The window's first size adds the context line's height to the area's first height.
    resize(scroller_->minimumWidth(),
           rowHeight * (kCordsShownAtFirst + 1) + 20 + context_->sizeHint().height());
    // Tab to a row out of sight brings it into view.
    QScrollArea* scroller = scroller_;
    // The scroll area is the connection's context, so the connection ends when the area is
    // destroyed; the lambda holds its own copy of the pointer. Only a newly focused widget inside
    // the scrolled rows moves the view.
    connect(qApp, &QApplication::focusChanged, scroller_, [scroller](QWidget*, QWidget* now) {
        if (now != nullptr && scroller->widget() != nullptr &&
            scroller->widget()->isAncestorOf(now)) {
            scroller->ensureWidgetVisible(now);
        }
    });
    return layout;
}

PopupWindow* MakeSubEditorWindow(const std::string& name, EditPopup& editor, Proteus& proteus,
                                 QWidget* parent) {
    std::unique_ptr<SubEditorPopup> popup = MakeSubEditor(name, editor, proteus);
    // A name that MakeSubEditor makes no popup for yields no window.
    if (popup == nullptr) {
        return nullptr;
    }
    return new SubEditorWindow(std::move(popup), parent);
}

}  // namespace tonarch
