#pragma once

#include <QLabel>

namespace tonarch {

// A one-line text that takes the room its row leaves it: a text too long for it loses its
// middle (the beginning says what goes on, the end often a count or a name) and shows whole in
// its tooltip. It never widens its window.
class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(QWidget* parent);

    void SetFullText(const QString& text);
    const QString& FullText() const { return full_; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Fit();

    QString full_;
};

}  // namespace tonarch
