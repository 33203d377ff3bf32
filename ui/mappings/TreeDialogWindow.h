#pragma once

#include <functional>

#include "ui/dialogs/DialogWindows.h"
#include "windows/mappings/TreeDialogs.h"

class QLabel;
class QLineEdit;

namespace tonarch {

class TreeWidget;

// "Edit Mappings" and "Edit Names" on screen: the tree, the value field under "Value:", OK and
// Cancel; resizable. The mappings tree adds its context menu.
class TreeDialogWindow : public ModalDialogWindow {
public:
    TreeDialogWindow(DocumentTree& tree, const TreeDialogTexts& texts, QWidget* parent);

    TreeWidget& Tree() const { return *treeView_; }
    QLineEdit& ValueField() const { return *value_; }
    // Shows the value of the selected item.
    void ShowValue();

private:
    void OpenContextMenu(const QPoint& at);

    DocumentTree& tree_;
    TreeWidget* treeView_;
    QLineEdit* value_;
};

// Shows a tree dialog modally; the presenters of windows/mappings/ run it.
class QtTreeDialogView : public TreeDialogView {
public:
    bool Run(DocumentTree& tree, const TreeDialogTexts& texts) override;
};

// Plugs "Edit Mappings" and "Edit Names" into the Options dialog while it lives.
class TreeDocumentEditors {
public:
    explicit TreeDocumentEditors(const Proteus* module);
    ~TreeDocumentEditors();
    TreeDocumentEditors(const TreeDocumentEditors&) = delete;
    TreeDocumentEditors& operator=(const TreeDocumentEditors&) = delete;

private:
    QtTreeDialogView view_;
    MappingsDlg mappings_;
    NamesDlg names_;
};

}  // namespace tonarch
