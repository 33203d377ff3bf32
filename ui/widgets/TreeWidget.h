#pragma once

#include <QTreeWidget>
#include <functional>
#include <string_view>

#include "controls/kinds/TreeCtrl.h"

namespace tonarch {

// The rules of a tree's labels, from its window: which items the user may rename, which take
// digits only, and whether a new label is taken.
struct TreeLabelRules {
    std::function<bool(const TreeItem&)> canEdit;
    std::function<bool(const TreeItem&)> digitsOnly;
    std::function<bool(TreeItem&, std::string_view)> endEdit;
};

// Draws a TreeCtrl with expand buttons and lines, in the scheme's colours, and hands it the
// user's selection and label edits. After the model changed, Rebuild shows it again.
class TreeWidget : public QTreeWidget {
public:
    TreeWidget(TreeCtrl& model, TreeLabelRules rules, QWidget* parent);

    TreeCtrl& Model() const { return model_; }
    void Rebuild();
    // The item that stands for a model item; null when none does.
    QTreeWidgetItem* ViewOf(const TreeItem* item) const;

private:
    void AddItems(QTreeWidgetItem* parent, const TreeItem& item);
    static TreeItem* ModelOf(const QTreeWidgetItem* view);
    void OnCurrentChanged(QTreeWidgetItem* current);
    void OnItemChanged(QTreeWidgetItem* view);

    TreeCtrl& model_;
    TreeLabelRules rules_;
    bool rebuilding_ = false;
};

}  // namespace tonarch
