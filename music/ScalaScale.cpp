#include "music/ScalaScale.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <optional>

namespace tonarch {
namespace {

constexpr std::int64_t kLargestNumber = std::numeric_limits<std::int32_t>::max();
constexpr double kCentsPerOctave = 1200.0;

bool IsComment(std::string_view line) {
    const std::string_view trimmed = TrimBlanks(line);
    return !trimmed.empty() && trimmed.front() == '!';
}

// A decimal whole number of digits only, at most 2^31-1 ("012" is 12).
std::optional<std::int64_t> ReadDecimal(std::string_view digits) {
    if (digits.empty() || digits.size() > 12) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    if (value > kLargestNumber) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> ReadPitch(std::string_view word) {
    if (word.find('.') != std::string_view::npos) {
        double cents = 0.0;
        const char* end = word.data() + word.size();
        const auto [ptr, error] = std::from_chars(word.data(), end, cents);
        if (error != std::errc() || ptr != end || !std::isfinite(cents)) {
            return std::nullopt;
        }
        return cents;
    }
    const std::size_t slash = word.find('/');
    const auto numerator = ReadDecimal(word.substr(0, slash));
    const auto denominator = slash == std::string_view::npos ? std::optional<std::int64_t>(1)
                                                             : ReadDecimal(word.substr(slash + 1));
    if (!numerator || !denominator || *numerator == 0 || *denominator == 0) {
        return std::nullopt;
    }
    const double cents = kCentsPerOctave * std::log2(static_cast<double>(*numerator) /
                                                     static_cast<double>(*denominator));
    if (!std::isfinite(cents)) {
        return std::nullopt;
    }
    return cents;
}

}  // namespace

std::vector<std::string_view> SplitTextLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::string_view TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::string_view FirstWord(std::string_view line) {
    const std::string_view trimmed = TrimBlanks(line);
    return trimmed.substr(0, trimmed.find_first_of(" \t"));
}

bool ParseScalaScale(std::string_view text, ScalaScale& scale) {
    std::optional<std::string> description;
    std::optional<std::int64_t> count;
    std::vector<double> pitches;
    for (const std::string_view line : SplitTextLines(text)) {
        if (IsComment(line)) {
            continue;
        }
        if (!description) {
            description = std::string(TrimBlanks(line));
            continue;
        }
        const std::string_view word = FirstWord(line);
        if (word.empty()) {
            continue;
        }
        if (!count) {
            count = ReadDecimal(word);
            if (!count) {
                return false;
            }
            continue;
        }
        const auto pitch = ReadPitch(word);
        if (!pitch || static_cast<std::int64_t>(pitches.size()) >= *count) {
            return false;
        }
        pitches.push_back(*pitch);
    }
    if (!description || !count || *count == 0 ||
        static_cast<std::int64_t>(pitches.size()) != *count) {
        return false;
    }
    scale.description = std::move(*description);
    scale.pitches = std::move(pitches);
    return true;
}

bool ReadSmallTextFile(const std::filesystem::path& path, std::size_t limit, std::string& text,
                       bool& tooLarge) {
    tooLarge = false;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    std::string content;
    char buffer[4096];
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        content.append(buffer, static_cast<std::size_t>(file.gcount()));
        if (content.size() > limit) {
            tooLarge = true;
            return false;
        }
    }
    if (file.bad()) {
        return false;
    }
    text = std::move(content);
    return true;
}

bool ReadScalaFile(const std::filesystem::path& path, ScalaScale& scale, std::string& message) {
    std::string text;
    bool tooLarge = false;
    if (!ReadSmallTextFile(path, kLargestScalaFile, text, tooLarge)) {
        message = tooLarge ? kScalaUnreadable : kScalaOpenFailed;
        return false;
    }
    if (!ParseScalaScale(text, scale)) {
        message = kScalaUnreadable;
        return false;
    }
    return true;
}

}  // namespace tonarch
