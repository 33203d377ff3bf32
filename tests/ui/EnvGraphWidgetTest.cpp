// The envelope graph's widget offscreen on the virtual module: what reaches the window of its
// keys and mouse, and what it paints.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/ConnectedRootFixture.h"
#include "gallery/samplers/EnvGraphSampler.h"
#include "ui/style/Style.h"
#include "ui/widgets/EnvGraphWidget.h"

namespace tonarch {
namespace {

// Before each test, writes a fixed twelve-value shape into the module's volume envelope, so every
// graph starts from known stages.
class EnvGraphWidgetTest : public ConnectedRootTest {
protected:
    void SetUp() override {
        ConnectedRootTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // Each value of shape goes to the envelope number at the same index. The envelope numbers
        // are counted from the first attack rate.
        port->WithModule(0, [](emulator::VirtualModule& module) {
            const auto numbers = EnvelopeNumbers(LAYER_VENV_ATK1_RATE);
            const int shape[] = {30, 60, 90, 110, 100, 120, 100, 82, 64, 50, 18, 0};
            for (std::size_t i = 0; i < numbers.size(); ++i) {
                module.Model().Write(numbers[i], shape[i]);
            }
            return true;
        });
    }

    // A graph over the first count records of the volume envelope in a shown window.
    EnvGraphWidget* Show(HostedDialog& window, std::deque<Parameter>& records, std::size_t count) {
        // The records live in the caller's deque because push_back on a deque never moves existing
        // elements. A vector could reallocate and leave the pointers in bound dangling. The deque
        // must outlive the graph.
        std::vector<Parameter*> bound;
        const auto numbers = EnvelopeNumbers(LAYER_VENV_ATK1_RATE);
        for (std::size_t i = 0; i < count; ++i) {
            records.push_back(proteus->FindParameter(numbers[i]));
            // Each record is read from the module together with its range, so the graph knows each
            // stage's minimum and maximum.
            EXPECT_TRUE(proteus->ParameterRequestWithMinMax(records.back()));
            bound.push_back(&records.back());
        }
        // The window makes both the widget and its model. The model is bound to the first count
        // records before the graph is shown.
        auto* graph = window.Add<EnvGraphWidget, EnvGraphCtrl>(
            [&](EnvGraphCtrl& model) { model.Bind(nullptr, 0, bound); });
        graph->SetCaption(QStringLiteral("Volume Envelope"));
        graph->setGeometry(0, 0, 300, 140);
        window.resize(300, 140);
        window.show();
        // Processing events lets the window lay out and paint the graph before the test reads its
        // geometry or pixels.
        QApplication::processEvents();
        return graph;
    }
    // Returns whether the widget kept the event accepted, that is, whether the graph used the key
    // rather than ignoring it for its window.
    static bool Key(QWidget& widget, QEvent::Type type, int key,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(type, key, modifiers);
        QApplication::sendEvent(&widget, &event);
        return event.isAccepted();
    }
    // The envelope point is converted to floating-point widget coordinates, and its global
    // position is mapped from them.
    static void Mouse(QWidget& widget, QEvent::Type type, EnvPoint at, Qt::MouseButtons buttons) {
        const QPointF point(static_cast<qreal>(at.x), static_cast<qreal>(at.y));
        QMouseEvent event(type, point, widget.mapToGlobal(point), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    }
};

// Checks that only the keypad's plus and minus change the zoom, and that End sets the focused
// stage's rate on the module. Then it drags a corner and checks that Escape cancels the drag on
// key release, not on press, leaving only the End key's edit in history.
TEST_F(EnvGraphWidgetTest, TheKeypadZoomsAndEscapeCancelsADragWhenItComesUp) {
    HostedDialog window("Envelope", false, root.get(), nullptr);
    std::deque<Parameter> records;
    EnvGraphWidget* graph = Show(window, records, EnvGraphCtrl::kRecords);
    EnvGraphCtrl& model = graph->Graph();

    // Only the keypad's plus and minus zoom.
    Key(*graph, QEvent::KeyPress, Qt::Key_Plus);
    // Without the keypad modifier, plus leaves the zoom at 1.
    EXPECT_EQ(model.Zoom(), 1);
    EXPECT_TRUE(Key(*graph, QEvent::KeyPress, Qt::Key_Plus, Qt::KeypadModifier));
    EXPECT_EQ(model.Zoom(), 2);
    EXPECT_TRUE(Key(*graph, QEvent::KeyPress, Qt::Key_Minus, Qt::KeypadModifier));
    EXPECT_EQ(model.Zoom(), 1);

    // End sets the focused stage's rate, on the module too.
    EXPECT_TRUE(Key(*graph, QEvent::KeyPress, Qt::Key_End));
    // The focused stage is the first record, the attack rate. End raises it to 127 at once, and
    // the module follows after settling.
    EXPECT_EQ(records[0].value, 127);
    Settle();
    EXPECT_EQ(port->WithModule(0,
                               [](emulator::VirtualModule& module) {
                                   return module.Model().Read(LAYER_VENV_ATK1_RATE);
                               }),
              127);

    // The fourth point of the graph's line is pressed to start the drag. at() fails loudly if the
    // line has fewer points.
    const EnvPoint corner = model.GetPicture(false).line.at(3);
    Mouse(*graph, QEvent::MouseButtonPress, corner, Qt::LeftButton);
    ASSERT_TRUE(model.IsDragging());
    Mouse(*graph, QEvent::MouseMove, {corner.x + 30, corner.y + 20}, Qt::LeftButton);
    // Going down, Escape is the graph's while a drag is under way, so the window stays.
    EXPECT_TRUE(Key(*graph, QEvent::KeyPress, Qt::Key_Escape));
    EXPECT_TRUE(model.IsDragging());
    // The drag ends only when Escape comes back up.
    EXPECT_TRUE(Key(*graph, QEvent::KeyRelease, Qt::Key_Escape));
    EXPECT_FALSE(model.IsDragging());
    // Releasing the mouse after the cancel commits nothing. The history's single entry is the End
    // key's change to the attack rate.
    Mouse(*graph, QEvent::MouseButtonRelease, {corner.x + 30, corner.y + 20}, Qt::NoButton);
    const auto entries = root->History().UndoEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].number, LAYER_VENV_ATK1_RATE);
}

// Checks that the graph area is filled with the shadow colour when all kRecords records are bound,
// and left unfilled with only 11.
TEST_F(EnvGraphWidgetTest, TheGraphIsPaintedOnlyOverTwelveRecords) {
    const QColor shadow = SchemeColour(Style::Current().Colours().shadow);
    struct Case {
        std::size_t count;
        bool filled;
    };
    // SCOPED_TRACE tags any failure with the record count of that case.
    for (const Case& c : {Case{EnvGraphCtrl::kRecords, true}, Case{11, false}}) {
        SCOPED_TRACE(c.count);
        HostedDialog window("Envelope", false, root.get(), nullptr);
        std::deque<Parameter> records;
        EnvGraphWidget* graph = Show(window, records, c.count);
        const QImage picture = graph->grab().toImage();
        const ControlRect area = graph->Graph().GetLayout().graph;
        // A point of the graph's area away from the axes and the line.
        const QColor inside = picture.pixelColor(area.right - 3, area.top + 3);
        // rgb() compares the colours without their alpha.
        EXPECT_EQ(inside.rgb() == shadow.rgb(), c.filled);
    }
}

}  // namespace
}  // namespace tonarch
