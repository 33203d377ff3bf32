#pragma once

// What the fuzz targets check with: a broken promise aborts, which the fuzzer and the replay
// test both report with the input that broke it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/text/TextCodec.h"

namespace tonarch::fuzz {

// The line of the broken check is printed first, so a crash report says which promise broke.
// (The builtins, not std::source_location: the fuzz build's clang lacks what the library's
// source_location needs.)
inline void Check(bool condition, const char* file = __builtin_FILE(),
                  int line = __builtin_LINE()) {
    if (!condition) {
        std::fprintf(stderr, "fuzz check failed: %s:%d\n", file, line);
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
