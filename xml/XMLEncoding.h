#pragma once

#include <string>
#include <string_view>

namespace tonarch {

// The text of an XML file as UTF-8, whatever form it was saved in: UTF-8 (with or without its
// byte-order mark), UTF-16 in either byte order (with a byte-order mark, or recognised by its
// first characters), or ISO-8859-1 / Windows-1252 when the declaration names them. Anything else
// is taken as UTF-8. Never fails; the parser judges the result.
std::string DecodeXMLBytes(std::string_view bytes);

// Documents are always written as UTF-8. A declaration whose encoding names something else would
// then lie, so this tells whether an encoding name means UTF-8.
bool IsUtf8EncodingName(std::string_view name);

}  // namespace tonarch
