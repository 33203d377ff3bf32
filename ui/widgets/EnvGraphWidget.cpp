#include "ui/widgets/EnvGraphWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "ui/style/QtConversions.h"
#include "ui/style/Style.h"
#include "ui/widgets/ControlWidgets.h"

namespace tonarch {

namespace {

// The graph's height below the title line at its natural size.
constexpr int kGraphHeight = 132;
// The widest stage text: a name and a rate and level of three digits each.
constexpr int kCaptionInset = 3;
constexpr const char* kWidestStageText = "Dcy 2 (127,-100)";

QPointF Centre(const EnvPoint& point) {
    // The middle of the pixel, so that a line of one pixel covers it exactly.
    return {static_cast<qreal>(point.x) + 0.5, static_cast<qreal>(point.y) + 0.5};
}

}  // namespace

ControlKeyCode EnvGraphKey(int qtKey, Qt::KeyboardModifiers modifiers) {
    const bool keypad = (modifiers & Qt::KeypadModifier) != 0;
    if (keypad && qtKey == Qt::Key_Plus) {
        return ControlKeyCode::kKeypadPlus;
    }
    if (keypad && qtKey == Qt::Key_Minus) {
        return ControlKeyCode::kKeypadMinus;
    }
    return KeyCode(qtKey);
}

EnvGraphWidget::EnvGraphWidget(EnvGraphCtrl& model, QWidget* parent)
    : ControlWidget(model, parent), graph_(model) {
    // The arrow keys are the graph's own.
    setFocusPolicy(Qt::StrongFocus);
    UpdateAccessibility();
}

QSize EnvGraphWidget::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    const int letter = metrics.horizontalAdvance(QLatin1Char('X'));
    const int title = metrics.horizontalAdvance(Caption()) +
                      metrics.horizontalAdvance(QLatin1String(kWidestStageText)) + 16;
    const int boxes = 2 * letter + 12 + 4;
    return {std::max(280, title + boxes + kCaptionInset + 4), metrics.height() + 2 + kGraphHeight};
}

QSize EnvGraphWidget::minimumSizeHint() const {
    return {120, fontMetrics().height() + 40};
}

void EnvGraphWidget::resizeEvent(QResizeEvent* event) {
    graph_.SetGeometry(width(), height(), measure_);
    ControlWidget::resizeEvent(event);
}

void EnvGraphWidget::paintEvent(QPaintEvent*) {
    // Drawn whole into a picture of the screen's pixels first: no flicker while a corner moves.
    const qreal ratio = devicePixelRatioF();
    QPixmap offscreen(size() * ratio);
    offscreen.setDevicePixelRatio(ratio);
    {
        QPainter painter(&offscreen);
        Draw(painter);
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, offscreen);
}

void EnvGraphWidget::Draw(QPainter& painter) const {
    const ColourScheme& colours = Style::Current().Colours();
    PaintBackground(painter);
    const EnvGraphLayout& layout = graph_.GetLayout();
    const bool usable = Usable();
    const QColor text = TextColour();
    const QRect title = ToQt(layout.title);
    // The caption keeps clear of the focus frame at the control's edge.
    const QRect captionRect = title.adjusted(kCaptionInset, 0, 0, 0);

    // The stage under the keys (or the pointer) ends at the title's right; the caption gives
    // way to it.
    QString stage;
    if (ShowsFocus()) {
        stage = QString::fromStdString(graph_.StageText());
    }
    const QFontMetrics metrics = fontMetrics();
    const int stageWidth = stage.isEmpty() ? 0 : metrics.horizontalAdvance(stage) + 8;
    const QString caption =
        metrics.elidedText(Caption(), Qt::ElideRight, std::max(0, captionRect.width() - stageWidth),
                           MnemonicDrawing());
    painter.setPen(text);
    painter.drawText(
        captionRect,
        static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextSingleLine | MnemonicDrawing(),
        caption);

    DrawBox(painter, layout.minus, QStringLiteral("-"), usable && graph_.CanZoomOut());
    DrawBox(painter, layout.plus, QStringLiteral("+"), usable && graph_.CanZoomIn());

    const EnvGraphCtrl::Picture picture = graph_.GetPicture(ShowsFocus());
    if (picture.shown) {
        DrawGraph(painter, picture);
    }
    if (!stage.isEmpty()) {
        painter.setPen(text);
        painter.drawText(title, Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine, stage);
    }
    if (ShowsFocus()) {
        DrawFocusFrame(painter, rect().adjusted(-1, -1, 1, 1), SchemeColour(colours.focus));
    }
}

void EnvGraphWidget::DrawBox(QPainter& painter, const ControlRect& box, const QString& sign,
                             bool active) const {
    if (box.Width() <= 0 || box.Height() <= 0) {
        return;
    }
    const ColourScheme& colours = Style::Current().Colours();
    const QRect outer = ToQt(box);
    DrawFrame(painter, outer, SchemeColour(colours.highlight), SchemeColour(colours.shadow));
    const QRect inner = outer.adjusted(2, 2, -2, -2);
    if (inner.isValid()) {
        painter.fillRect(inner, Style::Current().Backdrop());
    }
    painter.setPen(active ? SchemeColour(colours.foreground) : Style::Current().DisabledText());
    painter.drawText(outer, Qt::AlignCenter | Qt::TextSingleLine, sign);
}

