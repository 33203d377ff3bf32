// The value picker's drawn menu offscreen against the virtual module: the filter types in
// columns that fit on the screen, the keys across rows and columns, a click, and the Glide
// Curve pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <functional>
#include <set>

#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/ConnectedRootFixture.h"
#include "ui/widgets/ControlHost.h"
#include "ui/widgets/ControlWidgets.h"
#include "ui/widgets/MenuPictureDrawing.h"
#include "ui/widgets/MenuPopup.h"

namespace tonarch {
namespace {

// Each test gets a dialog holding one MenuWidget bound to the layer filter type, with its names
// taken from the module's list; the dialog is shown and has processed its events before the test
// starts.
class MenuPopupTest : public ConnectedRootTest {
protected:
    void SetUp() override {
        ConnectedRootTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        window = std::make_unique<HostedDialog>("Menus", false, root.get(), nullptr);
        filterType = proteus->FindParameter(LAYER_FILT_TYPE);
        // The minimum and maximum are fetched before binding, so the menu's items cover the
        // module's whole range.
        ASSERT_TRUE(proteus->ParameterRequestWithMinMax(filterType));
        filter = window->Add<MenuWidget, MenuCtrl>([this](MenuCtrl& model) {
            model.BindOne(nullptr, 0, filterType);
            model.Setup(MenuCtrl::kPlain, &proteus->ValueNames(ValueNameList::FILTER_NAME), 0);
        });
        // A fixed width of 200 with the height from sizeHint gives the widget a known place in the
        // 400 by 100 dialog.
        filter->setGeometry(10, 10, 200, filter->sizeHint().height());
        window->resize(400, 100);
        window->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        window.reset();
        ConnectedRootTest::TearDown();
    }
    // The model is the MenuCtrl that Add built for this widget.
    MenuCtrl& FilterMenu() { return static_cast<MenuCtrl&>(filter->Model()); }

    // Opens the widget's menu and, once it is on the screen, acts on it.
    void WithOpenMenu(MenuWidget& widget, const std::function<void(MenuPopup&)>& action) {
        // OpenMenu does not return until the menu closes, so the zero-delay timer set before it
        // fires while the menu is open, runs the action and then closes the menu if the action
        // left it open.
        bool opened = false;
        QTimer::singleShot(0, window.get(), [&] {
            auto* popup = dynamic_cast<MenuPopup*>(QApplication::activePopupWidget());
            // A failed ASSERT only leaves the lambda; opened then stays false, and the EXPECT
            // below reports it.
            ASSERT_NE(popup, nullptr);
            opened = true;
            action(*popup);
            if (popup->isVisible()) {
                popup->close();
            }
        });
        widget.OpenMenu();
        EXPECT_TRUE(opened);
    }
    void Key(QWidget& widget, int key) {
        // The event is sent straight to the widget, so the widget needs no keyboard focus.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&widget, &press);
    }

    std::unique_ptr<HostedDialog> window;
    Parameter filterType;
    MenuWidget* filter = nullptr;
};

TEST_F(MenuPopupTest, TheFilterTypesStandInColumnsOfSixteenThatFitOnTheScreen) {
    const auto items = FilterMenu().Items();
    ASSERT_GT(items.size(), 32u) << "the module offers the filter types";
    MenuPopup popup(items, filter);
    popup.Popup(filter->mapToGlobal(QPoint(0, 0)));
    QApplication::processEvents();

    // Rounds up: with 40 items, (40 + 15) / 16 = 3 columns, holding items 0–15, 16–31 and 32–39.
    const int columns = static_cast<int>((items.size() + 15) / 16);
    EXPECT_EQ(popup.ColumnCount(), columns);
    std::vector<std::set<int>> rowsOfColumn(static_cast<std::size_t>(columns));
    std::set<int> lefts;
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(items[i].text);
        const QRect area = popup.ItemRect(i);
        EXPECT_TRUE(popup.rect().contains(area));
        EXPECT_GE(area.width(),
                  popup.fontMetrics().horizontalAdvance(QString::fromStdString(items[i].text)));
        lefts.insert(area.left());
        // i / 16 gives the item's column, so item 20 is in column 1.
        rowsOfColumn[i / 16].insert(area.top());
        // The first item of each column starts a new column, so only the items after it are
        // compared with the item above.
        if (i % 16 != 0) {
            EXPECT_EQ(area.left(), popup.ItemRect(i - 1).left());
            EXPECT_GT(area.top(), popup.ItemRect(i - 1).top());
        }
    }
    EXPECT_EQ(lefts.size(), static_cast<std::size_t>(columns));
    EXPECT_EQ(rowsOfColumn.front().size(), 16u);
    // The whole list at once: on the screen, and no taller than sixteen rows.
    const QRect screen = popup.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(popup.geometry()));
    // At most sixteen rows, plus 8 pixels for the popup's edges.
    EXPECT_LE(popup.height(), 16 * popup.ItemRect(0).height() + 8);
    EXPECT_EQ(popup.Highlighted(), std::optional<std::size_t>(0));
}

