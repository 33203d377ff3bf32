#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tonarch {

// Values a query refers to as $name, so that text from outside is compared, never parsed as part
// of a query.
using XMLQueryVariables = std::map<std::string, std::string, std::less<>>;

// One condition on a node: its attribute is present, or equals a text (compared as text).
struct XMLQueryPredicate {
    std::string attribute;
    bool hasValue = false;  // false: the attribute only has to be present
    std::string value;
};

// One step of a query: the node itself, or its children that pass the test and every predicate.
struct XMLQueryStep {
    enum class Test { Self, Element, AnyElement, Text, Comment, AnyNode };
    Test test = Test::Self;
    std::string name;  // for Element
    std::vector<XMLQueryPredicate> predicates;
};

// The queries the documents are searched with: relative paths of child steps and self steps,
// such as "./SIMM", "NAME[@ID='12']", "./Object[@ID=$kind]", "*", "text()". A step tests a name,
// "*", "text()", "comment()" or "node()", and takes predicates "[@NAME='text']",
// "[@NAME=\"text\"]", "[@NAME=$variable]" or "[@NAME]". Variables are replaced by their values
// here. nullopt for anything else (an absolute path, "//", an unknown variable, a number compared
// without quotes), which is a mistake of the caller.
std::optional<std::vector<XMLQueryStep>> ParseXMLQuery(std::string_view query,
                                                       const XMLQueryVariables& variables);

}  // namespace tonarch
