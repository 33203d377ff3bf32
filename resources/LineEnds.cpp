/*
 * Converts line ends between the LF form the documents store and the CR LF form the user interface
 * shows, always passing through LF first so that mixed input converts cleanly.
 */
#include "resources/LineEnds.h"

namespace tonarch {

std::string WithLfLineEnds(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR swallows an immediately following LF: "a\r\nb\rc\n" becomes "a\nb\nc\n".
        if (text[i] == '\r') {
            result += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            result += text[i];
        }
    }
    return result;
}

std::string WithCrLfLineEnds(std::string_view text) {
    // Normalising first keeps an existing CR LF from becoming CR CR LF.
    const std::string lf = WithLfLineEnds(text);
    std::string result;
    // The reserve allows for one line end per 16 characters; a longer result only costs a
    // reallocation.
    result.reserve(lf.size() + lf.size() / 16);
    for (const char c : lf) {
        if (c == '\n') {
            result += '\r';
        }
        result += c;
    }
    return result;
}

}  // namespace tonarch
