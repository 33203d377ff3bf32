/*
 * Builds the main panel's window: a hand-painted display of the channel and the preset, and a
 * widget over each control the presenter owns, placed through Place and grouped into a
 * channel-and-preset box, an output box, a row of editor switches and a status line. The display
 * copies its four texts from the presenter in Update and only reads those copies while painting.
 * After construction, the presenter's hooks call ShowProgress, ShowPorts, ShowArpControls and the
 * display's Update to refresh single parts without rebuilding the layout. The constructor hands
 * the keyboard strip's parts to the presenter, and the destructor takes them back before deleting
 * the strip.
 */
#include "ui/mainpanel/MainPanel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>

#include "controls/kinds/PopupSwitchCtrl.h"
#include "controls/kinds/SelectCtrl.h"
#include "ui/dialogs/NameSelectionPopup.h"
#include "ui/keyboard/KeyboardStrip.h"
#include "ui/style/QtConversions.h"
#include "ui/style/Style.h"
#include "ui/widgets/ControlWidgets.h"
#include "ui/widgets/ElidedLabel.h"
#include "windows/mainpanel/MainPanelPresenter.h"

namespace tonarch {

namespace {

// The display's glass and its lit characters.
const QColor kGlass(0x1f, 0x24, 0x1c);
const QColor kGlassEdge(0x0c, 0x0e, 0x0a);
const QColor kLit(0xf2, 0xb6, 0x4a);
const QColor kDim(0xa0, 0x7a, 0x38);

QLabel* Heading(const QString& text, QWidget* parent) {
    return SectionHeading(text, parent);
}

// A plain label for the port names: it uses the current style's foreground colour and ignores
// mouse and keyboard selection.
QLabel* Quiet(QWidget* parent) {
    auto* label = new QLabel(parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Style::Current().Foreground());
    label->setPalette(palette);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

// Copies the font and multiplies its point size, so a 10 pt base with factor 2.6 gives a 26 pt
// font; the base font is left as it was.
QFont Scaled(const QFont& base, qreal factor, bool bold) {
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() * factor);
    font.setBold(bold);
    return font;
}

}  // namespace

// Update runs here, so the texts are already in place before the first paint.
PanelDisplay::PanelDisplay(MainPanelPresenter& presenter, QWidget* parent)
    : QWidget(parent), presenter_(presenter) {
    setObjectName(QStringLiteral("display"));
    Update();
}

// The width is the margins plus the big "16B" channel column, a gap and sixteen wide letters in
// the name font. The height is the taller of the two columns: the left is a small heading over the
// big channel, and the right is two small lines around the name. For example, with small 14, big
// 36 and name 21 pixels, the left gives 78 and the right 81, so 81 is used. minimumSizeHint
// returns the same size, so the display never shrinks below it.
QSize PanelDisplay::sizeHint() const {
    const QFontMetrics big(Scaled(font(), 2.6, true));
    const QFontMetrics name(Scaled(font(), 1.5, true));
    const QFontMetrics small(font());
    const int width = 24 + big.horizontalAdvance(QStringLiteral("16B")) + 28 +
                      name.horizontalAdvance(QStringLiteral("WWWWWWWWWWWWWWWW")) + 20;
    const int height = 14 + small.height() + big.height() + 14;
    return {width, std::max(height, 16 + small.height() * 2 + name.height() + 16)};
}

// Copies all four texts at once and then only schedules a repaint; paintEvent works from these
// copies and never asks the presenter.
void PanelDisplay::Update() {
    const PanelDisplayTexts texts = presenter_.DisplayTexts();
    channel_ = QString::fromStdString(texts.channel);
    number_ = QString::fromStdString(texts.number);
    name_ = QString::fromStdString(texts.name);
    rom_ = QString::fromStdString(texts.rom);
    update();
}

void PanelDisplay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Style::Current().PaintBackground(painter, *this);
    // The glass is inset by half the 3-pixel pen, so the whole edge stroke stays inside the
    // widget.
    const QRectF glass = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    painter.setPen(QPen(kGlassEdge, 3));
    painter.setBrush(kGlass);
    painter.drawRoundedRect(glass, 6, 6);

