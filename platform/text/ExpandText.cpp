#include "platform/text/ExpandText.h"

#include <cstdlib>
#include <string_view>

namespace tonarch {

namespace {

// The value of a variable named by text, or nullptr when the name is empty or not set.
const char* VariableValue(std::string_view name) {
    if (name.empty()) {
        return nullptr;
    }
    return std::getenv(std::string(name).c_str());
}

}  // namespace

std::string ExpandText(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    std::size_t position = 0;
    while (position < text.size()) {
        const char c = text[position];
        const bool percent = c == '%';
        const bool brace = c == '$' && position + 1 < text.size() && text[position + 1] == '{';
        if (!percent && !brace) {
            result += c;
            ++position;
            continue;
        }
        const std::size_t nameStart = position + (percent ? 1 : 2);
        const std::size_t close = text.find(percent ? '%' : '}', nameStart);
        const char* value =
            close == std::string::npos
                ? nullptr
                : VariableValue(std::string_view(text).substr(nameStart, close - nameStart));
        if (value == nullptr) {
            // Leave the opening character and look again from the next one: in "100% of %HOME%"
            // the first percent sign is plain text and the second starts a reference.
            result += c;
            ++position;
            continue;
        }
        result += value;
        position = close + 1;
    }
    return result;
}

}  // namespace tonarch
