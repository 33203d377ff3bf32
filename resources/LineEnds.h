#pragma once

#include <string>
#include <string_view>

namespace tonarch {

// Every CR LF and every lone CR becomes LF: how the documents keep multi-line texts (the parser
// reads line ends that way too).
std::string WithLfLineEnds(std::string_view text);

// Every line end (LF, CR LF or a lone CR) becomes CR LF: how the user interface shows them.
std::string WithCrLfLineEnds(std::string_view text);

}  // namespace tonarch
