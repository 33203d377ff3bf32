/*
 * Implements the node handle. Each XMLNode pairs a shared pointer to its tree's XMLStorage with a
 * raw pugixml node, and registers with that storage through AddHandle for as long as it refers to
 * the node. Most navigation goes through XMLStorage rather than the raw node. Detaching is left to
 * XMLStorage::Detach, so held nodes survive removal. Result nodes are built with
 * XMLNodeAccess::Make, which yields an empty node for a null result, and GetOwnerDocument links a
 * tree back to an XMLDocumentState through the storage's owner pointer.
 */
#include "xml/XMLNode.h"

#include <pugixml.hpp>

#include <utility>

#include "xml/XMLDocument.h"
#include "xml/XMLDocumentState.h"
#include "xml/XMLNodeAccess.h"
#include "xml/XMLStorage.h"

namespace tonarch {

namespace {

// Collects pugixml's output in memory for GetXML.
class StringWriter : public pugi::xml_writer {
public:
    void write(const void* data, std::size_t size) override {
        text.append(static_cast<const char*>(data), size);
    }
    std::string text;
};

// Only the four XML blank characters count, and an empty text is blank.
bool IsBlankText(const char* text) {
    for (; *text != '\0'; ++text) {
        if (*text != ' ' && *text != '\t' && *text != '\r' && *text != '\n') {
            return false;
        }
    }
    return true;
}

bool HasOtherElementChild(const XMLStorage& storage, pugi::xml_node parent, pugi::xml_node except) {
    for (pugi::xml_node child = storage.FirstChildOf(parent); child;
         child = storage.NextSiblingOf(child)) {
        if (child.type() == pugi::node_element && child != except) {
            return true;
        }
    }
    return false;
}

// What the top of a document may hold besides comments, processing instructions and blank text:
// one element.
bool FitsAtTheTop(const XMLStorage& storage, pugi::xml_node document, pugi::xml_node child) {
    switch (child.type()) {
        case pugi::node_element:
            // The element being appended is itself skipped, so moving the existing root to the end
            // of the top passes, while a second root is refused.
            return !HasOtherElementChild(storage, document, child);
        case pugi::node_pcdata:
            return IsBlankText(child.value());
        case pugi::node_comment:
        case pugi::node_pi:
            return true;
        // CDATA, declarations, doctypes and every other type are refused at the top.
        default:
            return false;
    }
}

}  // namespace

// Only reached through XMLNodeAccess::Make, which never passes a null storage, so AddHandle is
// called unguarded. The matching RemoveHandle comes from the destructor or a move-assignment.
XMLNode::XMLNode(std::shared_ptr<XMLStorage> storage, pugi::xml_node_struct* node)
    : storage_(std::move(storage)), node_(node) {
    storage_->AddHandle(node_);
}

XMLNode::XMLNode(const XMLNode& other) : storage_(other.storage_), node_(other.node_) {
    if (storage_) {
        storage_->AddHandle(node_);
    }
}

// A move takes over the registration without a new AddHandle. The moved-from node is left with no
// storage, so its destructor removes nothing.
XMLNode::XMLNode(XMLNode&& other) noexcept
    : storage_(std::move(other.storage_)), node_(std::exchange(other.node_, nullptr)) {}

XMLNode& XMLNode::operator=(const XMLNode& other) {
    if (this != &other) {
        // The copy registers other before the move-assignment removes this node's old
        // registration.
        XMLNode copy(other);
        *this = std::move(copy);
    }
    return *this;
}

XMLNode& XMLNode::operator=(XMLNode&& other) noexcept {
    if (this != &other) {
        if (storage_) {
            storage_->RemoveHandle(node_);
        }
        storage_ = std::move(other.storage_);
        node_ = std::exchange(other.node_, nullptr);
    }
    return *this;
}

XMLNode::~XMLNode() {
    if (storage_) {
        storage_->RemoveHandle(node_);
    }
}

std::string XMLNode::GetNodeName() const {
    const pugi::xml_node node(node_);
    switch (node.type()) {
        case pugi::node_element:
        case pugi::node_pi:
            return node.name();
        case pugi::node_declaration:
            return "xml";
        case pugi::node_pcdata:
            return "#text";
        case pugi::node_cdata:
            return "#cdata-section";
        case pugi::node_comment:
            return "#comment";
        case pugi::node_document:
            return "#document";
        case pugi::node_doctype: {
            // pugixml keeps the text after <!DOCTYPE as the value, and the name is what comes
            // before the first blank or '['. For example, "note SYSTEM 'note.dtd'" gives "note".
            const std::string value = node.value();
            return value.substr(0, value.find_first_of(" \t\r\n["));
        }
        case pugi::node_null:
            break;
    }
    return {};
}

std::string XMLNode::GetNodeText() const {
    const pugi::xml_node root(node_);
    switch (root.type()) {
        case pugi::node_pcdata:
        case pugi::node_cdata:
        case pugi::node_comment:
        case pugi::node_pi:
            return root.value();
        case pugi::node_element:
        case pugi::node_document:
            break;
        default:
            return {};
    }
    // Depth first without recursion, so that no nesting depth can exhaust the stack.
    std::string text;
    pugi::xml_node node = storage_->FirstChildOf(root);
    // For <a>x<b>y</b>z</a> the walk visits x, b, y, z and returns "xyz".
    while (node) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
            text += node.value();
        }
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        // Climbs until a node has a next sibling. Reaching the root ends the walk, so the root's
        // own siblings are never visited.
        while (node != root && !storage_->NextSiblingOf(node)) {
            node = node.parent();
        }
        if (node == root) {
            break;
        }
        node = storage_->NextSiblingOf(node);
    }
    return text;
}

