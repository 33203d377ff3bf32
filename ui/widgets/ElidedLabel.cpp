/*
 * Keeps the shown text fitted to the label's current width: SetFullText stores the whole text,
 * each resize elides it again in the middle, and the tooltip carries the whole text only while it
 * is shortened.
 */
#include "ui/widgets/ElidedLabel.h"

#include <QResizeEvent>

namespace tonarch {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setTextFormat(Qt::PlainText);
}

void ElidedLabel::SetFullText(const QString& text) {
    full_ = text;
    Fit();
}

QSize ElidedLabel::minimumSizeHint() const {
    // Zero width lets the row squeeze the label as far as it likes; only the height is kept.
    return {0, QLabel::minimumSizeHint().height()};
}

QSize ElidedLabel::sizeHint() const {
    return {fontMetrics().horizontalAdvance(full_) + 2 * margin(), QLabel::sizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Fit();
}

void ElidedLabel::Fit() {
    const QString shown =
        fontMetrics().elidedText(full_, Qt::ElideMiddle, std::max(0, contentsRect().width()));
    setText(shown);
    setToolTip(shown == full_ ? QString() : full_);
}

}  // namespace tonarch
