#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tonarch {

// What a window keeps with one item of a tree; owned by the item and deleted with it.
class TreeItemRecord {
public:
    virtual ~TreeItemRecord() = default;
};

// One item of a tree: its label, the record it owns (or none), its children in order.
class TreeItem {
public:
    TreeItem(TreeItem* parent, std::string label, std::unique_ptr<TreeItemRecord> record)
        : parent_(parent), label_(std::move(label)), record_(std::move(record)) {}

    const std::string& Label() const { return label_; }
    void SetLabel(std::string label) { label_ = std::move(label); }
    TreeItem* Parent() const { return parent_; }
    TreeItemRecord* Record() const { return record_.get(); }
    const std::vector<std::unique_ptr<TreeItem>>& Children() const { return children_; }
    bool IsExpanded() const { return expanded_; }
    void SetExpanded(bool expanded) { expanded_ = expanded; }

private:
    friend class TreeCtrl;
    TreeItem* parent_;
    std::string label_;
    std::unique_ptr<TreeItemRecord> record_;
    std::vector<std::unique_ptr<TreeItem>> children_;
    bool expanded_ = false;
};

// A tree view without pixels: items with labels and records, one selected item, the items'
// expanded state. The view draws it with expand buttons and lines and edits the labels the
// window allows; every change of the selection is told to the window.
class TreeCtrl {
public:
    TreeCtrl() = default;
    TreeCtrl(const TreeCtrl&) = delete;
    TreeCtrl& operator=(const TreeCtrl&) = delete;

    // Appends an item as the last child of parent (a root item for null).
    TreeItem* Insert(TreeItem* parent, std::string label,
                     std::unique_ptr<TreeItemRecord> record = nullptr);
    // Removes the item with its children and their records; the selection leaves it first.
    void Delete(TreeItem* item);
    void Clear();
    // Orders the children of parent (the roots for null) by label, compared as text.
    void SortChildren(TreeItem* parent);

    const std::vector<std::unique_ptr<TreeItem>>& Roots() const { return roots_; }
    // The children of parent, or the roots for null.
    const std::vector<std::unique_ptr<TreeItem>>& ChildrenOf(const TreeItem* parent) const;
    // The index of item among its siblings; -1 when it is not in the tree.
    int IndexOf(const TreeItem* item) const;

    TreeItem* Selected() const { return selected_; }
    // Selects item (none for null) and tells the window when the selection moved.
    void Select(TreeItem* item);
    void SetSelectionListener(std::function<void(TreeItem*)> listener) {
        selectionListener_ = std::move(listener);
    }

    int TooltipId() const { return tooltipId_; }
    void SetTooltipId(int id) { tooltipId_ = id; }

private:
    std::vector<std::unique_ptr<TreeItem>>& MutableChildrenOf(TreeItem* parent);
    bool Contains(const TreeItem* ancestor, const TreeItem* item) const;

    std::vector<std::unique_ptr<TreeItem>> roots_;
    TreeItem* selected_ = nullptr;
    std::function<void(TreeItem*)> selectionListener_;
    int tooltipId_ = 0;
};

}  // namespace tonarch
