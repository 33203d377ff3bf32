/*
 * Implements the holding-element scheme for detached nodes. The navigation accessors hide the
 * holder and make detached tops look parentless and siblingless. Detach and AppendChild move
 * subtrees into and out of the holder, and then collect any detached subtree left without handles.
 * handles_ counts wrappers per node; when a count falls to zero, the detached subtree holding that
 * node is freed if no other handle points into it.
 */
#include "xml/XMLStorage.h"

namespace tonarch {

namespace {

// Walks up from node through its parents; true when ancestor is node itself or above it.
bool IsAncestorOrSelf(pugi::xml_node ancestor, pugi::xml_node node) {
    for (; node; node = node.parent()) {
        if (node == ancestor) {
            return true;
        }
    }
    return false;
}

}  // namespace

pugi::xml_node XMLStorage::ParentOf(pugi::xml_node node) const {
    const pugi::xml_node parent = node.parent();
    // A detached top's real parent is the holder, which is reported as no parent.
    return IsHolder(parent) ? pugi::xml_node() : parent;
}

pugi::xml_node XMLStorage::NextSiblingOf(pugi::xml_node node) const {
    // The holder's children are unrelated detached subtrees, so a detached top has no siblings.
    if (!node || IsHolder(node.parent())) {
        return {};
    }
    const pugi::xml_node next = node.next_sibling();
    // The holder is the document node's last child, so reaching it ends the sibling walk.
    return IsHolder(next) ? pugi::xml_node() : next;
}

pugi::xml_node XMLStorage::FirstChildOf(pugi::xml_node node) const {
    const pugi::xml_node first = node.first_child();
    return IsHolder(first) ? pugi::xml_node() : first;
}

// Created on first use as the last child of the document node.
pugi::xml_node XMLStorage::Holder() {
    if (!holder_) {
        holder_ = tree_.append_child(pugi::node_element);
        holder_.set_name("detached");
    }
    return holder_;
}

pugi::xml_node XMLStorage::CreateDetached(pugi::xml_node_type type) {
    pugi::xml_node holder = Holder();
    return holder ? holder.append_child(type) : pugi::xml_node();
}

bool XMLStorage::Detach(pugi::xml_node node) {
    pugi::xml_node holder = Holder();
    // The holder itself and nodes that are already detached tops are refused.
    if (!holder || !node || node == holder || node.parent() == holder) {
        return false;
    }
    // Taken before the move, because node may lie inside another detached subtree that can become
    // unused once node leaves it.
    const pugi::xml_node formerTop = DetachedTop(node);
    if (!holder.append_move(node)) {
        return false;
    }
    CollectIfUnused(formerTop);
    CollectIfUnused(node);
    return true;
}

bool XMLStorage::AppendChild(pugi::xml_node parent, pugi::xml_node child) {
    if (!parent || !child || IsHolder(parent) || IsHolder(child)) {
        return false;
    }
    const pugi::xml_node formerTop = DetachedTop(child);
    // Inserting before the holder keeps it last when appending to the document node.
    const bool moved = parent == tree_ && holder_
                           ? static_cast<bool>(parent.insert_move_before(child, holder_))
                           : static_cast<bool>(parent.append_move(child));
    // When formerTop equals child, child itself was a detached top and is now in the tree, so
    // nothing is left to collect.
    if (moved && formerTop != child) {
        // The subtree child came from may have been kept only for child's sake.
        CollectIfUnused(formerTop);
    }
    return moved;
}

pugi::xml_node XMLStorage::DetachedTop(pugi::xml_node node) const {
    if (!holder_) {
        return {};
    }
    for (; node; node = node.parent()) {
        if (node.parent() == holder_) {
            return node;
        }
    }
    return {};
}

void XMLStorage::AddHandle(pugi::xml_node_struct* node) {
    if (node != nullptr) {
        // Several wrappers on one node raise the same count.
        ++handles_[node];
    }
}

void XMLStorage::RemoveHandle(pugi::xml_node_struct* node) {
    const auto found = handles_.find(node);
    if (found == handles_.end()) {
        return;
    }
    if (--found->second > 0) {
        return;
    }
    handles_.erase(found);
    // DetachedTop is null for a node in the tree, so nothing is collected there.
    CollectIfUnused(DetachedTop(pugi::xml_node(node)));
}

void XMLStorage::CollectIfUnused(pugi::xml_node top) {
    if (!top) {
        return;
    }
    for (const auto& [handle, count] : handles_) {
        if (IsAncestorOrSelf(top, pugi::xml_node(handle))) {
            return;
        }
    }
    // Removing the top from the holder frees its whole subtree.
    holder_.remove_child(top);
}

}  // namespace tonarch
