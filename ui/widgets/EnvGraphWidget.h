#pragma once

#include <QPixmap>

#include "controls/graphs/EnvGraphCtrl.h"
#include "ui/widgets/ControlWidget.h"

namespace tonarch {

// The envelope graph, drawn off-screen at the screen's pixel ratio and then copied to the
// window: the caption and the "-" and "+" boxes on the title line, the graph below on the
// shadow colour with its axes, the line through the six corners and a square on each. The
// mouse drags corners and the keys edit the focused stage, all through the control.
class EnvGraphWidget : public ControlWidget {
public:
    EnvGraphWidget(EnvGraphCtrl& model, QWidget* parent);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    EnvGraphCtrl& Graph() const { return graph_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    void Draw(QPainter& painter) const;
    void DrawBox(QPainter& painter, const ControlRect& box, const QString& sign, bool active) const;
    void DrawGraph(QPainter& painter, const EnvGraphCtrl::Picture& picture) const;

    EnvGraphCtrl& graph_;
    FontMeasure measure_{*this};
};

// The key of a key event as the graph reads it: the keypad's plus and minus apart from the
// others.
ControlKeyCode EnvGraphKey(int qtKey, Qt::KeyboardModifiers modifiers);

}  // namespace tonarch
