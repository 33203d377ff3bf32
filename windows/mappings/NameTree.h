#pragma once

#include <string>

#include "windows/mappings/DocumentTree.h"

namespace tonarch {

// The record of an item of the names tree.
class NameTreeItem : public ElementTreeItem {
public:
    using ElementTreeItem::ElementTreeItem;
};

// The value names document as a tree: one root item per value list, one item per named value
// under it. Only the values change; nothing is made and nothing is pruned.
class NameTree : public DocumentTree {
public:
    static constexpr int kTreeTooltip = 21037;

    explicit NameTree(std::string text);
};

}  // namespace tonarch
