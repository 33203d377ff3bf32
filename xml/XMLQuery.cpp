/*
 * Parses the query subset into a list of steps by consuming rest_ from the front. Parse reads
 * steps separated by '/', and each step reads a test and then any number of bracketed attribute
 * predicates. $variables are replaced by their values while parsing, so a value never changes the
 * query's structure. Any character that does not fit the grammar at its place, including trailing
 * text, makes the whole parse give nullopt.
 */
#include "xml/XMLQuery.h"

namespace tonarch {

namespace {

// Bytes of 0x80 and above are accepted without decoding, so names with UTF-8 characters pass byte
// by byte.
bool IsQueryNameStart(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || byte >= 0x80;
}

// Digits, '-', '.' and ':' may follow the first character but cannot start a name, so "./SIMM"
// starts with a self step and not a name.
bool IsQueryNameChar(char c) {
    return IsQueryNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
}

class QueryParser {
public:
    QueryParser(std::string_view query, const XMLQueryVariables& variables)
        : rest_(query), variables_(variables) {}

    // Example: "./Object[@ID=$kind]" gives a Self step, then '/' is taken, then an Element step
    // "Object" with one predicate. An empty query, a trailing '/' or "//" fails because ParseStep
    // finds no test.
    std::optional<std::vector<XMLQueryStep>> Parse() {
        std::vector<XMLQueryStep> steps;
        for (;;) {
            std::optional<XMLQueryStep> step = ParseStep();
            if (!step) {
                return std::nullopt;
            }
            steps.push_back(std::move(*step));
            if (rest_.empty()) {
                return steps;
            }
            // Anything after a complete step other than '/', such as a space, rejects the query.
            if (!Take('/')) {
                return std::nullopt;
            }
        }
    }

private:
    bool Take(char c) {
        if (rest_.empty() || rest_.front() != c) {
            return false;
        }
        rest_.remove_prefix(1);
        return true;
    }

    // Compares the prefix as exact bytes; ParseStep tries the keywords before TakeName so that
    // "text()" is not read as an element named text followed by a stray '('.
    bool TakeWord(std::string_view word) {
        if (rest_.substr(0, word.size()) != word) {
            return false;
        }
        rest_.remove_prefix(word.size());
        return true;
    }

    // Only space and tab are skipped, and only inside predicates; outside them spaces reject the
    // query.
    void SkipSpaces() {
        while (!rest_.empty() && (rest_.front() == ' ' || rest_.front() == '\t')) {
            rest_.remove_prefix(1);
        }
    }

    std::optional<std::string> TakeName() {
        if (rest_.empty() || !IsQueryNameStart(rest_.front())) {
            return std::nullopt;
        }
        std::size_t length = 1;
        while (length < rest_.size() && IsQueryNameChar(rest_[length])) {
            ++length;
        }
        std::string name(rest_.substr(0, length));
        rest_.remove_prefix(length);
        return name;
    }

    std::optional<XMLQueryStep> ParseStep() {
        XMLQueryStep step;
        // A '.' cannot start a name, so checking it first takes nothing away from names. For "..",
        // the second '.' is not '/' and the step is rejected.
        if (Take('.')) {
            // The self step takes no predicates in the abbreviated form, and ".." is not offered.
            if (!rest_.empty() && rest_.front() != '/') {
                return std::nullopt;
            }
            return step;
        }
        if (Take('*')) {
            step.test = XMLQueryStep::Test::AnyElement;
        } else if (TakeWord("text()")) {
            step.test = XMLQueryStep::Test::Text;
        } else if (TakeWord("comment()")) {
            step.test = XMLQueryStep::Test::Comment;
        } else if (TakeWord("node()")) {
            step.test = XMLQueryStep::Test::AnyNode;
        } else if (std::optional<std::string> name = TakeName()) {
            step.test = XMLQueryStep::Test::Element;
            step.name = std::move(*name);
        } else {
            return std::nullopt;
        }
        // Several predicates on one step must all hold, as in "[@a][@b='x']".
        while (Take('[')) {
            std::optional<XMLQueryPredicate> predicate = ParsePredicate();
            if (!predicate) {
                return std::nullopt;
            }
            step.predicates.push_back(std::move(*predicate));
        }
        return step;
    }

    // After "[": "@NAME", optionally "=" and a quoted text or a variable, then "]".
    std::optional<XMLQueryPredicate> ParsePredicate() {
        XMLQueryPredicate predicate;
        SkipSpaces();
        if (!Take('@')) {
            return std::nullopt;
        }
        std::optional<std::string> attribute = TakeName();
        if (!attribute) {
            return std::nullopt;
        }
        predicate.attribute = std::move(*attribute);
        SkipSpaces();
        if (Take('=')) {
            SkipSpaces();
            std::optional<std::string> value = TakeValue();
            if (!value) {
                return std::nullopt;
            }
            predicate.hasValue = true;
            predicate.value = std::move(*value);
            SkipSpaces();
        }
        if (!Take(']')) {
            return std::nullopt;
        }
        return predicate;
    }

    // A variable's value is used as it stands, with no quoting. Quoted text has no escapes and
    // ends at the first matching quote: for "'12']", close is 3, the value is "12" and "]" is
    // left.
    std::optional<std::string> TakeValue() {
        if (Take('$')) {
            const std::optional<std::string> name = TakeName();
            if (!name) {
                return std::nullopt;
            }
            // An unknown variable rejects the whole query instead of matching nothing.
            const auto found = variables_.find(*name);
            if (found == variables_.end()) {
                return std::nullopt;
            }
            return found->second;
        }
        if (rest_.empty() || (rest_.front() != '\'' && rest_.front() != '"')) {
            return std::nullopt;
        }
        const char quote = rest_.front();
        const std::size_t close = rest_.find(quote, 1);
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        std::string value(rest_.substr(1, close - 1));
        rest_.remove_prefix(close + 1);
        return value;
    }

    std::string_view rest_;
    // Held by reference, so the map must outlive the parser; ParseXMLQuery uses the parser only
    // within its own call.
    const XMLQueryVariables& variables_;
};

}  // namespace

std::optional<std::vector<XMLQueryStep>> ParseXMLQuery(std::string_view query,
                                                       const XMLQueryVariables& variables) {
    return QueryParser(query, variables).Parse();
}

}  // namespace tonarch
