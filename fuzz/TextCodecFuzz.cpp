// Fuzz driver for the text conversions and the formatter: whatever the input, no conversion may
// crash or read outside it, and the round trips that must hold do hold:
// - Windows-1252 -> UTF-8 -> Windows-1252 gives back every byte;
// - whatever a conversion to UTF-8 produces is valid UTF-8, and converting it to UTF-16LE and
//   back changes nothing (so valid UTF-8 input itself survives that round trip);
// - converting to Windows-1252 gives one byte per character;
// - a cut to N characters is a start of the text with at most N characters;
// - the input used as a format, with arguments of every kind, formats without failing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/FuzzChecks.h"
#include "platform/text/Format.h"
#include "platform/text/TextCodec.h"

namespace {

bool IsValidUtf8(std::string_view text) {
    std::size_t pos = 0;
    char32_t c = 0;
    while (pos < text.size()) {
        if (!tonarch::NextCodePoint(text, pos, c)) {
            return false;
        }
    }
    return true;
}

using tonarch::fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    const std::string fromCp1252 = tonarch::Cp1252ToUtf8(input);
    Check(IsValidUtf8(fromCp1252));
    Check(tonarch::Utf8ToCp1252(fromCp1252) == input);

    const std::string toCp1252 = tonarch::Utf8ToCp1252(input);
    Check(toCp1252.size() == tonarch::CountChars(input));

    const std::string fromUtf16 = tonarch::Utf16LeToUtf8(input);
    Check(IsValidUtf8(fromUtf16));
    Check(tonarch::Utf16LeToUtf8(tonarch::Utf8ToUtf16Le(fromUtf16)) == fromUtf16);

    const std::string toUtf16 = tonarch::Utf8ToUtf16Le(input);
    Check(toUtf16.size() % 2 == 0);
    const std::string throughUtf16 = tonarch::Utf16LeToUtf8(toUtf16);
    Check(IsValidUtf8(throughUtf16));
    if (IsValidUtf8(input)) {
        Check(throughUtf16 == input);
    }

    const std::size_t maxChars = size == 0 ? 0 : data[0] % 16;
    const std::string cut = tonarch::TruncateToChars(input, maxChars);
    Check(input.starts_with(cut));
    Check(tonarch::CountChars(cut) <= maxChars);

    const char* const nullText = nullptr;
    const int local = 0;
    const std::string formatted =
        tonarch::Format(input, -1, 7u, std::int64_t{-2}, 'x', U'\u20AC', 2.5, nullText, "text",
                        fromCp1252, &local, static_cast<std::uint8_t>(size), -1e300);
    Check(formatted.size() <= (size + 1) * 5000);
    return 0;
}
