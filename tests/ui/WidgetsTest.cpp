// The drawn controls offscreen against the virtual module: the mouse, the wheel, Tab, and a
// selector's caption fitted to its field, a status text fitted to its room.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <set>

#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/ConnectedRootFixture.h"
#include "controls/SystemParameters.h"
#include "gallery/samplers/ControlSampler.h"
#include "ui/dialogs/NameSelectionPopup.h"
#include "ui/style/Style.h"
#include "ui/widgets/ControlWidgets.h"
#include "ui/widgets/ElidedLabel.h"

namespace tonarch {
namespace {

class WidgetsTest : public ConnectedRootTest {
protected:
    // Sends a synthetic mouse event at a widget-local point, with the global point mapped from it
    // so either position a handler reads agrees. The changing button is always left. The buttons
    // argument is the held state: Press and Move pass LeftButton, and Release passes NoButton
    // because nothing is held after it. QApplication::sendEvent is synchronous, so the widget has
    // handled the event when this returns.
    static void Mouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    }
};

// A selector's caption too long for its field keeps its label and its ROM and loses the middle
// of the name; one that fits is left as it is.
TEST(SelectCaptionTest, ALongNameLosesItsMiddleNeverItsLabelOrRom) {
    // One metrics object both fits the caption and measures the result, so the width check
    // compares like with like.
    const QFontMetrics metrics(QApplication::font());
    struct Case {
        const char* caption;
        const char* label;
        bool showsRom;
        const char* keptStart;
        const char* keptEnd;
    };
    for (const Case& c : {
             Case{"Instrument: Bas:Pick Bas 209 Longer Name (Audity)", "Instrument", true,
                  "Instrument: Bas", " (Audity)"},
             Case{"Riff: Shuffle Groov 28 And Then Some (World Exp.)", "Riff", true, "Riff: Sh",
                  "(World Exp.)"},
             // Without the ROM shown, brackets are part of the name.
             Case{"Pad:Warm Analog (Sweep) Very Long Name Here", "", false, "Pad:", "Here"},
         }) {
        SCOPED_TRACE(c.caption);
        const QString caption = QString::fromUtf8(c.caption);
        // Two thirds of the caption's own width forces elision in every case. For example, a 300
        // px caption gets 200 px.
        const int width = metrics.horizontalAdvance(caption) * 2 / 3;
        const QString fitted =
            FitSelectCaption(metrics, caption, QString::fromUtf8(c.label), c.showsRom, width);
        EXPECT_LE(metrics.horizontalAdvance(fitted), width);
        EXPECT_TRUE(fitted.startsWith(QString::fromUtf8(c.keptStart))) << fitted.toStdString();
        EXPECT_TRUE(fitted.endsWith(QString::fromUtf8(c.keptEnd))) << fitted.toStdString();
        // U+2026 is the horizontal ellipsis, left where the middle was cut.
        EXPECT_TRUE(fitted.contains(QChar(0x2026))) << fitted.toStdString();
        // Given exactly its own width, a caption counts as fitting and comes back unchanged.
        EXPECT_EQ(FitSelectCaption(metrics, caption, QString::fromUtf8(c.label), c.showsRom,
                                   metrics.horizontalAdvance(caption)),
                  caption);
    }
}

// A status text longer than its room loses its middle and shows whole in its tooltip; it never
// asks its window for more width. One that fits stays as it is, without a tooltip.
TEST(ElidedLabelTest, ALongTextLosesItsMiddleAndNeverWidensTheWindow) {
    struct Case {
        const char* text;
        int width;
        bool elided;
    };
    const QString longText =
        QStringLiteral("Reading preset 212 of 1024 from the module (Composer ROM, user bank)");
    // The label sits in a shown window so that resizing and font metrics act as they do on screen.
    QWidget window;
    auto* label = new ElidedLabel(&window);
    window.show();
    for (const Case& c :
         {Case{"Reading preset 212 of 1024 from the module (Composer ROM, user bank)", 120, true},
          Case{"Done", 120, false}}) {
        SCOPED_TRACE(c.text);
        // The label is sized before the text is set, so SetFullText elides to 120 px. The last
        // step shows a resize after SetFullText re-elides as well.
        label->resize(c.width, 20);
        label->SetFullText(QString::fromUtf8(c.text));
        EXPECT_EQ(label->FullText(), QString::fromUtf8(c.text));
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), c.width);
        // A zero minimum width hint means the label never asks its layout for room, so a long
        // status cannot widen the window.
        EXPECT_EQ(label->minimumSizeHint().width(), 0);
        if (c.elided) {
            EXPECT_TRUE(label->text().startsWith(QStringLiteral("Read")))
                << label->text().toStdString();
            EXPECT_TRUE(label->text().endsWith(QStringLiteral("bank)")))
                << label->text().toStdString();
            EXPECT_EQ(label->toolTip(), QString::fromUtf8(c.text));
        } else {
            EXPECT_EQ(label->text(), QString::fromUtf8(c.text));
            EXPECT_TRUE(label->toolTip().isEmpty());
        }
    }
    // Given more room, the whole text comes back.
    label->SetFullText(longText);
    // Still at 120 px, the label holds the elided text. Widening it to the text's width plus 10 px
    // of slack must restore the whole text from the resize alone.
    label->resize(label->fontMetrics().horizontalAdvance(longText) + 10, 20);
    EXPECT_EQ(label->text(), longText);
}

