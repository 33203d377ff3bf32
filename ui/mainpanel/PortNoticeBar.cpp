#include "ui/mainpanel/PortNoticeBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

namespace tonarch {

PortNoticeBar::PortNoticeBar(PortNotice& notice, QStatusBar& statusBar)
    : QWidget(&statusBar),
      notice_(notice),
      text_(new QLabel(this)),
      action_(new QPushButton(QString::fromUtf8(PortNotice::kActionText), this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text_);
    layout->addWidget(action_);
    // One line: the text is cut rather than the window widened, the whole of it in the tooltip.
    text_->setMinimumWidth(1);
    action_->setAutoDefault(false);
    connect(action_, &QPushButton::clicked, this, [this] { notice_.RunAction(); });
    statusBar.addPermanentWidget(this, 3);
    Update();
}

void PortNoticeBar::Update() {
    const QString text = QString::fromStdString(notice_.Text());
    text_->setText(text);
    text_->setToolTip(text);
    setVisible(!text.isEmpty());
}

}  // namespace tonarch
