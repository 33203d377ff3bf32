/*
 * Builds the tuning editor's window over a TuningEditPopup. The constructor hands the popup the
 * file chooser and hooks that ask about or set the window's visibility. It places every widget in
 * three bands: the top bar, the key columns and the file buttons. It then routes the popup's
 * changes to ShowPage. Widgets placed through the host take their tab order from the order
 * PlaceWidgets places them. ShowPage writes into page_, which PlaceWidgets creates, and runs once
 * in the constructor so the page label is filled before any change arrives.
 */
#include "ui/tuningeditor/TuningEditorWindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/kinds/ButtonCtrls.h"
#include "controls/kinds/TrackerCtrl.h"
#include "ui/style/QtConversions.h"
#include "ui/style/Style.h"
#include "ui/widgets/ControlHost.h"
#include "ui/widgets/ControlWidgets.h"

namespace tonarch {

namespace {

constexpr int kTuningColumnWidth = 84;
constexpr int kTuningSliderHeight = 96;
constexpr int kTuningHeadHeight = 34;

// A column's head drawn as the key of the octave it tunes: ivory for a natural, ebony for a
// sharp, the key's name on it.
class TuningKeyHead : public ControlWidget {
public:
    TuningKeyHead(LabelCtrl& model, bool sharp, QWidget* parent)
        : ControlWidget(model, parent), label_(model), sharp_(sharp) {
        setFixedHeight(kTuningHeadHeight);
    }

protected:
    // The rounded rectangle's top edge lies 3.5 pixels above the widget, so its top corners are
    // clipped and only the bottom corners show round. The half-pixel insets put the antialiased
    // one-pixel outline on pixel centres.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        PaintBackground(painter);
        const QRect key = rect().adjusted(3, 0, -3, -1);
        const bool usable = Usable();
        QColor face = sharp_ ? QColor(34, 34, 38) : QColor(242, 238, 226);
        QColor text = sharp_ ? QColor(235, 235, 235) : QColor(30, 30, 30);
        // A disabled sharp keeps its face, since darker by 100 leaves a colour unchanged, while an
        // ivory face darkens to 1/1.6 of its value. Both take the disabled text colour.
        if (!usable) {
            face = face.darker(sharp_ ? 100 : 160);
            text = Style::Current().DisabledText();
        }
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QColor(20, 20, 20));
        painter.setBrush(face);
        painter.drawRoundedRect(QRectF(key).adjusted(0.5, -3.5, -0.5, -0.5), 3, 3);
        painter.setPen(text);
        painter.drawText(key.adjusted(0, 0, 0, -4), Qt::AlignHCenter | Qt::AlignBottom,
                         Text(label_.Caption()));
    }

private:
    // The same model kept as a LabelCtrl, to read its caption when painting.
    LabelCtrl& label_;
    bool sharp_;
};

// Column is one-based. Example: column 2 gives 1 and is sharp, column 5 gives 4 and is natural,
// and column 14 gives 1 again, a sharp.
bool IsSharp(int column) {
    const int inOctave = (column - 1) % 12;
    return inOctave == 1 || inOctave == 3 || inOctave == 6 || inOctave == 8 || inOctave == 10;
}

}  // namespace

TuningEditorWindow::TuningEditorWindow(ControlListener& presetEditor, Proteus& proteus,
                                       QWidget* parent)
    : PopupWindow(std::make_unique<TuningEditPopup>(presetEditor, proteus), parent) {
    setWindowTitle(QString::fromUtf8(TuningEditPopup::kCaption));
    TuningEditPopup& editor = Editor();
    editor.SetFileChooser(&files_);
    // The first hook reports whether the window is visible; the second shows it on top or hides
    // it, as the editor asks.
    editor.SetShownHooks([this] { return isVisible(); },
                         [this](bool shown) { shown ? ShowOnTop() : HideWindow(); });
    PlaceWidgets();
    // Set after PlaceWidgets, since ShowPage writes into page_, which PlaceWidgets creates.
    editor.SetChangedHook([this] { ShowPage(); });
    ShowPage();
    Initialise();
}

