/*
 * Shows the program's log in a resizable popup with a level field, a button that appends the
 * module's support information, and a list fed from a LogListModel. A LogWindowSink registered at
 * the log hub fills the model, and a one-second timer drains it. The sink is also given
 * TakeViewState and ShowLines as callbacks, so the list's selection and top row can be kept across
 * new lines and trimming. shown_ counts how many of the model's added lines the list already
 * holds, which lets ShowLines append only the new ones. The context menu copies, clears or toggles
 * keeping the window on top, and the last choice is stored in the configuration.
 */
#include "ui/logwindow/LoggerPopup.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QVBoxLayout>

#include "controls/ContextMenu.h"
#include "controls/ControlTexts.h"
#include "module/Proteus.h"
#include "services/GlobalConfigurations.h"
#include "ui/style/Style.h"
#include "ui/widgets/ControlHost.h"

namespace tonarch {

namespace {

// The log window is resizable without the fixed width of the editors.
class LoggerLogic : public PopupBase {
public:
    explicit LoggerLogic(ControlListener& owner)
        : PopupBase("Message Log", false, &owner, "Logger.htm") {}
    bool IsResizable() const override { return true; }
};

// The text colour is set through the palette from Style::Current(), so the label follows the
// program's style rather than the system palette.
QLabel* Label(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Style::Current().Foreground());
    label->setPalette(palette);
    return label;
}

}  // namespace

// lines_ is given a function that measures a line's width in pixels in the list's font. It reads
// list_, so it is only usable once construction has set list_.
LoggerPopup::LoggerPopup(ControlListener& owner, QWidget* parent)
    : PopupWindow(std::make_unique<LoggerLogic>(owner), parent),
      lines_([this](std::string_view line) {
          return list_->fontMetrics().horizontalAdvance(
              QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
      }),
      level_(new QLineEdit(&Host())),
      list_(new QListWidget(&Host())) {
    Host().SetTooltipId(0);
    setToolTip(QString::fromUtf8(LogWindowTexts::kTooltip));
    auto* layout = new QVBoxLayout(&Host());
    layout->setContentsMargins(6, 6, 6, 6);
    auto* row = new QHBoxLayout;
    QLabel* levelLabel = Label(QString::fromUtf8(LogWindowTexts::kLevelLabel), &Host());
    levelLabel->setBuddy(level_);
    row->addWidget(levelLabel);
    level_->setMaximumWidth(48);
    // The validator accepts only digits or an empty field, so LevelFromText sees nothing else
    // typed by the user.
    level_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), level_));
    level_->setToolTip(QString::fromUtf8(LogWindowTexts::kLevelTooltip));
    row->addWidget(level_);
    row->addWidget(Label(QString::fromUtf8(LogWindowTexts::kLevelRange), &Host()), 1);
    auto* support = new QPushButton(QString::fromUtf8(LogWindowTexts::kSupportText), &Host());
    support->setToolTip(QString::fromUtf8(LogWindowTexts::kSupportTooltip));
    row->addWidget(support);
    layout->addLayout(row);
    list_->setToolTip(QString::fromUtf8(LogWindowTexts::kListTooltip));
    // A line keeps every character: the list scrolls sideways to a long one rather than cutting
    // its end, and each line is measured itself (uniform sizes would take the first line's).
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setTextElideMode(Qt::ElideNone);
    // A right-click emits customContextMenuRequested with a point in viewport coordinates, which
    // ShowListMenu maps to the screen.
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(list_, 1);

    // The field is filled before textChanged is connected, so loading the stored level does not
    // write it back.
    level_->setText(QString::fromStdString(StoredLogLevelText()));
    connect(level_, &QLineEdit::textChanged, this,
            [](const QString& text) { WriteLogLevel(LevelFromText(text.toStdString())); });
    connect(support, &QPushButton::clicked, this, [this] { AppendSupportInformation(); });
    connect(list_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { ShowListMenu(at); });

    resize(760, 320);
    Initialise();
    SetOnTop(GetConfigurations().GetBool(ConfigOption::LoggerOnTop));
    // The sink is created after the list and the model exist, because its callbacks touch both.
    sink_ = std::make_unique<LogWindowSink>(
        GetLogHub(), lines_, [this] { ShowLines(); }, [this] { TakeViewState(); });
    connect(&drain_, &QTimer::timeout, this, [this] { sink_->Drain(); });
    // Drained every 1000 ms, so new log lines reach the list about a second late at most.
    drain_.start(1000);
}

// The timer and the sink are stopped and destroyed while the list still exists, so no drain or
// callback reaches a window being torn down.
LoggerPopup::~LoggerPopup() {
    drain_.stop();
    sink_.reset();
}

