#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "xml/XMLQuery.h"

namespace pugi {
struct xml_node_struct;
}  // namespace pugi

namespace tonarch {

class XMLDocument;
class XMLElement;
class XMLStorage;

// Node type numbers as the documents' users know them.
enum XMLNodeType : int {
    kXMLNoNode = 0,
    kXMLElementNode = 1,
    kXMLTextNode = 3,
    kXMLCDATASectionNode = 4,
    kXMLProcessingInstructionNode = 7,  // the XML declaration too
    kXMLCommentNode = 8,
    kXMLDocumentNode = 9,
    kXMLDocumentTypeNode = 10,
};

// One node of a document, or none (an empty node). A copy refers to the same node. A node keeps
// its document alive, and stays valid when it is detached: made and not yet appended, or removed
// from its parent.
//
// Every operation is safe on an empty node: it does nothing and returns the empty result.
class XMLNode {
public:
    XMLNode() = default;
    XMLNode(const XMLNode& other);
    XMLNode(XMLNode&& other) noexcept;
    XMLNode& operator=(const XMLNode& other);
    XMLNode& operator=(XMLNode&& other) noexcept;
    virtual ~XMLNode();

    bool IsEmpty() const { return node_ == nullptr; }
    // Whether both refer to the same node (two empty nodes are the same).
    bool IsSameNode(const XMLNode& other) const { return node_ == other.node_; }

    // The tag of an element, the target of a processing instruction, or "#text",
    // "#cdata-section", "#comment", "#document".
    std::string GetNodeName() const;
    // The text of a text, CDATA, comment or processing instruction node; for an element or the
    // document, the text of all text and CDATA nodes below it in document order.
    std::string GetNodeText() const;
    // Replaces an element's children with one text node (none for an empty text); sets the value
    // of a text, CDATA, comment or processing instruction node.
    void SetNodeText(std::string_view text);
    // The node written as XML, exactly as a save would write it.
    std::string GetXML() const;
    // One of XMLNodeType.
    int GetNodeType() const;

    XMLNode GetFirstChild() const;
    XMLNode GetNextSibling() const;
    // Empty for the document node and for a detached node.
    XMLNode GetParent() const;

    // Moves child (detached or from elsewhere in the same document) to the end of this node's
    // children. Fails for a node of another document, for this node or one of its ancestors, and
    // for what a document cannot hold at its top (a second root element, text or CDATA).
    bool AppendChild(const XMLNode& child);
    // Detaches child when it is a child of this node.
    bool RemoveChild(const XMLNode& child);
    // Detaches this node from its parent when it has one.
    void RemoveFromParent();

    // The first node the query finds from this node, or an empty node (XMLQuery.h tells which
    // queries there are). Text from outside belongs in variables, never in the query text.
    XMLNode SelectSingleNode(std::string_view query, const XMLQueryVariables& variables = {}) const;
    // Appends the elements the query finds, in document order, skipping other nodes. False when
    // the query is not one of those offered (logged).
    bool SelectElements(std::string_view query, std::vector<XMLElement>& elements,
                        const XMLQueryVariables& variables = {}) const;
    // Appends the element children in order, skipping text, comments and the rest.
    bool GetChildElements(std::vector<XMLElement>& elements) const;

    // The document the node belongs to; an empty document for an empty node.
    XMLDocument GetOwnerDocument() const;

protected:
    XMLStorage* Storage() const { return storage_.get(); }
    pugi::xml_node_struct* Raw() const { return node_; }

private:
    friend struct XMLNodeAccess;
    XMLNode(std::shared_ptr<XMLStorage> storage, pugi::xml_node_struct* node);

    std::shared_ptr<XMLStorage> storage_;
    pugi::xml_node_struct* node_ = nullptr;
};

}  // namespace tonarch
