#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tonarch {

// Why the last load of a document failed. code 0 means the last failure (if any) was not a parse
// error. Positions count characters from 1; -1 when there is none.
struct XMLParseError {
    int code = 0;
    long filePosition = -1;
    long line = -1;
    long linePosition = -1;
    std::string reason;
    std::string sourceText;  // the line the error is on
    std::string url;         // the file, for a load from a file

    // A parse error at byte offset of text (UTF-8): the character position, the line and the
    // column are counted from the start of text, and the line's text is kept.
    static XMLParseError AtOffset(int code, std::string_view reason, std::string_view text,
                                  std::size_t offset);
};

// The text a failed document operation is reported with: message alone when there is no parse
// error, else message and the parser's details.
std::string DescribeXMLFailure(std::string_view message, const XMLParseError& error);

}  // namespace tonarch