TEST_F(WidgetsTest, ASliderDraggedByTheMouseLeavesItsValueOnTheModule) {
    HostedDialog window("Slider", false, root.get(), nullptr);
    // The module must answer the request so that before holds its real value.
    Parameter record = proteus->FindParameter(LAYER_FILT_FREQ);
    ASSERT_TRUE(proteus->ParameterRequestWithMinMax(record));
    const std::int32_t before = record.value;
    // The model binds to the local record, and the test later reads record.value, so changes made
    // through the slider show up in this record.
    auto* slider = window.Add<TrackerWidget, TrackerCtrl>([&](TrackerCtrl& model) {
        model.BindOne(nullptr, 0, record);
        // With undo grouping, the whole drag leaves one undo entry, named after the parameter.
        model.Setup(0, {.undoGrouping = true});
    });
    // At 300 px there is room for a 60 px drag. processEvents lets the show and layout finish
    // before the thumb's layout is read.
    slider->setGeometry(0, 0, 300, slider->sizeHint().height());
    window.resize(300, 60);
    window.show();
    QApplication::processEvents();

    const TrackerCtrl::Layout& layout = slider->Tracker().GetLayout();
    // The grab point is the centre of the thumb's rectangle. For example, left 10 and right 30
    // give x 20.
    const QPoint grab((layout.thumb.left + layout.thumb.right) / 2,
                      (layout.thumb.top + layout.thumb.bottom) / 2);
    Mouse(*slider, QEvent::MouseButtonPress, grab, Qt::LeftButton);
    // Fifteen moves of 4 px, as a real drag would send, then a release at the final 60 px offset.
    for (int dx = 4; dx <= 60; dx += 4) {
        Mouse(*slider, QEvent::MouseMove, grab + QPoint(dx, 0), Qt::LeftButton);
    }
    Mouse(*slider, QEvent::MouseButtonRelease, grab + QPoint(60, 0), Qt::NoButton);
    EXPECT_GT(record.value, before);
    // Stored reads the virtual module's value, so this shows the drag reached the module and not
    // only the local record.
    EXPECT_EQ(Stored(LAYER_FILT_FREQ), record.value);
    EXPECT_EQ(root->History().UndoDescription(), "LAYER_FILT_FREQ");

    // A wheel notch is one step.
    const std::int32_t dragged = record.value;
    // An angle delta of (0, -120) is one standard downward notch, in Qt's eighths of a degree,
    // with no pixel delta. It must lower the value by exactly one step.
    QWheelEvent wheel(QPointF(grab), slider->mapToGlobal(QPointF(grab)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(slider, &wheel);
    EXPECT_EQ(record.value, dragged - 1);
    EXPECT_EQ(Stored(LAYER_FILT_FREQ), dragged - 1);
}

TEST_F(WidgetsTest, TabReachesEveryEnabledControlOfTheSampler) {
    ControlSampler sampler(*root);
    sampler.show();
    // Without an active window, focusWidget would be null and Tab would go nowhere.
    QApplication::setActiveWindow(&sampler);
    QApplication::processEvents();

    std::set<QWidget*> expected;
    for (ControlWidget* widget : sampler.Widgets()) {
        // Only enabled controls that accept focus are expected to be reached by Tab.
        if (widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus) {
            expected.insert(widget);
        }
    }
    // At least 20 expected controls keeps the test from passing on a near-empty sampler.
    ASSERT_GE(expected.size(), 20u);
    std::set<QWidget*> reached;
    // Three times as many presses as expected controls leaves room for focus stops that are not
    // controls. Sets absorb the repeats once the order wraps around.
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
        // Tab goes to whatever holds focus now, as a keyboard's press would.
        QApplication::sendEvent(QApplication::focusWidget(), &tab);
    }
    for (QWidget* widget : expected) {
        // The accessible name in the failure message identifies which control Tab skipped.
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
        // 130 is passed as shown. The description checked below is expected to be tooltip text,
        // not the caption.
        model.Register(130);
    });
    // The ampersand marks the mnemonic letter, and the accessible name drops it: "&Audition"
    // becomes "Audition".
    button->SetCaption(QStringLiteral("&Audition"));
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Audition"));
    EXPECT_EQ(button->accessibleDescription(), QStringLiteral("Cancels the dialog"));

    // Space presses and clicks.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
    QApplication::sendEvent(button, &release);
    // A press and release of Space must count as one click, leaving the bound record at 1.
    EXPECT_EQ(record.value, 1);
}

