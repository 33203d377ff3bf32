/*
 * Builds the details reported for a parse failure and formats them into one message. AtOffset
 * turns a byte offset into a character position, a line number and a column, and keeps that line's
 * text cut to a fixed length. DescribeXMLFailure adds those details to a message only when a parse
 * error code is set.
 */
#include "xml/XMLParseError.h"

#include <algorithm>

#include "platform/text/Format.h"

namespace tonarch {

namespace {

// The source line shown in a report is cut to this many characters.
constexpr std::size_t kMaxSourceTextChars = 200;

}  // namespace

XMLParseError XMLParseError::AtOffset(int code, std::string_view reason, std::string_view text,
                                      std::size_t offset) {
    // An offset past the end is clamped so that it points just after the last character.
    offset = std::min(offset, text.size());
    XMLParseError error;
    error.code = code;
    error.reason = std::string(reason);
    std::size_t lineStart = 0;
    long line = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        // CR LF, a lone CR and a lone LF each end one line.
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
            ++line;
            lineStart = i + 1;
        }
    }
    // The shown line ends at the next CR or LF after its start, or at the end of text.
    std::size_t lineEnd = text.find_first_of("\r\n", lineStart);
    if (lineEnd == std::string_view::npos) {
        lineEnd = text.size();
    }
    error.filePosition = static_cast<long>(CountChars(text.substr(0, offset))) + 1;
    error.line = line;
    error.linePosition =
        static_cast<long>(CountChars(text.substr(lineStart, offset - lineStart))) + 1;
    error.sourceText =
        TruncateToChars(text.substr(lineStart, lineEnd - lineStart), kMaxSourceTextChars);
    return error;
}

std::string DescribeXMLFailure(std::string_view message, const XMLParseError& error) {
    // Code 0 means no parse error, so the message is returned without the report.
    if (error.code == 0) {
        return std::string(message);
    }
    const std::string report = Format(
        "XML reports:\nError Code: %d\nFile Position: %d\nLine: %d\nLine Position: %d\nReason: "
        "%s\nSource Text: %s\nURL: %s\n",
        error.code, error.filePosition, error.line, error.linePosition, error.reason,
        error.sourceText, error.url);
    return Format("%s. Parse Error. %s", message, report);
}

}  // namespace tonarch
