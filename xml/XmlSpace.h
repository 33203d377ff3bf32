#pragma once

namespace tonarch {

// The white space of XML: space, tab, carriage return and line feed.
inline bool IsXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace tonarch
