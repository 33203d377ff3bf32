// Under a real X server (xvfb-run): a dialog closed while an operation waits for the module must
// not leave its picture over the window behind it. The offscreen platform cannot show this: it
// has no screen where an uncovered area keeps a closed window's pixels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QMainWindow>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <memory>
#include <string>

#include "ui/mainpanel/WindowsDuringWaits.h"

namespace tonarch {
namespace {

class X11Environment : public ::testing::Environment {
public:
    void SetUp() override {
        qputenv("QT_QPA_PLATFORM", "xcb");
        static int argc = 1;
        static char name[] = "x11_tests";
        static char* argv[] = {name, nullptr};
        application_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { application_.reset(); }

private:
    std::unique_ptr<QApplication> application_;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new X11Environment);

// A widget that fills itself with one colour and paints every pixel (opaque, as the main
// panel is).
std::unique_ptr<QWidget> Filled(const QColor& colour, QWidget* parent = nullptr) {
    auto widget = std::make_unique<QWidget>(parent);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
    return widget;
}

// Runs the event loop until the window system has shown window (a condition, not a time): each
// round waits for the next event, and a ticking timer bounds the rounds when none comes.
bool ShownOnScreen(QWidget& window) {
    window.show();
    QTimer tick;
    tick.start(10);
    for (int round = 0; round < 1000 && !window.windowHandle()->isExposed(); ++round) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    QApplication::processEvents();
    return window.windowHandle()->isExposed();
}

// The colour on the screen at the centre of rect, as "#rrggbb" (the X server's answer, which
// comes after every request sent before it).
std::string ScreenColourAt(const QRect& rect) {
    const QPixmap shot =
        QGuiApplication::primaryScreen()->grabWindow(0, rect.center().x(), rect.center().y(), 1, 1);
    return shot.toImage().pixelColor(0, 0).name().toStdString();
}

TEST(WindowsDuringWaits, AWindowUncoveredDuringAWaitShowsItsOwnPicture) {
    QMainWindow window;
    window.setGeometry(0, 0, 400, 300);
    window.setCentralWidget(Filled(Qt::red).release());
    ASSERT_TRUE(ShownOnScreen(window));

    const std::unique_ptr<QWidget> dialog = Filled(Qt::green);
    dialog->setWindowFlags(Qt::Dialog);
    dialog->setGeometry(100, 100, 200, 100);
    ASSERT_TRUE(ShownOnScreen(*dialog));
    const QRect covered = dialog->frameGeometry();
    ASSERT_EQ(ScreenColourAt(covered), "#00ff00");

    // The operation goes on without returning to the event loop: only the wait rounds draw.
    dialog->hide();
    RefreshVisibleWindows();
    EXPECT_EQ(ScreenColourAt(covered), "#ff0000") << "the closed dialog is still seen";
}

}  // namespace
}  // namespace tonarch
