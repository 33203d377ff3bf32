// The library window offscreen against the virtual module: typing filters the table at once, a
// double-click auditions the row into the edit buffer, Send To puts the row chosen into the user
// slot picked, and the details pane names the ROM the module lacks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "ui/library/LibraryWindow.h"
#include "windows/LibraryWindowFixture.h"

namespace tonarch {
namespace {

class LibraryWindowTest : public LibraryWindowFixture {
protected:
    void SetUp() override {
        LibraryWindowFixture::SetUp();
        presenter = std::make_unique<LibraryPresenter>(db, *proteus);
        window = std::make_unique<LibraryWindow>(*presenter, nullptr);
        // Every slot question answers 5, and every confirmation is refused. Any message the window
        // tells fails the test, since none is expected here.
        window->SetQuestions({
            .rowsChanged = {},
            .selectionChanged = {},
            .confirm = [](const std::string&) { return false; },
            .chooseSlot = [](const std::string&,
                             const std::vector<std::string>&) -> std::optional<int> { return 5; },
            .showComparison = {},
            .tell = [](const std::string& message) { ADD_FAILURE() << message; },
            .askText = {},
            .chooseRom = {},
        });
        // Reload fills the table before it is shown; the first test counts its four rows.
        window->Reload();
        window->show();
    }
    void TearDown() override {
        window.reset();
        presenter.reset();
        LibraryWindowFixture::TearDown();
    }

    QTableView& Table() { return window->Table(); }
    // Reads the text of the first column, which holds the entry's name.
    std::string Cell(int row) {
        return Table().model()->index(row, 0).data().toString().toStdString();
    }
    // Selects the whole row and drops any earlier selection, as a plain click does.
    void Choose(int row) {
        Table().selectionModel()->select(
            Table().model()->index(row, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    std::unique_ptr<LibraryPresenter> presenter;
    std::unique_ptr<LibraryWindow> window;
};

TEST_F(LibraryWindowTest, TypingFiltersAndADoubleClickAuditions) {
    EXPECT_EQ(Table().model()->rowCount(), 4);
    // The filter applies on each key, with no Enter, leaving two pad rows in this order.
    QTest::keyClicks(&window->SearchField(), QStringLiteral("pad"));
    ASSERT_EQ(Table().model()->rowCount(), 2);
    EXPECT_EQ(Cell(0), "Pad:Strings");
    EXPECT_EQ(Cell(1), "Pad:Warm Pad");
    // Audition needs a selected row, and typing selects none.
    EXPECT_FALSE(window->AuditionButton().isEnabled());

    const QRect cell = Table().visualRect(Table().model()->index(1, 0));
    // The single click selects the row first; the double-click then auditions it.
    QTest::mouseClick(Table().viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(Table().viewport(), Qt::LeftButton, {}, cell.center());
    // ModuleName(-1) reads the name the module now holds in its edit buffer.
    EXPECT_EQ(ModuleName(-1), "Pad:Warm Pad");
}

TEST_F(LibraryWindowTest, SendToPutsTheRowIntoTheSlotPicked) {
    QTest::keyClicks(&window->SearchField(), QStringLiteral("bass"));
    ASSERT_EQ(Table().model()->rowCount(), 1);
    Choose(0);
    ASSERT_TRUE(window->SendToButton().isEnabled());
    QTest::mouseClick(&window->SendToButton(), Qt::LeftButton);
    // The slot comes from chooseSlot, which always answers 5.
    EXPECT_EQ(ModuleName(5), "Bass:Deep");
}

TEST_F(LibraryWindowTest, TheDetailsPaneWarnsOfAMissingRom) {
    QTest::keyClicks(&window->SearchField(), QStringLiteral("odd"));
    Choose(0);
    // The check label names the ROM the module lacks and gets a style sheet to mark it.
    EXPECT_TRUE(window->RomCheckLabel().text().contains(QStringLiteral("lacks Composer (id 4)")));
    EXPECT_FALSE(window->RomCheckLabel().styleSheet().isEmpty());
    EXPECT_TRUE(window->DetailsLabel().text().contains(QStringLiteral("/friends/odd.syx")));
}

// The rows chosen, dragged from the table and dropped on the tag "Live", carry it.
TEST_F(LibraryWindowTest, RowsDraggedOntoATagCarryIt) {
    QListWidget& targets = window->TagTargets();
    ASSERT_EQ(targets.count(), 3);
    EXPECT_EQ(targets.item(1)->text().toStdString(), "Live");
    QTest::keyClicks(&window->SearchField(), QStringLiteral("bass"));
    ASSERT_EQ(Table().model()->rowCount(), 1);
    Choose(0);
    // The test owns the mime data, as no QDrag takes it here.
    std::unique_ptr<QMimeData> dragged(
        Table().model()->mimeData(Table().selectionModel()->selectedIndexes()));
    ASSERT_NE(dragged, nullptr);
    targets.doItemsLayout();  // a list lays its items out late, from the event loop
    const QRect live = targets.visualItemRect(targets.item(1));
    ASSERT_FALSE(live.isEmpty());
    const QPoint onLive = live.center();
    // As a drag over the list goes: in, over the item, dropped.
    QDragEnterEvent enter(onLive, Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(targets.viewport(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDragMoveEvent move(onLive, Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(targets.viewport(), &move);
    ASSERT_TRUE(move.isAccepted());
    QDropEvent drop(QPointF(onLive), Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(targets.viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());

    // Showing only the "Live" tag with no search text lists every row that carries it: the dragged
    // bass row and "Pad:Strings", which carried the tag before the drop.
    window->TagBox().setCurrentIndex(window->TagBox().findText(QStringLiteral("Live")));
    window->SearchField().clear();
    std::vector<std::string> tagged;
    for (int row = 0; row < Table().model()->rowCount(); ++row) {
        tagged.push_back(Cell(row));
    }
    EXPECT_EQ(tagged, (std::vector<std::string>{"Bass:Deep", "Pad:Strings"}));
}

}  // namespace
}  // namespace tonarch
