#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "controls/kinds/TreeCtrl.h"
#include "xml/XMLDocument.h"
#include "xml/XMLElement.h"

namespace tonarch {

// What every item that stands for an element keeps: the element, and whether its text is
// edited in the value field.
class ElementTreeItem : public TreeItemRecord {
public:
    ElementTreeItem(XMLElement node, std::uint8_t valueFlag)
        : element(std::move(node)), hasValue(valueFlag) {}
    XMLElement element;
    std::uint8_t hasValue;
};

// A resource document edited as a tree: a document of its own, loaded from the text handed in,
// so that nothing reaches the stored document before OK; the tree over it; the value field that
// edits the selected element's text.
class DocumentTree {
public:
    DocumentTree(const DocumentTree&) = delete;
    DocumentTree& operator=(const DocumentTree&) = delete;
    virtual ~DocumentTree();

    TreeCtrl& Tree() { return tree_; }
    const TreeCtrl& Tree() const { return tree_; }
    // Whether the text handed in was a document; without one the tree stays empty.
    bool Loaded() const { return loaded_; }

    // The value field: usable only for an item whose element has a value.
    bool ValueEnabled() const { return valueEnabled_; }
    const std::string& ValueText() const { return valueText_; }
    // The user's typing, at every keystroke: the selected element's text follows.
    void TypeValue(std::string_view text);

    // Whether the user may rename the item, and whether only digits are typed into its label.
    virtual bool CanEditLabel(const TreeItem& item) const;
    virtual bool DigitsOnlyLabel(const TreeItem& item) const;
    // The end of a label edit with the user's text: true when the item takes the new label.
    virtual bool EndLabelEdit(TreeItem& item, std::string_view text);

    // OK: the text to hand back. A text that did not load comes back as it was.
    std::string Ok();

protected:
    DocumentTree(std::string text, int treeTooltipId);
    static ElementTreeItem* RecordOf(const TreeItem* item);
    XMLElement Root() const { return root_; }
    XMLDocument& Document() { return document_; }
    // The document just before it is handed back.
    virtual void BeforeOk() {}

private:
    void OnSelection(TreeItem* item);

    std::string original_;
    XMLDocument document_;
    XMLElement root_;
    bool loaded_ = false;
    TreeCtrl tree_;
    bool valueEnabled_ = false;
    std::string valueText_;
};

// The child elements of parent with that tag, in document order.
std::vector<XMLElement> ChildElementsNamed(const XMLNode& parent, std::string_view tag);

}  // namespace tonarch
