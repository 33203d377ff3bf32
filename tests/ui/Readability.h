#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "ui/style/Style.h"
#include "ui/widgets/ControlWidget.h"

namespace tonarch {

// A text of a window that reads worse than it must on the picture behind it.
struct ReadabilityFault {
    std::string widget;
    double contrast = 0;
    double needed = 0;
};

// The background picture lying under rect of the window, as PaintBackground lays it.
inline QImage PictureUnder(const QRect& rect) {
    const QPixmap& picture = Style::Current().Picture(1.0);
    QImage image(rect.size(), QImage::Format_RGB32);
    image.fill(Style::Current().Backdrop());
    QPainter painter(&image);
    painter.drawPixmap(QPointF(0, 0), picture, QRectF(rect));
    return image;
}

// The contrast of text against the worst pixel of the picture under rect: the one whose
// luminance lies nearest the text's.
inline double WorstContrast(const QColor& text, const QRect& rect) {
    const QImage behind = PictureUnder(rect);
    const double textLuminance = RelativeLuminance(text);
    double worst = 21;
    for (int y = 0; y < behind.height(); ++y) {
        for (int x = 0; x < behind.width(); ++x) {
            worst = std::min(
                worst, ContrastRatio(textLuminance, RelativeLuminance(behind.pixelColor(x, y))));
        }
    }
    return worst;
}

// Every visible text of window standing on the picture: labels in their palette's text colour,
// the program's controls in theirs (the disabled colour when they cannot be used). A disabled
// text must reach kDisabledTextContrast, any other kTextContrast.
inline std::vector<ReadabilityFault> ReadabilityFaults(QWidget& window) {
    std::vector<ReadabilityFault> faults;
    const auto check = [&](QWidget& widget, const QColor& text, bool enabled) {
        const QRect rect(widget.mapTo(&window, QPoint(0, 0)), widget.size());
        const double needed = enabled ? kTextContrast : kDisabledTextContrast;
        const double contrast = WorstContrast(text, rect);
        if (contrast < needed) {
            const QString name =
                widget.objectName().isEmpty() ? widget.accessibleName() : widget.objectName();
            faults.push_back(
                {.widget = std::string(widget.metaObject()->className()) + " " + name.toStdString(),
                 .contrast = contrast,
                 .needed = needed});
        }
    };
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window) || widget->size().isEmpty()) {
            continue;
        }
        if (auto* control = dynamic_cast<ControlWidget*>(widget)) {
            const QColor text = control->TextColour();
            check(*control, text, text != Style::Current().DisabledText());
        } else if (auto* label = qobject_cast<QLabel*>(widget);
                   label != nullptr && !label->text().isEmpty()) {
            const QPalette::ColorGroup group =
                label->isEnabled() ? QPalette::Active : QPalette::Disabled;
            check(*label, label->palette().color(group, QPalette::WindowText), label->isEnabled());
        }
    }
    return faults;
}

}  // namespace tonarch
