#include "services/CallName.h"

#include <array>

namespace tonarch {

namespace {

// Parts of a spelling in parentheses that are not the parameter list: clang's names of
// anonymous namespaces, classes and lambdas.
constexpr std::array<std::string_view, 3> kParenthesisedNames = {"(anonymous namespace)",
                                                                 "(anonymous class)", "(lambda"};

// Namespaces left out of the name, each with its "::".
constexpr std::array<std::string_view, 4> kNamespaces = {
    "tonarch::", "(anonymous namespace)::", "{anonymous}::", "std::"};

// Where the parameter list starts: the first '(' that opens no parenthesised name.
std::size_t ParameterListStart(std::string_view spelling) {
    std::size_t at = spelling.find('(');
    while (at != std::string_view::npos) {
        bool named = false;
        for (const std::string_view name : kParenthesisedNames) {
            if (spelling.substr(at, name.size()) == name) {
                named = true;
                break;
            }
        }
        if (!named) {
            return at;
        }
        const std::size_t close = spelling.find(')', at);
        if (close == std::string_view::npos) {
            return std::string_view::npos;
        }
        at = spelling.find('(', close + 1);
    }
    return at;
}

}  // namespace

std::string_view CallName(std::string_view spelling) {
    const std::size_t end = ParameterListStart(spelling);
    std::string_view name = spelling.substr(0, end);
    // The return type ends at the last space outside template arguments and parenthesised
    // names.
    int depth = 0;
    for (std::size_t i = name.size(); i > 0; --i) {
        const char c = name[i - 1];
        if (c == '>' || c == ')') {
            ++depth;
        } else if ((c == '<' || c == '(') && depth > 0) {
            --depth;
        } else if (c == ' ' && depth == 0) {
            name.remove_prefix(i);
            break;
        }
    }
    // Namespaces come first: the name starts after the last one.
    for (bool found = true; found;) {
        found = false;
        for (const std::string_view space : kNamespaces) {
            if (name.starts_with(space)) {
                name.remove_prefix(space.size());
                found = true;
            }
        }
    }
    return name;
}

}  // namespace tonarch
