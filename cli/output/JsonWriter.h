#pragma once

#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace tonarch {

// Writes one JSON value to a stream as it is built, with the commas and quoting done here:
// objects and arrays nest, keys come before the values of an object. The caller keeps the
// nesting right; the text is compact, one line.
class JsonWriter {
public:
    explicit JsonWriter(std::ostream& out) : out_(out) {}

    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    JsonWriter& Key(std::string_view key);
    JsonWriter& String(std::string_view text);
    JsonWriter& Number(std::int64_t number);
    JsonWriter& Bool(bool value);
    JsonWriter& Null();

    // Key and value at once.
    JsonWriter& Field(std::string_view key, std::string_view text) { return Key(key).String(text); }
    JsonWriter& Field(std::string_view key, const char* text) { return Key(key).String(text); }
    template <std::integral Integer>
    requires(!std::same_as<Integer, bool>) JsonWriter& Field(std::string_view key, Integer number) {
        return Key(key).Number(static_cast<std::int64_t>(number));
    }
    JsonWriter& Field(std::string_view key, bool value) { return Key(key).Bool(value); }

private:
    void BeforeValue();

    std::ostream& out_;
    // One entry per open object or array: whether it holds a value already.
    std::vector<bool> hasValue_;
    bool afterKey_ = false;
};

// text as a JSON string, quotes included. Control characters are escaped; bytes that are not
// UTF-8 become U+FFFD, so the result is always valid JSON.
std::string JsonQuoted(std::string_view text);

}  // namespace tonarch