TEST_F(MenuPopupTest, KeysWalkRowsAndColumnsAndEnterLeavesTheChoiceOnTheModule) {
    const auto items = FilterMenu().Items();
    ASSERT_GT(items.size(), 34u);
    WithOpenMenu(*filter, [&](MenuPopup& popup) {
        // From item 0, Right goes to 16 and then to 32; two Downs reach 34 and Left goes to 18; Up
        // gives 17 and Right gives 33.
        Key(popup, Qt::Key_Right);
        Key(popup, Qt::Key_Right);
        EXPECT_EQ(popup.Highlighted(), std::optional<std::size_t>(32));
        Key(popup, Qt::Key_Down);
        Key(popup, Qt::Key_Down);
        Key(popup, Qt::Key_Left);
        EXPECT_EQ(popup.Highlighted(), std::optional<std::size_t>(18));
        Key(popup, Qt::Key_Up);
        Key(popup, Qt::Key_Right);
        EXPECT_EQ(popup.Highlighted(), std::optional<std::size_t>(33));
        Key(popup, Qt::Key_Return);
        EXPECT_FALSE(popup.isVisible());
    });
    // The choice reaches both the bound Parameter and the module's store.
    EXPECT_EQ(filterType.value, items[33].value);
    EXPECT_EQ(Stored(LAYER_FILT_TYPE), items[33].value);

    // Up from the first item goes round to the last; Right into a shorter column stops on its
    // last item; Escape chooses nothing.
    WithOpenMenu(*filter, [&](MenuPopup& popup) {
        // Up from item 0 goes round to the last item; ten more Ups leave the highlight at size −
        // 11.
        Key(popup, Qt::Key_Up);
        EXPECT_EQ(popup.Highlighted(), std::optional<std::size_t>(items.size() - 1));
        for (int up = 0; up < 10; ++up) {
            Key(popup, Qt::Key_Up);
        }
        // For example, with 45 items the highlight is on 34, row 2 of the third column; Right
        // would land on 50, which does not exist, so it stops on 44.
        ASSERT_LT(items.size() - 11, std::size_t{48});  // still in the third column
        Key(popup, Qt::Key_Right);
        EXPECT_EQ(popup.Highlighted(), std::optional<std::size_t>(items.size() - 1));
        Key(popup, Qt::Key_Escape);
    });
    // Escape chooses nothing, so item 33's value stays stored.
    EXPECT_EQ(Stored(LAYER_FILT_TYPE), items[33].value);
}

TEST_F(MenuPopupTest, AClickOnAnItemChoosesIt) {
    const auto items = FilterMenu().Items();
    WithOpenMenu(*filter, [&](MenuPopup& popup) {
        const QPoint at = popup.ItemRect(20).center();
        // The move alone highlights item 20, and the release chooses it without any press.
        QMouseEvent move(QEvent::MouseMove, QPointF(at), popup.mapToGlobal(QPointF(at)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&popup, &move);
        EXPECT_EQ(popup.Highlighted(), std::optional<std::size_t>(20));
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), popup.mapToGlobal(QPointF(at)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&popup, &release);
    });
    EXPECT_EQ(Stored(LAYER_FILT_TYPE), items[20].value);
}

// The ink of a picture in its upper left quarter: a glide that arrives early has much there.
int InkUpperLeft(const QPixmap& pixmap) {
    // Converting to ARGB32 makes qAlpha read a real alpha value from every pixel.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    int ink = 0;
    for (int y = 0; y < image.height() / 2; ++y) {
        for (int x = 0; x < image.width() / 2; ++x) {
            // Only pixels more than half opaque count as ink.
            ink += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
        }
    }
    return ink;
}

TEST_F(MenuPopupTest, GlideCurvePicturesShowEachCurvesShapeAtEveryScale) {
    // Each curve is drawn at device pixel ratios 1 and 2, so the pixmap is 16 or 32 pixels wide.
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        std::vector<QImage> drawn;
        for (int curve = 0; curve < kGlideCurveCount; ++curve) {
            const QPixmap pixmap =
                DrawMenuPicture({MenuPictureSet::kGlideCurves, curve}, Qt::black, ratio);
            EXPECT_EQ(pixmap.width(), static_cast<int>(16 * ratio));
            drawn.push_back(pixmap.toImage());
        }
        // Each curve's picture differs from the one before it.
        for (int curve = 1; curve < kGlideCurveCount; ++curve) {
            EXPECT_NE(drawn[static_cast<std::size_t>(curve)],
                      drawn[static_cast<std::size_t>(curve - 1)])
                << curve;
        }
        const auto upperLeft = [ratio](int curve) {
            return InkUpperLeft(
                DrawMenuPicture({MenuPictureSet::kGlideCurves, curve}, Qt::black, ratio));
        };
        // Fastest rises at once, Slowest stays low until late.
        EXPECT_GT(upperLeft(8), upperLeft(0));
        EXPECT_EQ(upperLeft(1), 0);
    }

    // The picker with pictures: each item of the menu has its curve's picture, and the menu
    // keeps room for it before the names.
    Parameter glide = proteus->FindParameter(LAYER_GLIDE_CURVE);
    ASSERT_TRUE(proteus->ParameterRequestWithMinMax(glide));
    auto* curves = window->Add<MenuWidget, MenuCtrl>([&](MenuCtrl& model) {
        model.BindOne(nullptr, 0, glide);
        model.Setup(MenuCtrl::kPlain, &proteus->ValueNames(ValueNameList::LAYER_GLIDE_CURVE), 0);
        model.SetPictures(MenuPictureSet::kGlideCurves);
    });
    const auto items = static_cast<MenuCtrl&>(curves->Model()).Items();
    ASSERT_EQ(items.size(), static_cast<std::size_t>(kGlideCurveCount));
    MenuPopup withPictures(items, curves);
    // The copy has its pictures removed, so the same items can be measured without room for
    // pictures.
    std::vector<MenuCtrlItem> plainItems = items;
    for (MenuCtrlItem& item : plainItems) {
        item.picture.reset();
    }
    MenuPopup plain(plainItems, curves);
    // The room kept for a picture is at least its 16-pixel width.
    EXPECT_GE(withPictures.ItemRect(0).width(), plain.ItemRect(0).width() + 16);
    EXPECT_GE(withPictures.ItemRect(0).height(), 16);
}

}  // namespace
}  // namespace tonarch
