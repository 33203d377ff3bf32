#pragma once

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <unordered_map>

namespace tonarch {

struct XMLDocumentState;

// One parsed tree and the nodes the wrappers hold in it. Used only inside the XML wrapper.
//
// The parser frees a node as soon as it leaves the tree, but a wrapper must stay valid while its
// node is detached (made and not yet appended, or removed). So detached nodes are kept below a
// holding element, the last child of the parser's document node, which no navigation, query,
// text or serialisation ever shows. Each wrapper counts as a handle on its node; a detached
// subtree is freed once no handle points into it.
class XMLStorage {
public:
    XMLStorage() = default;
    XMLStorage(const XMLStorage&) = delete;
    XMLStorage& operator=(const XMLStorage&) = delete;

    pugi::xml_document& Tree() { return tree_; }
    pugi::xml_node DocumentNode() { return tree_; }

    // The parent as the wrappers see it: none for the document node and for detached nodes.
    pugi::xml_node ParentOf(pugi::xml_node node) const;
    // Siblings as the wrappers see them: never the holding element, none for detached nodes.
    pugi::xml_node NextSiblingOf(pugi::xml_node node) const;
    pugi::xml_node FirstChildOf(pugi::xml_node node) const;
    bool IsHolder(pugi::xml_node node) const { return holder_ && node == holder_; }

    // A new detached node of the given type; null when the parser cannot make one.
    pugi::xml_node CreateDetached(pugi::xml_node_type type);
    // Moves node (with its subtree) out of the tree and keeps it detached. False when it cannot
    // be moved (declarations and document types live only at the top).
    bool Detach(pugi::xml_node node);
    // Appends child as the last child of parent as the wrappers see it (the holding element stays
    // last). False when the parser refuses the move.
    bool AppendChild(pugi::xml_node parent, pugi::xml_node child);

    void AddHandle(pugi::xml_node_struct* node);
    void RemoveHandle(pugi::xml_node_struct* node);

    // The wrapper state of the document this tree belongs to, when there is one.
    std::weak_ptr<XMLDocumentState> owner;

private:
    pugi::xml_node Holder();
    // The detached subtree node belongs to (its ancestor just below the holding element), or null
    // when node is in the tree.
    pugi::xml_node DetachedTop(pugi::xml_node node) const;
    // Frees the detached subtree top when no handle points into it.
    void CollectIfUnused(pugi::xml_node top);

    pugi::xml_document tree_;
    pugi::xml_node holder_;
    std::unordered_map<pugi::xml_node_struct*, int> handles_;
};

}  // namespace tonarch
