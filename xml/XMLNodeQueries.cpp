/*
 * Runs the small path queries of XMLQuery against a stored tree and wraps the nodes found.
 * Evaluate parses the query text with ParseXMLQuery and then, for each step, replaces the current
 * node list with the children that pass the step's test and predicates. It walks children only
 * through the XMLStorage accessors, so the holding element for detached nodes is never matched.
 * The XMLNode methods turn a null node into an empty result and wrap matches with
 * XMLNodeAccess::Make.
 */
#include <pugixml.hpp>

#include <optional>
#include <vector>

#include "services/Logger.h"
#include "xml/XMLElement.h"
#include "xml/XMLNode.h"
#include "xml/XMLNodeAccess.h"
#include "xml/XMLQuery.h"
#include "xml/XMLStorage.h"

namespace tonarch {

namespace {

// Self gives false here because Evaluate skips self steps before this is called. Element compares
// the node's full name, prefix included, exactly; Text accepts both PCDATA and CDATA nodes.
bool PassesTest(pugi::xml_node node, const XMLQueryStep& step) {
    switch (step.test) {
        case XMLQueryStep::Test::Element:
            return node.type() == pugi::node_element && step.name == node.name();
        case XMLQueryStep::Test::AnyElement:
            return node.type() == pugi::node_element;
        case XMLQueryStep::Test::Text:
            return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
        case XMLQueryStep::Test::Comment:
            return node.type() == pugi::node_comment;
        case XMLQueryStep::Test::AnyNode:
            return true;
        case XMLQueryStep::Test::Self:
            break;
    }
    return false;
}

// All predicates must hold, and an absent attribute fails even when no value is asked for. A step
// with no predicates passes every node.
bool PassesPredicates(pugi::xml_node node, const XMLQueryStep& step) {
    for (const XMLQueryPredicate& predicate : step.predicates) {
        const pugi::xml_attribute attribute = node.attribute(predicate.attribute.c_str());
        if (!attribute || (predicate.hasValue && predicate.value != attribute.value())) {
            return false;
        }
    }
    return true;
}

// The nodes a query finds from start, in document order; nullopt when the query is not one the
// documents are searched with. Each step only goes down one level, so the nodes of every step
// stay in document order without sorting.
std::optional<std::vector<pugi::xml_node>> Evaluate(const XMLStorage& storage, pugi::xml_node start,
                                                    std::string_view query,
                                                    const XMLQueryVariables& variables) {
    const std::optional<std::vector<XMLQueryStep>> steps = ParseXMLQuery(query, variables);
    if (!steps) {
        TONARCH_LOG(kLogWarning, "XML query not understood: %s", query);
        return std::nullopt;
    }
    // Seeding with start lets a query made only of self steps, such as ".", return start itself.
    std::vector<pugi::xml_node> found{start};
    for (const XMLQueryStep& step : *steps) {
        if (step.test == XMLQueryStep::Test::Self) {
            continue;
        }
        std::vector<pugi::xml_node> next;
        for (const pugi::xml_node parent : found) {
            // FirstChildOf and NextSiblingOf skip the holding element, so "*" under the document
            // node never finds it.
            for (pugi::xml_node child = storage.FirstChildOf(parent); child;
                 child = storage.NextSiblingOf(child)) {
                if (PassesTest(child, step) && PassesPredicates(child, step)) {
                    next.push_back(child);
                }
            }
        }
        // Once a step finds nothing, the later steps loop over an empty list and the result stays
        // empty.
        found = std::move(next);
    }
    return found;
}

}  // namespace

XMLNode XMLNode::SelectSingleNode(std::string_view query,
                                  const XMLQueryVariables& variables) const {
    if (!node_) {
        return {};
    }
    const std::optional<std::vector<pugi::xml_node>> found =
        Evaluate(*storage_, pugi::xml_node(node_), query, variables);
    // A query that could not be parsed and one that matched nothing both give an empty XMLNode;
    // only the first logs a warning.
    if (!found || found->empty()) {
        return {};
    }
    // The first match in document order; for "NAME[@ID='12']" that is the first NAME child with ID
    // equal to 12.
    return XMLNodeAccess::Make(storage_, found->front());
}

// Appends to elements without clearing it, and drops text, comment and other non-element matches.
// Returns true even when nothing matched; false only for a null node or an unparsed query.
bool XMLNode::SelectElements(std::string_view query, std::vector<XMLElement>& elements,
                             const XMLQueryVariables& variables) const {
    if (!node_) {
        return false;
    }
    const std::optional<std::vector<pugi::xml_node>> found =
        Evaluate(*storage_, pugi::xml_node(node_), query, variables);
    if (!found) {
        return false;
    }
    for (const pugi::xml_node node : *found) {
        if (node.type() == pugi::node_element) {
            elements.emplace_back(XMLNodeAccess::Make(storage_, node));
        }
    }
    return true;
}

// Appends only element children, skipping text and comments, in document order. The holding
// element is not listed because the storage accessors hide it.
bool XMLNode::GetChildElements(std::vector<XMLElement>& elements) const {
    if (!node_) {
        return false;
    }
    for (pugi::xml_node child = storage_->FirstChildOf(pugi::xml_node(node_)); child;
         child = storage_->NextSiblingOf(child)) {
        if (child.type() == pugi::node_element) {
            elements.emplace_back(XMLNodeAccess::Make(storage_, child));
        }
    }
    return true;
}

}  // namespace tonarch
