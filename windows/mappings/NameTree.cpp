/*
 * Builds the value names tree from the document. Each FUNCTION under FUNCTIONS becomes a top-level
 * item without a value (flag 0), and its NAME children become items with a value (flag 1). The top
 * level is then sorted.
 */
#include "windows/mappings/NameTree.h"

#include <memory>

#include "xml/XMLChildElements.h"

namespace tonarch {

NameTree::NameTree(std::string text) : DocumentTree(std::move(text), kTreeTooltip) {
    const XMLElement functions = FindChildElement(Root(), "FUNCTIONS");
    // A document without FUNCTIONS gives an empty tree rather than an error.
    if (functions.IsEmpty()) {
        return;
    }
    for (const XMLElement& function : ChildElementsNamed(functions, "FUNCTION")) {
        TreeItem* list = Tree().Insert(nullptr, function.GetAttribute("ID"),
                                       std::make_unique<NameTreeItem>(function, 0));
        for (const XMLElement& name : ChildElementsNamed(function, "NAME")) {
            Tree().Insert(list, name.GetAttribute("ID"), std::make_unique<NameTreeItem>(name, 1));
        }
    }
    Tree().SortChildren(nullptr);
}

}  // namespace tonarch