void TuningEditorWindow::PlaceWidgets() {
    ControlHost& host = Host();
    TuningEditPopup& editor = Editor();
    // Each button placed this way gets its natural width as a minimum and is recorded by number in
    // buttons_ for ButtonOf.
    const auto button = [&](std::int32_t number) {
        auto* made = host.Place<ButtonWidget>(editor.Button(number));
        made->setMinimumWidth(made->sizeHint().width());
        buttons_[number] = made;
        return made;
    };

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    auto* replicate = host.Place<ButtonWidget>(editor.Replicate());
    replicate->SetLamp(true);
    replicate->setMinimumWidth(replicate->sizeHint().width() + 20);
    top->addWidget(replicate);
    top->addSpacing(12);
    top->addWidget(button(PREV_PARAMETER_BUTTON));
    page_ = new QLabel(&host);
    QPalette palette = page_->palette();
    palette.setColor(QPalette::WindowText, Style::Current().Foreground());
    page_->setPalette(palette);
    page_->setAlignment(Qt::AlignCenter);
    // Wide enough for "Page 11 of 11" plus 16 pixels, so the label keeps its width as the page
    // text changes.
    page_->setMinimumWidth(page_->fontMetrics().horizontalAdvance(QStringLiteral("Page 11 of 11")) +
                           16);
    top->addWidget(page_);
    top->addWidget(button(NEXT_PARAMETER_BUTTON));
    top->addStretch(1);
    // Undo, Redo and Apply are placed together here, so they follow Next in the tab order in that
    // sequence. Undo and Redo are widened and laid out in the loop below.
    for (const std::int32_t number :
         {UNDO_PARAMETER_BUTTON, REDO_PARAMETER_BUTTON, APPLY_PARAMETER_BUTTON}) {
        button(number);
    }
    // The history's buttons name what they take back: room for a long name.
    for (const std::int32_t number : {UNDO_PARAMETER_BUTTON, REDO_PARAMETER_BUTTON}) {
        buttons_.at(number)->setMinimumWidth(buttons_.at(number)->fontMetrics().horizontalAdvance(
                                                 QStringLiteral("Redo TUNING_COARSE12")) +
                                             16);
        top->addWidget(buttons_.at(number));
    }
    top->addWidget(buttons_.at(APPLY_PARAMETER_BUTTON));

    auto* columns = new QGridLayout;
    columns->setHorizontalSpacing(2);
    columns->setVerticalSpacing(4);
    const QString rowNames[] = {QString(), QStringLiteral("Base"), QStringLiteral("Coarse"),
                                QStringLiteral("Fine"), QStringLiteral("Cents")};
    // Row names start at index 1, matching grid rows 1 to 4. Row 0 holds the key heads and column
    // 0 holds the names.
    for (int row = 1; row < 5; ++row) {
        columns->addWidget(host.AddLabel(rowNames[row], true), row, 0,
                           Qt::AlignRight | Qt::AlignVCenter);
    }
    // Columns run from 1 to kColumns, leaving column 0 for the row names and matching IsSharp's
    // one-based count.
    for (int column = 1; column <= TuningEditor::kColumns; ++column) {
        auto* head = new TuningKeyHead(editor.Head(column), IsSharp(column), &host);
        columns->addWidget(head, 0, column);
        // Captures the current column by reference. Each slider is fixed at 84 by 96 and centred
        // in its cell.
        const auto slider = [&](TrackerCtrl& model, int row) {
            auto* made = host.Place<TrackerWidget>(model);
            made->setFixedSize(kTuningColumnWidth, kTuningSliderHeight);
            columns->addWidget(made, row, column, Qt::AlignHCenter);
            return made;
        };
        // Only each column's base slider is kept, for BaseOf.
        bases_[column] = slider(editor.Base(column), 1);
        slider(editor.Coarse(column), 2);
        slider(editor.Fine(column), 3);
        // Heads and cents are made with new rather than Place, so they stay out of the host's
        // widget list and its tab order.
        auto* cents = new LabelWidget(editor.Cents(column), &host, Qt::AlignHCenter);
        columns->addWidget(cents, 4, column, Qt::AlignHCenter);
    }

    auto* files = new QHBoxLayout;
    files->addWidget(host.AddLabel(QStringLiteral("Scales and files:"), true));
    files->addWidget(button(IMPORT_SCALA_SCALE));
    auto* mapping = host.Place<ButtonWidget>(editor.ScalaWithMapping());
    mapping->setMinimumWidth(mapping->sizeHint().width());
    files->addWidget(mapping);
    files->addSpacing(12);
    files->addWidget(button(LOAD_TUNING));
    files->addWidget(button(SAVE_TUNING));
    files->addStretch(1);

    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    layout->addLayout(top);
    layout->addLayout(columns);
    layout->addLayout(files);
    // Raises the minimum height of every widget in the host's list to its hint's height, so
    // layouts cannot squeeze a button or label shorter. Heads and cents are not in that list and
    // are untouched.
    for (ControlWidget* widget : host.Widgets()) {
        widget->setMinimumHeight(std::max(widget->minimumHeight(), widget->sizeHint().height()));
    }
}

void TuningEditorWindow::ShowPage() {
    // The host is repainted for each change even while page_ does not exist yet.
    if (page_ != nullptr) {
        page_->setText(Text(Editor().PageText()));
    }
    Host().update();
}

bool TuningEditorWindow::OnCommand(int command) {
    // The editor handles commands first; the window's base handling runs only for those it
    // declines.
    return Editor().OnCommand(command) || PopupWindow::OnCommand(command);
}

}  // namespace tonarch
