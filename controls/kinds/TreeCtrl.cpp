/*
 * Keeps a tree of items in which each vector of unique_ptr owns its children and roots_ owns the
 * top level, so erasing an entry destroys the whole subtree with its records. ChildrenOf and
 * MutableChildrenOf map a null parent to the roots, letting every operation treat the top level
 * like any other sibling list. Delete and Clear move the selection off items before destroying
 * them, so selected_ does not point at a destroyed item.
 */
#include "controls/kinds/TreeCtrl.h"

#include <algorithm>

namespace tonarch {

TreeItem* TreeCtrl::Insert(TreeItem* parent, std::string label,
                           std::unique_ptr<TreeItemRecord> record) {
    auto item = std::make_unique<TreeItem>(parent, std::move(label), std::move(record));
    // The returned pointer stays valid while the item is in the tree, since vector growth moves
    // only the unique_ptr, not the item.
    TreeItem* inserted = item.get();
    MutableChildrenOf(parent).push_back(std::move(item));
    return inserted;
}

void TreeCtrl::Delete(TreeItem* item) {
    if (item == nullptr) {
        return;
    }
    // Clears the selection when it is the item itself or any descendant, so the listener hears of
    // it before the subtree is destroyed.
    if (selected_ != nullptr && Contains(item, selected_)) {
        Select(nullptr);
    }
    auto& siblings = MutableChildrenOf(item->Parent());
    std::erase_if(siblings,
                  [item](const std::unique_ptr<TreeItem>& each) { return each.get() == item; });
}

void TreeCtrl::Clear() {
    // The selection goes first so the listener is told while the items still exist.
    Select(nullptr);
    roots_.clear();
}

void TreeCtrl::SortChildren(TreeItem* parent) {
    auto& children = MutableChildrenOf(parent);
    // Stable, so items with equal labels keep their insertion order; labels compare byte by byte.
    std::stable_sort(children.begin(), children.end(),
                     [](const std::unique_ptr<TreeItem>& a, const std::unique_ptr<TreeItem>& b) {
                         return a->Label() < b->Label();
                     });
}

const std::vector<std::unique_ptr<TreeItem>>& TreeCtrl::ChildrenOf(const TreeItem* parent) const {
    return parent != nullptr ? parent->children_ : roots_;
}

std::vector<std::unique_ptr<TreeItem>>& TreeCtrl::MutableChildrenOf(TreeItem* parent) {
    return parent != nullptr ? parent->children_ : roots_;
}

int TreeCtrl::IndexOf(const TreeItem* item) const {
    if (item == nullptr) {
        return -1;
    }
    const auto& siblings = ChildrenOf(item->Parent());
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == item) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void TreeCtrl::Select(TreeItem* item) {
    // Selecting the current item again does not notify the listener.
    if (item == selected_) {
        return;
    }
    selected_ = item;
    if (selectionListener_) {
        selectionListener_(item);
    }
}

bool TreeCtrl::Contains(const TreeItem* ancestor, const TreeItem* item) const {
    // An item counts as contained in itself; the walk climbs parents from item up to a root.
    for (const TreeItem* each = item; each != nullptr; each = each->Parent()) {
        if (each == ancestor) {
            return true;
        }
    }
    return false;
}

}  // namespace tonarch
