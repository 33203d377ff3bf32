#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/text/Format.h"

namespace tonarch {

// The lines of an instrument definition file (".ins", read by the Sonar sequencer). Lines are
// added as UTF-8 and kept whole, however long; the file's bytes are each line in Windows-1252
// ("?" for a character it lacks) followed by CR LF.
class InstrumentDefinitionText {
public:
    void Line(std::string_view text);
    template <typename... Args>
    void Line(std::string_view format, const Args&... args) {
        Line(std::string_view(Format(format, args...)));
    }
    void EmptyLine() { Line(std::string_view()); }
    // "; " and 70 hyphens, the line that opens each part of the file.
    void SeparatorLine();

    const std::string& Bytes() const { return bytes_; }
    std::size_t LineCount() const { return lines_; }

private:
    std::string bytes_;
    std::size_t lines_ = 0;
};

// Blanks in place of the characters that would end or break a section name or a key of the
// file: ":", "=", "[", "]", "&" and "*".
std::string WithoutSectionCharacters(std::string text);
// "&" doubled, as the file writes it in patch names.
std::string WithAmpersandsDoubled(std::string_view text);
// Without the blanks at either end.
std::string WithoutOuterBlanks(std::string_view text);

}  // namespace tonarch
