#pragma once

#include <QWidget>
#include <map>
#include <memory>

#include "ui/dialogs/DialogWindows.h"
#include "windows/subeditors/SubEditorPopup.h"

class QLabel;
class QScrollArea;

namespace tonarch {

class EditPopup;
class Proteus;

// The arrow of a patch cord, from its source to its destination.
class CordArrow : public QWidget {
public:
    explicit CordArrow(QWidget* parent);
    QSize sizeHint() const override { return {28, 16}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The window of one of the preset editor's smaller popups: a widget over each control of its
// table, named by its item, laid out as the popup's shape says (columns under headings, rows
// with their names at the left, or patch cords). The layer cords' window scrolls: its rows
// follow its height, and the focus moving to a hidden row brings it into view.
class SubEditorWindow : public PopupWindow {
public:
    SubEditorWindow(std::unique_ptr<SubEditorPopup> popup, QWidget* parent);

    SubEditorPopup& Editor() const { return static_cast<SubEditorPopup&>(Popup()); }
    // The widget over the control of item; none for an item the popup does not have.
    QWidget* WidgetOf(int item) const;
    // The scrolling area of a window that scrolls; none otherwise.
    QScrollArea* Scroller() const { return scroller_; }

    QSize sizeHint() const override;
    // The title and the line above the controls say which layer of which preset is edited.
    void SetWindowTitle(const std::string& title) override;
    // Ctrl+Z and Ctrl+Y work on the preset editor's history, which the popup's edits join.
    bool OnCommand(int command) override;

private:
    void PlaceWidgets();
    QLayout* LayOutColumns(QWidget* host);
    QLayout* LayOutRows(QWidget* host);
    QLayout* LayOutCords(QWidget* host);

    std::map<int, QWidget*> widgets_;
    QScrollArea* scroller_ = nullptr;
    // What the popup edits, over the rows and the cords (the columns' windows show no line).
    QLabel* context_ = nullptr;
};

// The preset editor's popup window of name; none for a name that is no such popup.
PopupWindow* MakeSubEditorWindow(const std::string& name, EditPopup& editor, Proteus& proteus,
                                 QWidget* parent);

}  // namespace tonarch