void XMLNode::SetNodeText(std::string_view text) {
    pugi::xml_node node(node_);
    switch (node.type()) {
        case pugi::node_pcdata:
        case pugi::node_cdata:
        case pugi::node_comment:
        case pugi::node_pi:
            node.set_value(std::string(text).c_str());
            return;
        case pugi::node_element:
            break;
        default:
            return;
    }
    // Children are detached through the storage, not destroyed, so nodes held elsewhere stay
    // valid. A failed Detach stops here, leaving the remaining children and adding no text.
    while (const pugi::xml_node child = node.first_child()) {
        if (!storage_->Detach(child)) {
            return;
        }
    }
    if (!text.empty()) {
        node.append_child(pugi::node_pcdata).set_value(std::string(text).c_str());
    }
}

std::string XMLNode::GetXML() const {
    const pugi::xml_node node(node_);
    if (!node) {
        return {};
    }
    StringWriter writer;
    // format_raw adds no indentation or line breaks, so the output carries only the document's own
    // white space.
    constexpr unsigned kFlags = pugi::format_raw;
    // The document node is not printed itself; its children are printed one by one, in order.
    if (node.type() == pugi::node_document) {
        for (pugi::xml_node child = storage_->FirstChildOf(node); child;
             child = storage_->NextSiblingOf(child)) {
            child.print(writer, "", kFlags, pugi::encoding_utf8);
        }
    } else {
        node.print(writer, "", kFlags, pugi::encoding_utf8);
    }
    return std::move(writer.text);
}

int XMLNode::GetNodeType() const {
    switch (pugi::xml_node(node_).type()) {
        case pugi::node_element:
            return kXMLElementNode;
        case pugi::node_pcdata:
            return kXMLTextNode;
        case pugi::node_cdata:
            return kXMLCDATASectionNode;
        case pugi::node_pi:
        // The XML declaration is reported with the processing instruction number, 7.
        case pugi::node_declaration:
            return kXMLProcessingInstructionNode;
        case pugi::node_comment:
            return kXMLCommentNode;
        case pugi::node_document:
            return kXMLDocumentNode;
        case pugi::node_doctype:
            return kXMLDocumentTypeNode;
        case pugi::node_null:
            break;
    }
    return kXMLNoNode;
}

XMLNode XMLNode::GetFirstChild() const {
    return node_ ? XMLNodeAccess::Make(storage_, storage_->FirstChildOf(pugi::xml_node(node_)))
                 : XMLNode();
}

XMLNode XMLNode::GetNextSibling() const {
    return node_ ? XMLNodeAccess::Make(storage_, storage_->NextSiblingOf(pugi::xml_node(node_)))
                 : XMLNode();
}

XMLNode XMLNode::GetParent() const {
    return node_ ? XMLNodeAccess::Make(storage_, storage_->ParentOf(pugi::xml_node(node_)))
                 : XMLNode();
}

bool XMLNode::AppendChild(const XMLNode& child) {
    // Storages are compared by pointer, so a node of another document, or of a tree left behind by
    // a later load, is refused.
    if (!node_ || !child.node_ || storage_ != child.storage_) {
        return false;
    }
    const pugi::xml_node parent(node_);
    const pugi::xml_node moved(child.node_);
    // The top-level rules apply only when the parent is the document node; every other check is
    // left to XMLStorage::AppendChild.
    if (parent.type() == pugi::node_document && !FitsAtTheTop(*storage_, parent, moved)) {
        return false;
    }
    return storage_->AppendChild(parent, moved);
}

bool XMLNode::RemoveChild(const XMLNode& child) {
    if (!node_ || !child.node_ || storage_ != child.storage_ ||
        storage_->ParentOf(pugi::xml_node(child.node_)) != pugi::xml_node(node_)) {
        return false;
    }
    return storage_->Detach(pugi::xml_node(child.node_));
}

void XMLNode::RemoveFromParent() {
    // A detached node or the document node has no parent, so nothing happens; Detach's result is
    // not reported.
    if (node_ && storage_->ParentOf(pugi::xml_node(node_))) {
        storage_->Detach(pugi::xml_node(node_));
    }
}

XMLDocument XMLNode::GetOwnerDocument() const {
    if (!storage_) {
        return {};
    }
    // owner is a weak link: the state lives only as long as some XMLDocument copy holds it.
    std::shared_ptr<XMLDocumentState> state = storage_->owner.lock();
    if (!state || state->storage != storage_) {
        // The document has moved on to another tree, or was released: this tree becomes a
        // document of its own.
        state = std::make_shared<XMLDocumentState>();
        state->storage = storage_;
        // Pointing owner at the new state lets later calls on nodes of this tree return the same
        // document while any copy of it lives.
        storage_->owner = state;
    }
    return XMLDocument(std::move(state));
}

}  // namespace tonarch