    const QFont small = Scaled(font(), 0.85, true);
    const QFont big = Scaled(font(), 2.6, true);
    const QFont name = Scaled(font(), 1.5, true);
    const QFontMetrics smallMetrics(small);
    const QFontMetrics bigMetrics(big);
    const int top = 10;
    const int left = 14;
    // The column is as wide as the wider of the big "16B" and the small heading, so both fit
    // without clipping.
    const int channelWidth =
        std::max(bigMetrics.horizontalAdvance(QStringLiteral("16B")),
                 smallMetrics.horizontalAdvance(QString::fromUtf8(PanelHeadings::kDisplayChannel)));

    painter.setFont(small);
    painter.setPen(kDim);
    painter.drawText(QRect(left, top, channelWidth, smallMetrics.height()), Qt::AlignLeft,
                     QString::fromUtf8(PanelHeadings::kDisplayChannel));
    painter.setFont(big);
    painter.setPen(kLit);
    painter.drawText(QRect(left, top + smallMetrics.height(), channelWidth, bigMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, channel_);

    // A rule between the channel and the preset, as on the module's screen.
    const int rule = left + channelWidth + 12;
    painter.setPen(QPen(kDim, 1));
    // The rule runs from just below the top margin to just above the same margin at the bottom,
    // following the widget's current height.
    painter.drawLine(rule, top + 2, rule, height() - top - 2);

    const int x = rule + 14;
    // Whatever is left to the right edge, minus a 12-pixel margin; the name and the ROM line are
    // elided to this width, so a narrow window cuts their ends.
    const int width = this->width() - x - 12;
    painter.setFont(small);
    painter.setPen(kDim);
    painter.drawText(QRect(x, top, width, smallMetrics.height()), Qt::AlignLeft,
                     QString::fromUtf8(PanelHeadings::kDisplayPreset) + number_);
    const QFontMetrics nameMetrics(name);
    painter.setFont(name);
    painter.setPen(kLit);
    // The name sits 2 pixels under the heading line, and the ROM line sits 2 pixels under the
    // name.
    const int nameTop = top + smallMetrics.height() + 2;
    painter.drawText(QRect(x, nameTop, width, nameMetrics.height()), Qt::AlignLeft,
                     nameMetrics.elidedText(name_, Qt::ElideRight, width));
    painter.setFont(small);
    painter.setPen(kDim);
    painter.drawText(QRect(x, nameTop + nameMetrics.height() + 2, width, smallMetrics.height()),
                     Qt::AlignLeft, smallMetrics.elidedText(rom_, Qt::ElideRight, width));
}

MainPanel::MainPanel(MainPanelPresenter& presenter, Proteus& proteus, QWidget* parent)
    : ControlHost(presenter, parent),
      presenter_(presenter),
      display_(new PanelDisplay(presenter, this)),
      keyboard_(new KeyboardStrip(presenter, proteus, this)),
      inPort_(Quiet(this)),
      outPort_(Quiet(this)),
      progressText_(new ElidedLabel(this)),
      progress_(new QProgressBar(this)) {
    // The bases are built first, then the members in their declared order, so the display's own
    // Update already reads the presenter here.
    SetTooltipId(MainPanelPresenter::kPanelTooltip);
    // Gives the presenter the strip's two parts; the destructor hands back nulls before the strip
    // is deleted.
    presenter_.AttachKeyboard(&keyboard_->Panel(), &keyboard_->Keyboard());

    // A widget over each control the panel made, by item.
    const auto slider = [this](int item) {
        // Every slider gets at least 220 pixels of width.
        auto* widget = Place<TrackerWidget>(presenter_.Tracker(item));
        widget->setMinimumWidth(220);
        return widget;
    };
    const auto button = [this](int item, bool lamp) {
        auto* widget = Place<ButtonWidget>(presenter_.Button(item));
        widget->SetLamp(lamp);
        // The lamp stands left of the text: room for both.
        widget->setMinimumWidth(widget->sizeHint().width() + (lamp ? 20 : 8));
        // Buttons may grow sideways but keep a fixed height in their rows.
        widget->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        return widget;
    };
    const auto menu = [this](int item) {
        MenuCtrl& model = presenter_.Menu(item);
        auto* widget = Place<MenuWidget>(model);
        // The longest name the menu offers fits beside its arrow.
        int widest = 0;
        for (const MenuCtrlItem& entry : model.Items()) {
            widest = std::max(widest, widget->fontMetrics().horizontalAdvance(Text(entry.text)));
        }
        // For example, a widest entry of 120 pixels gives a minimum of 156 unless the widget's own
        // hint is larger.
        widget->setMinimumWidth(std::max(widget->sizeHint().width(), widest + 36));
        return widget;
    };

    auto* channel = slider(panel_item::kChannel);
    auto* volume = slider(panel_item::kVolume);
    auto* pan = slider(panel_item::kPan);
    auto* preset = Place<SelectWidget>(presenter_.PresetSelector());
    auto* enabled = button(panel_item::kEnabled, true);
    auto* progChange = button(panel_item::kProgChange, true);
    auto* mix = menu(panel_item::kMix);
    auto* arp = menu(panel_item::kArp);
    auto* editArp = button(panel_item::kEditArp, false);
    auto* audition = button(panel_item::kAudition, true);
    auto* editPreset = button(panel_item::kEditPreset, false);
    auto* master = button(panel_item::kMaster, false);
    auto* controllers = button(panel_item::kControllers, false);
    auto* setup = button(panel_item::kSetup, false);
    auto* soundsOff = button(panel_item::kSoundsOff, false);
    // Kept so that ShowArpControls can hide or show this pair later.
    arp_ = arp;
    editArp_ = editArp;
    // The one button that must be found at once: larger, and apart from the rest.
    soundsOff->setFixedHeight(soundsOff->sizeHint().height() * 2);
    soundsOff->setMinimumWidth(soundsOff->sizeHint().width() + 40);

    // Channel and preset: the display with the channel slider and the selector under it.
    auto* channelBox = new QVBoxLayout;
    channelBox->addWidget(Heading(QString::fromUtf8(PanelHeadings::kChannelAndPreset), this));
    channelBox->addWidget(display_);
    auto* underDisplay = new QHBoxLayout;
    // The preset's name with its ROM needs the room; the channel slider has at most 32 steps.
    channel->setFixedWidth(channel->fontMetrics().horizontalAdvance(QStringLiteral("Channel 16B")) *
                           3 / 2);
    // The multiply comes before the divide in integer arithmetic, so a text width of 81 gives 121
    // pixels.
    underDisplay->addWidget(channel);
    // Stretch 1 gives the preset selector all the width the fixed channel slider leaves.
    underDisplay->addWidget(preset, 1);
    channelBox->addLayout(underDisplay);
    auto* lamps = new QHBoxLayout;
    lamps->addWidget(enabled);
    lamps->addWidget(progChange);
    lamps->addStretch();
    channelBox->addLayout(lamps);

    // The channel's output: level, position, where it goes and its arpeggiator.
    auto* outputBox = new QVBoxLayout;
    outputBox->addWidget(Heading(QString::fromUtf8(PanelHeadings::kOutput), this));
    outputBox->addWidget(volume);
    outputBox->addWidget(pan);
    auto* routing = new QHBoxLayout;
    routing->addWidget(mix);
    routing->addWidget(arp);
    routing->addWidget(editArp);
    routing->addStretch();
    outputBox->addLayout(routing);
    outputBox->addStretch();

    auto* top = new QHBoxLayout;
    // The channel box and the output box share the extra width in the ratio 3 to 2, with 18 pixels
    // between them.
    top->addLayout(channelBox, 3);
    top->addSpacing(18);
    top->addLayout(outputBox, 2);

    // The editors' switches in a row, Sounds Off apart at the right.
    auto* editors = new QHBoxLayout;
    editors->addWidget(Heading(QString::fromUtf8(PanelHeadings::kEdit), this));
    for (QWidget* widget : {static_cast<QWidget*>(audition), static_cast<QWidget*>(editPreset),
                            static_cast<QWidget*>(master), static_cast<QWidget*>(controllers),
                            static_cast<QWidget*>(setup)}) {
        // Centred vertically so that these buttons line up with the heading and with the taller
        // Sounds Off button.
        editors->addWidget(widget, 0, Qt::AlignVCenter);
    }
    // The stretch pushes Sounds Off to the right edge, and the spacing keeps at least 24 pixels
    // between it and the last editor button.
    editors->addStretch(1);
    editors->addSpacing(24);
    editors->addWidget(soundsOff);

    // Ports and progress: one quiet line.
    progress_->setVisible(false);
    // The bar stays hidden until ShowProgress finds an operation active.
    progress_->setMaximumWidth(200);
    progress_->setMaximumHeight(14);
    progress_->setTextVisible(false);
    progress_->setObjectName(QStringLiteral("1002"));
    auto* status = new QHBoxLayout;
    status->addWidget(inPort_);
    status->addSpacing(16);
    status->addWidget(outPort_);
    // The progress label is empty until a long operation tells what it does; it takes the
    // room the ports leave and loses the middle of a longer text, never the window's width.
    QPalette quiet = progressText_->palette();
    quiet.setColor(QPalette::WindowText, Style::Current().Foreground());
    progressText_->setPalette(quiet);
    progressText_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    status->addSpacing(16);
    // Stretch 1 gives the label whatever width the ports leave; the bar keeps its fixed maximum
    // width.
    status->addWidget(progressText_, 1);
    status->addWidget(progress_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 6);
    layout->setSpacing(8);
    layout->addLayout(top);
    layout->addLayout(editors);
    // Centred, at its own width instead of the full row.
    layout->addWidget(keyboard_, 0, Qt::AlignHCenter);
    layout->addLayout(status);

    // Fills the ports, the progress and the arpeggiator visibility once, from the presenter's
    // state at construction.
    ShowPorts();
    ShowProgress();
    ShowArpControls();
}

MainPanel::~MainPanel() {
    // The presenter drops its pointers to the strip's parts first, so nothing can reach them while
    // the strip is being deleted.
    presenter_.AttachKeyboard(nullptr, nullptr);
    // The strip's tick ends and its notes are released while the module object is open.
    delete keyboard_;
}

// The text is set on every call, so an empty text clears the label. The range and position are set
// only while the operation is active.
void MainPanel::ShowProgress() {
    const PanelProgress& shown = presenter_.Progress();
    progressText_->SetFullText(QString::fromStdString(shown.text));
    progress_->setVisible(shown.active);
    if (shown.active) {
        progress_->setRange(shown.minimum, shown.maximum);
        progress_->setValue(shown.position);
    }
    // Redrawn at once: a long operation does not return to the event loop.
    progressText_->repaint();
    // Repainting the bar on every step would slow a long loop, so it is forced only at the start,
    // at the end and on multiples of 16. With a range of 0 to 100 that is 0, 16, 32, and so on up
    // to 96, then 100; other steps wait for the event loop.
    if (shown.active && (shown.position == shown.minimum || shown.position % 16 == 0 ||
                         shown.position == shown.maximum)) {
        progress_->repaint();
    }
}

void MainPanel::ShowPorts() {
    inPort_->setText(QString::fromStdString(presenter_.InputPortLabel()));
    outPort_->setText(QString::fromStdString(presenter_.OutputPortLabel()));
}

// Both widgets follow the same presenter flag, so they are always shown or hidden together.
void MainPanel::ShowArpControls() {
    arp_->setVisible(presenter_.ArpControlsShown());
    editArp_->setVisible(presenter_.ArpControlsShown());
}

}  // namespace tonarch
