#pragma once

// What the fuzz targets check with: a broken promise aborts, which the fuzzer and the replay
// test both report with the input that broke it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/TextCodec.h"

namespace tonarch::fuzz {

inline void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Whether a value survives a 16-bit field.
inline bool Fits16(std::int32_t value) {
    return value >= -32768 && value <= 32767;
}

// Characters, not bytes, of a UTF-8 text (a broken sequence counts as one).
inline std::size_t CountChars(std::string_view utf8) {
    std::size_t count = 0;
    std::size_t pos = 0;
    char32_t ignored = 0;
    while (pos < utf8.size()) {
        (void)NextCodePoint(utf8, pos, ignored);
        ++count;
    }
    return count;
}

}  // namespace tonarch::fuzz
