// The drawn controls offscreen against the virtual module: the mouse, the wheel, Tab.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <set>

#include "catalogue/ParameterNumbers.h"
#include "controls/ConnectedRootFixture.h"
#include "controls/SystemParameters.h"
#include "gallery/ControlSampler.h"
#include "ui/ControlWidgets.h"
#include "ui/Style.h"

namespace tonarch {
namespace {

class WidgetsTest : public ConnectedRootTest {
protected:
    static void Mouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    }
};

TEST_F(WidgetsTest, ASliderDraggedByTheMouseLeavesItsValueOnTheModule) {
    HostedDialog window("Slider", false, root.get(), nullptr);
    Parameter record = proteus->FindParameter(LAYER_FILT_FREQ);
    ASSERT_TRUE(proteus->ParameterRequestWithMinMax(record));
    const std::int32_t before = record.value;
    auto* slider = window.Add<TrackerWidget, TrackerCtrl>([&](TrackerCtrl& model) {
        model.BindOne(nullptr, 0, record);
        model.Setup(0, {.undoGrouping = true});
    });
    slider->setGeometry(0, 0, 300, slider->sizeHint().height());
    window.resize(300, 60);
    window.show();
    QApplication::processEvents();

    const TrackerCtrl::Layout& layout = slider->Tracker().GetLayout();
    const QPoint grab((layout.thumb.left + layout.thumb.right) / 2,
                      (layout.thumb.top + layout.thumb.bottom) / 2);
    Mouse(*slider, QEvent::MouseButtonPress, grab, Qt::LeftButton);
    for (int dx = 4; dx <= 60; dx += 4) {
        Mouse(*slider, QEvent::MouseMove, grab + QPoint(dx, 0), Qt::LeftButton);
    }
    Mouse(*slider, QEvent::MouseButtonRelease, grab + QPoint(60, 0), Qt::NoButton);
    EXPECT_GT(record.value, before);
    EXPECT_EQ(Stored(LAYER_FILT_FREQ), record.value);
    EXPECT_EQ(root->History().UndoDescription(), "LAYER_FILT_FREQ");

    // A wheel notch is one step.
    const std::int32_t dragged = record.value;
    QWheelEvent wheel(QPointF(grab), slider->mapToGlobal(QPointF(grab)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(slider, &wheel);
    EXPECT_EQ(record.value, dragged - 1);
    EXPECT_EQ(Stored(LAYER_FILT_FREQ), dragged - 1);
}

TEST_F(WidgetsTest, TabReachesEveryEnabledControlOfTheSampler) {
    ControlSampler sampler(*root);
    sampler.show();
    QApplication::setActiveWindow(&sampler);
    QApplication::processEvents();

    std::set<QWidget*> expected;
    for (ControlWidget* widget : sampler.Widgets()) {
        if (widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus) {
            expected.insert(widget);
        }
    }
    ASSERT_GE(expected.size(), 20u);
    std::set<QWidget*> reached;
    for (std::size_t step = 0; step < 3 * expected.size(); ++step) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        // A field's focus is in its editor: the control is the editor's parent.
        while (focused != nullptr && dynamic_cast<ControlWidget*>(focused) == nullptr) {
            focused = focused->parentWidget();
        }
        if (focused != nullptr) {
            reached.insert(focused);
        }
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &tab);
    }
    for (QWidget* widget : expected) {
        EXPECT_EQ(reached.count(widget), 1u) << widget->accessibleName().toStdString();
    }
    // Disabled ones are never reached.
    for (ControlWidget* widget : sampler.Widgets()) {
        if (!widget->isEnabled()) {
            EXPECT_EQ(reached.count(widget), 0u);
        }
    }
}

TEST_F(WidgetsTest, AccessibleNamesAreCaptionsWithoutMnemonicsAndDescriptionsTooltips) {
    HostedDialog window("Names", false, root.get(), nullptr);
    Parameter record = SystemParameter(AUDITION_BUTTON);
    auto* button = window.Add<ButtonWidget, ButtonCtrl>([&](ButtonCtrl& model) {
        model.BindOne(nullptr, 0, record);
        model.Register(130);
    });
    button->SetCaption(QStringLiteral("&Audition"));
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Audition"));
    EXPECT_EQ(button->accessibleDescription(), QStringLiteral("Cancels the dialog"));

    // Space presses and clicks.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
    QApplication::sendEvent(button, &release);
    EXPECT_EQ(record.value, 1);
}

}  // namespace
}  // namespace tonarch
