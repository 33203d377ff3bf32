#pragma once

#include <QAbstractTableModel>
#include <QTableView>
#include <memory>

#include "controls/dialogs/NameSelection.h"
#include "controls/kinds/SelectCtrl.h"
#include "ui/dialogs/DialogWindows.h"
#include "ui/widgets/ControlWidget.h"

class QLineEdit;

namespace tonarch {

// The rows of the name list as Qt's views take them; texts are made when a row is drawn.
class ItemTableModel : public QAbstractTableModel {
public:
    explicit ItemTableModel(ItemListModel& list, QObject* parent = nullptr)
        : QAbstractTableModel(parent), list_(list) {}
    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void Reset();

private:
    ItemListModel& list_;
};

// The list itself: letters typed into it and right clicks do not change the selection.
class ItemTableView : public QTableView {
public:
    using QTableView::QTableView;
    void keyboardSearch(const QString&) override {}

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// "Select Name": the filter, the list of every object of one kind and the user's pick, shared
// by the selectors of that kind.
class NameSelectionPopup : public PopupWindow, private ItemListView {
public:
    NameSelectionPopup(const std::string& name, int kind, ControlListener& owner,
                       ObjectNameSource& source, QWidget* parent);
    ~NameSelectionPopup() override;

    NameSelectionPopupBase& Selection() const {
        return static_cast<NameSelectionPopupBase&>(Popup());
    }
    QLineEdit& FilterField() const { return *filter_; }
    QTableView& ListView() const { return *view_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RowsChanged() override;
    void SelectRow(std::optional<std::size_t> row) override;
    void PostPick(ItemListModel::Key key) override;
    void OnCurrentChanged(const QModelIndex& current);
    void ShowListMenu(const QPoint& at);

    QLineEdit* filter_;
    QTableView* view_;
    ItemTableModel* model_;
    bool selecting_ = false;
};

// Fits a selector's caption ("Instrument: Bas:Pick Bas 209 (Audity)") into width: the label
// before it and the ROM after it stay whole, the name loses its middle first.
QString FitSelectCaption(const QFontMetrics& metrics, const QString& caption, const QString& label,
                         bool showsRom, int width);

// The selector: drawn as a field with the arrow of a menu, since a click opens a chooser;
// the object's name, pressed while it holds the popup.
class SelectWidget : public ControlWidget {
public:
    SelectWidget(SelectCtrl& model, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    SelectCtrl& select_;
};

}  // namespace tonarch
