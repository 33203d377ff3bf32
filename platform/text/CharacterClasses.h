#pragma once

namespace tonarch {

// The blanks of the settings file and of folder lists: a space or a tab, nothing else.
inline bool IsSpaceOrTab(char c) {
    return c == ' ' || c == '\t';
}

// The bytes below a space and DEL, which a settings key or value may not hold as they are.
inline bool IsControlByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

}  // namespace tonarch