// Alt and a caption's underlined letter act as on any desktop dialog: a switch is clicked, a
// label leads to the control after it, a letter two controls share only moves the focus, and a
// menu bar keeps its own letters.
TEST_F(WidgetsTest, AltAndTheUnderlinedLetterActOnTheControl) {
    // A real main window with a menu bar lets Alt letters compete with a menu, as they would on a
    // desktop.
    QMainWindow main;
    auto* window = new HostedDialog("Mnemonics", false, root.get(), &main);
    main.setCentralWidget(window);
    main.menuBar()->addMenu(QStringLiteral("&Edit"));
    auto* layout = new QVBoxLayout(window);
    Parameter bypass = proteus->FindParameter(MASTER_FX_BYPASS);
    ASSERT_TRUE(proteus->ParameterRequestWithMinMax(bypass));
    const std::int32_t before = bypass.value;
    // Each switch is added to the layout in creation order. That order matters because a label
    // leads to the control added after it.
    const auto addSwitch = [&](const char* caption, Parameter& record) {
        auto* view = window->Add<ButtonWidget, SwitchCtrl>(
            [&](SwitchCtrl& model) { model.BindOne(&proteus->MasterDependencies(), 0, record); });
        view->SetCaption(QString::fromLatin1(caption));
        layout->addWidget(view);
        return view;
    };
    ButtonWidget* bypassSwitch = addSwitch("FX &Bypass", bypass);
    // The "&Level" label goes in right before the slider, so Alt+L is expected to focus the
    // slider.
    layout->addWidget(window->AddLabel(QStringLiteral("&Level")));
    Parameter level = proteus->FindParameter(LAYER_FILT_FREQ);
    ASSERT_TRUE(proteus->ParameterRequestWithMinMax(level));
    auto* slider = window->Add<TrackerWidget, TrackerCtrl>(
        [&](TrackerCtrl& model) { model.BindOne(nullptr, 0, level); });
    layout->addWidget(slider);
    Parameter first = SystemParameter(AUDITION_BUTTON);
    // Two separate copies of the same system parameter let each shared-letter switch be checked on
    // its own.
    Parameter second = SystemParameter(AUDITION_BUTTON);
    ButtonWidget* mute = addSwitch("&Mute", first);
    ButtonWidget* more = addSwitch("&More", second);
    // "&Edit Preset" shares E with the menu's "&Edit" and is bound to bypass, so a wrong click
    // would flip the stored bypass back and fail the final check.
    ButtonWidget* edit = addSwitch("&Edit Preset", bypass);
    main.show();
    main.activateWindow();
    QApplication::setActiveWindow(&main);
    QApplication::processEvents();

    QTest::keyClick(&main, Qt::Key_B, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), bypassSwitch);
    // Alt+B both focuses and toggles. From 0 the stored value becomes 1, and from anything else it
    // becomes 0.
    EXPECT_EQ(Stored(MASTER_FX_BYPASS), before == 0 ? 1 : 0);

    QTest::keyClick(&main, Qt::Key_L, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), slider);

    std::set<QWidget*> focused;
    // Two Alt+M presses must alternate focus between the two M switches. Both records staying 0
    // shows neither was clicked.
    for (int press = 0; press < 2; ++press) {
        QTest::keyClick(&main, Qt::Key_M, Qt::AltModifier);
        focused.insert(QApplication::focusWidget());
    }
    EXPECT_EQ(focused, (std::set<QWidget*>{mute, more}));
    EXPECT_EQ(first.value, 0);
    EXPECT_EQ(second.value, 0);

    // The Edit menu's letter: the switch is neither clicked nor focused, and draws no underline.
    EXPECT_EQ(bypassSwitch->MnemonicDrawing(), Qt::TextShowMnemonic);
    EXPECT_EQ(edit->MnemonicDrawing(), Qt::TextHideMnemonic);
    QTest::keyClick(&main, Qt::Key_Escape);
    // Alt+E opens the Edit menu. The Escape sent to the focused widget then closes it, after which
    // the Edit Preset switch must hold neither focus nor a new click.
    QTest::keyClick(&main, Qt::Key_E, Qt::AltModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_NE(QApplication::focusWidget(), edit);
    EXPECT_EQ(Stored(MASTER_FX_BYPASS), before == 0 ? 1 : 0);
}

}  // namespace
}  // namespace tonarch