void EnvGraphWidget::DrawGraph(QPainter& painter, const EnvGraphCtrl::Picture& picture) const {
    const ColourScheme& colours = Style::Current().Colours();
    const QColor foreground = SchemeColour(colours.foreground);
    const QRect graph = ToQt(picture.graph);
    painter.fillRect(graph, SchemeColour(colours.shadow));
    DrawFrame(painter, graph, Qt::black, Qt::black);
    painter.save();
    painter.setClipRect(graph.adjusted(1, 1, -1, -1));

    // The axes: level over its range at time 0, time at level 0 over the longest envelope.
    const auto from = [](std::int64_t a, std::int64_t b) {
        return static_cast<int>(std::min(a, b));
    };
    const auto span = [](std::int64_t a, std::int64_t b) {
        return static_cast<int>(std::max(a, b) - std::min(a, b)) + 1;
    };
    const int axisX = static_cast<int>(picture.levelAxisFrom.x);
    painter.fillRect(QRect(axisX, from(picture.levelAxisFrom.y, picture.levelAxisTo.y), 1,
                           span(picture.levelAxisFrom.y, picture.levelAxisTo.y)),
                     foreground);
    const int axisY = static_cast<int>(picture.timeAxisFrom.y);
    // The time axis may reach far beyond the graph when zoomed: only the visible part.
    const int axisRight =
        static_cast<int>(std::min<std::int64_t>(picture.timeAxisTo.x, graph.right() + 1));
    painter.fillRect(QRect(axisX, axisY, std::max(0, axisRight - axisX + 1), 1), foreground);

    // The envelope, with its area faintly filled down to level 0 so that the shape reads at a
    // glance.
    QPainterPath line;
    line.moveTo(Centre(picture.line.front()));
    for (std::size_t i = 1; i < picture.line.size(); ++i) {
        line.lineTo(Centre(picture.line[i]));
    }
    QPainterPath area = line;
    area.lineTo(Centre({picture.line.back().x, picture.timeAxisFrom.y}));
    area.closeSubpath();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QColor fill = foreground;
    fill.setAlpha(40);
    painter.fillPath(area, fill);
    painter.setPen(QPen(foreground, 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(line);
    painter.setRenderHint(QPainter::Antialiasing, false);

    // Hollow squares on the corners, the highlighted one white and drawn last, on top.
    for (std::size_t i = 0; i < picture.corners.size(); ++i) {
        if (static_cast<int>(i) != picture.highlighted) {
            const QRect square = ToQt(picture.corners[i]);
            DrawFrame(painter, square, foreground, foreground);
        }
    }
    if (picture.highlighted >= 0 &&
        static_cast<std::size_t>(picture.highlighted) < picture.corners.size()) {
        const QRect square = ToQt(picture.corners[static_cast<std::size_t>(picture.highlighted)]);
        DrawFrame(painter, square, Qt::white, Qt::white);
    }
    painter.restore();
}

void EnvGraphWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        ControlWidget::mousePressEvent(event);
        return;
    }
    if (Usable()) {
        setFocus(Qt::MouseFocusReason);
    }
    const QPoint at = event->position().toPoint();
    graph_.MousePress(at.x(), at.y());
}

void EnvGraphWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    graph_.MouseMove(at.x(), at.y());
}

void EnvGraphWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        ControlWidget::mouseReleaseEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    graph_.MouseRelease(at.x(), at.y());
}

void EnvGraphWidget::keyPressEvent(QKeyEvent* event) {
    const ControlKeyCode key = EnvGraphKey(event->key(), event->modifiers());
    // Escape cancels a drag when it comes up; going down it must not close the window.
    if (key == ControlKeyCode::kEscape && graph_.IsDragging()) {
        event->accept();
        return;
    }
    if (isEnabled() && graph_.KeyPress(key, Modifiers(event->modifiers()))) {
        event->accept();
        return;
    }
    ControlWidget::keyPressEvent(event);
}

void EnvGraphWidget::keyReleaseEvent(QKeyEvent* event) {
    if (!event->isAutoRepeat() &&
        graph_.KeyRelease(EnvGraphKey(event->key(), event->modifiers()))) {
        event->accept();
        return;
    }
    ControlWidget::keyReleaseEvent(event);
}

void EnvGraphWidget::focusOutEvent(QFocusEvent* event) {
    // Whatever took the focus took the mouse too: the drag ends without an edit.
    graph_.CaptureLost();
    ControlWidget::focusOutEvent(event);
}

bool EnvGraphWidget::event(QEvent* event) {
    if (event->type() == QEvent::UngrabMouse) {
        graph_.CaptureLost();
    }
    return ControlWidget::event(event);
}

}  // namespace tonarch
