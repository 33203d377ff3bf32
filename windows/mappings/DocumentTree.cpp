#include "windows/mappings/DocumentTree.h"

#include <vector>

namespace tonarch {

DocumentTree::DocumentTree(std::string text, int treeTooltipId) : original_(std::move(text)) {
    tree_.SetTooltipId(treeTooltipId);
    tree_.SetSelectionListener([this](TreeItem* item) { OnSelection(item); });
    if (document_.Create() && document_.LoadXML(original_)) {
        root_ = document_.GetDocumentElement();
        loaded_ = !root_.IsEmpty();
    }
}

DocumentTree::~DocumentTree() {
    // The items go first, each with its record, while the document is still there.
    tree_.SetSelectionListener(nullptr);
    tree_.Clear();
}

ElementTreeItem* DocumentTree::RecordOf(const TreeItem* item) {
    return item != nullptr ? dynamic_cast<ElementTreeItem*>(item->Record()) : nullptr;
}

void DocumentTree::OnSelection(TreeItem* item) {
    const ElementTreeItem* record = RecordOf(item);
    valueEnabled_ = record != nullptr && record->hasValue != 0;
    // A fill from the element, not the user's typing: the element is not written.
    valueText_ = valueEnabled_ ? record->element.GetNodeText() : std::string();
}

void DocumentTree::TypeValue(std::string_view text) {
    ElementTreeItem* record = RecordOf(tree_.Selected());
    if (record == nullptr || record->hasValue == 0) {
        return;
    }
    valueText_ = std::string(text);
    record->element.SetNodeText(text);
}

bool DocumentTree::CanEditLabel(const TreeItem& item) const {
    (void)item;
    return false;
}

bool DocumentTree::DigitsOnlyLabel(const TreeItem& item) const {
    (void)item;
    return false;
}

bool DocumentTree::EndLabelEdit(TreeItem& item, std::string_view text) {
    (void)item;
    (void)text;
    return false;
}

std::string DocumentTree::Ok() {
    if (!loaded_) {
        // Handing back an empty document would be stored as changed and written over the
        // user's file at exit.
        return original_;
    }
    BeforeOk();
    return document_.GetXML();
}

std::vector<XMLElement> ChildElementsNamed(const XMLNode& parent, std::string_view tag) {
    std::vector<XMLElement> children;
    parent.GetChildElements(children);
    std::erase_if(children, [tag](const XMLElement& child) { return child.GetNodeName() != tag; });
    return children;
}

}  // namespace tonarch
