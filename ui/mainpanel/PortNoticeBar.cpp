/*
 * Shows the PortNotice text and its action button at the right of the status bar, on one line. The
 * full text is kept and elided again to the label's width on each Update and each resize. Update
 * must be called whenever the notice's text changes.
 */
#include "ui/mainpanel/PortNoticeBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QSizePolicy>
#include <QStatusBar>

namespace tonarch {

PortNoticeBar::PortNoticeBar(PortNotice& notice, QStatusBar& statusBar)
    : QWidget(&statusBar),
      notice_(notice),
      text_(new QLabel(this)),
      action_(new QPushButton(QString::fromUtf8(PortNotice::kActionText), this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text_, 1);
    layout->addWidget(action_, 0);
    action_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // One line: the text is elided rather than the window widened, the whole of it in the
    // tooltip.
    text_->setMinimumWidth(1);
    text_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Not auto-default, so Enter pressed elsewhere in the window does not press it.
    action_->setAutoDefault(false);
    connect(action_, &QPushButton::clicked, this, [this] { notice_.RunAction(); });
    // Stretch 3 gives it the larger share of the status bar's right side.
    statusBar.addPermanentWidget(this, 3);
    Update();
}

void PortNoticeBar::Update() {
    fullText_ = QString::fromStdString(notice_.Text());
    text_->setToolTip(fullText_);
    // An empty text hides the whole bar, button included.
    setVisible(!fullText_.isEmpty());
    Elide();
}

void PortNoticeBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Elide();
}

void PortNoticeBar::Elide() {
    // Elided from fullText_, not from the label's text, so a wider bar brings back the characters
    // that a narrower one cut.
    text_->setText(
        text_->fontMetrics().elidedText(fullText_, Qt::ElideMiddle, text_->contentsRect().width()));
}

}  // namespace tonarch