// Stores the selected row in the model only if the current item is really selected, not just
// current. It also stores the row at the viewport's top, or 0 when the view is empty; ShowLines
// reads both back.
void LoggerPopup::TakeViewState() {
    const int selected = list_->currentRow();
    lines_.Select(selected >= 0 && list_->currentItem() != nullptr &&
                          list_->currentItem()->isSelected()
                      ? std::optional<std::size_t>(static_cast<std::size_t>(selected))
                      : std::nullopt);
    const QModelIndex top = list_->indexAt(QPoint(0, 0));
    lines_.SetTopRow(top.isValid() ? static_cast<std::size_t>(top.row()) : 0);
}

void LoggerPopup::ShowLines() {
    const std::deque<std::string>& lines = lines_.Lines();
    // Added() counts every line ever added, so Added() - shown_ is the number not yet listed,
    // capped at the model's size. For example, Added 120 with shown_ 100 and 50 held gives 20;
    // Added 500 with shown_ 100 and 50 held gives 50.
    const std::uint64_t fresh = std::min<std::uint64_t>(lines_.Added() - shown_, lines.size());
    shown_ = lines_.Added();
    // An empty model empties the list; shown_ is already brought up to date above.
    if (lines.empty()) {
        list_->clear();
        return;
    }
    // Appends the last fresh lines of the model, the ones the list does not yet have.
    for (std::size_t i = lines.size() - static_cast<std::size_t>(fresh); i < lines.size(); ++i) {
        list_->addItem(QString::fromStdString(lines[i]));
    }
    // Drops rows from the front until the list has as many rows as the model, matching the lines
    // the model no longer holds at its front.
    while (static_cast<std::size_t>(list_->count()) > lines.size()) {
        delete list_->takeItem(0);
    }
    // A stored selection is restored, and if it is the last line the view scrolls to the bottom so
    // the newest line stays in sight. Without a selection, the stored top row is brought back to
    // the top.
    if (const auto selected = lines_.Selected()) {
        list_->setCurrentRow(static_cast<int>(*selected));
        if (*selected + 1 == lines.size()) {
            list_->scrollToBottom();
        }
    } else if (QListWidgetItem* top = list_->item(static_cast<int>(lines_.TopRow()))) {
        list_->scrollToItem(top, QAbstractItemView::PositionAtTop);
    }
}

// Nothing is added when the popup has no Proteus. The view state is taken first so that ShowLines
// can restore it after the text is added.
void LoggerPopup::AppendSupportInformation() {
    Proteus* proteus = Popup().GetProteus();
    if (proteus == nullptr) {
        return;
    }
    TakeViewState();
    lines_.AddLogText(proteus->Backup().SupportInformation());
    ShowLines();
}

// In Qt, changing window flags hides a visible window, so it is shown again if it was visible
// before.
void LoggerPopup::SetOnTop(bool onTop) {
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (visible) {
        show();
    }
}

bool LoggerPopup::OnTop() const {
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

// The menu appears only when TooltipMode() returns 2; any other mode makes the right-click do
// nothing.
void LoggerPopup::ShowListMenu(const QPoint& at) {
    if (TooltipMode() != 2) {
        return;
    }
    QMenu menu(this);
    for (const ContextMenuItem& item : LoadContextMenu(kLogListContextMenu)) {
        // Entries with id 0 become separators.
        if (item.id == 0) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(QString::fromStdString(item.text));
        // The command id travels in the action's data and is read back after exec.
        action->setData(item.id);
        if (item.id == kKeepOnTopCommand) {
            action->setCheckable(true);
            action->setChecked(OnTop());
        }
    }
    // exec blocks in its own event loop until an item is chosen; a dismissed menu returns null.
    QAction* chosen = menu.exec(list_->viewport()->mapToGlobal(at));
    if (chosen == nullptr) {
        return;
    }
    switch (chosen->data().toInt()) {
        case kCopyToClipboardCommand:
            QGuiApplication::clipboard()->setText(QString::fromStdString(lines_.ClipboardText()));
            break;
        case kClearCommand:
            lines_.Clear();
            list_->clear();
            // shown_ moves up to Added() so that the next ShowLines does not add back lines
            // counted before the clear.
            shown_ = lines_.Added();
            break;
        case kKeepOnTopCommand:
            SetOnTop(!OnTop());
            // The new state is read back from the window flags and stored, so the next popup
            // starts with it.
            GetConfigurations().SetBool(ConfigOption::LoggerOnTop, OnTop());
            break;
        default:
            break;
    }
}

}  // namespace tonarch
