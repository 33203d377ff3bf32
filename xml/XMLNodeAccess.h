#pragma once

#include <pugixml.hpp>

#include <memory>
#include <utility>

#include "xml/XMLNode.h"
#include "xml/XMLStorage.h"

namespace tonarch {

// How the wrapper's own code makes nodes and reaches the parser's node behind one.
struct XMLNodeAccess {
    static XMLNode Make(std::shared_ptr<XMLStorage> storage, pugi::xml_node node) {
        if (!storage || !node) {
            return {};
        }
        return XMLNode(std::move(storage), node.internal_object());
    }
    static const std::shared_ptr<XMLStorage>& StorageOf(const XMLNode& node) {
        return node.storage_;
    }
    static pugi::xml_node NodeOf(const XMLNode& node) { return pugi::xml_node(node.node_); }
};

}  // namespace tonarch
