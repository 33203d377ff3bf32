#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "controls/kinds/MenuCtrl.h"

class QEventLoop;

namespace tonarch {

// The value picker's menu, drawn in the colour scheme: the items in columns (a new column
// starts at each item the picker marks), a check at the current value and the pictures beside
// the names, so that a long list (the 51 filter types) is read at once instead of scrolled.
// Up and Down walk the items, Left and Right the columns, Enter or a click chooses, Escape or a
// click elsewhere closes.
class MenuPopup : public QWidget {
public:
    MenuPopup(std::vector<MenuCtrlItem> items, QWidget* parent);
    ~MenuPopup() override;

    // Shows the menu with its top-left corner at the global point at, moved inside the screen,
    // with the first item highlighted.
    void Popup(const QPoint& at);
    // Popup, then waits until the menu closes; the index of the chosen item, or none.
    std::optional<std::size_t> Exec(const QPoint& at);

    int ColumnCount() const { return columns_; }
    // An item's place in the menu's own coordinates.
    QRect ItemRect(std::size_t index) const { return rects_.at(index); }
    std::optional<std::size_t> Highlighted() const { return highlighted_; }
    std::optional<std::size_t> Chosen() const { return chosen_; }
    QSize sizeHint() const override { return size_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Layout();
    std::optional<std::size_t> ItemAt(const QPoint& point) const;
    // The item in the column step columns away, on the same row or the last of a shorter one.
    std::size_t ColumnNeighbour(std::size_t index, int step) const;
    void Highlight(std::optional<std::size_t> index);
    void Choose(std::size_t index);

    std::vector<MenuCtrlItem> items_;
    std::vector<QRect> rects_;
    std::vector<int> columnOf_;
    std::vector<std::size_t> columnStarts_;
    int columns_ = 0;
    bool pictures_ = false;
    QSize size_;
    std::optional<std::size_t> highlighted_;
    std::optional<std::size_t> chosen_;
    QEventLoop* loop_ = nullptr;
};

}  // namespace tonarch
