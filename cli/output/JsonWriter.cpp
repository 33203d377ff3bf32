/*
 * Writes JSON to an output stream through a sequence of calls, and provides a quoting helper that
 * escapes text and replaces each invalid UTF-8 byte. A stack with one flag per open object or
 * array records whether it already holds an element, so BeforeValue puts a comma ahead of every
 * element but the first. A pending key suppresses that, so its value follows the colon directly.
 * Callers must balance Begin and End calls and alternate Key with a value inside objects, since
 * neither is checked here.
 */
#include "cli/output/JsonWriter.h"

#include <cstdio>
#include <ostream>

namespace tonarch {

namespace {

constexpr std::string_view kReplacement = "\\ufffd";

// The length of the UTF-8 sequence at the start of text; 0 when it is not one.
std::size_t Utf8SequenceLength(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    std::uint32_t lowest = 0;
    if (lead < 0x80) {
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        lowest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        lowest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        lowest = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) {
        return 0;
    }
    // Keeps only the payload bits of the lead byte: a 3-byte lead 0xE2 masked with 0x7F>>3 = 0x0F
    // leaves 0x02.
    std::uint32_t code = lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (next & 0x3Fu);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    // Rejects overlong encodings, values past U+10FFFF and UTF-16 surrogates, so the bytes of each
    // such sequence are replaced one by one.
    return code < lowest || code > 0x10FFFF || surrogate ? 0 : length;
}

}  // namespace

std::string JsonQuoted(std::string_view text) {
    std::string quoted = "\"";
    while (!text.empty()) {
        const char c = text.front();
        const std::size_t length = Utf8SequenceLength(text);
        // An invalid lead or broken sequence costs one byte, so scanning resumes at the next byte.
        if (length == 0) {
            quoted += kReplacement;
            text.remove_prefix(1);
            continue;
        }
        if (length > 1) {
            quoted += text.substr(0, length);
        } else if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (c == '\n') {
            quoted += "\\n";
        } else if (c == '\r') {
            quoted += "\\r";
        } else if (c == '\t') {
            quoted += "\\t";
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\u%04x", static_cast<unsigned char>(c));
            quoted += escaped;
        } else {
            quoted += c;
        }
        text.remove_prefix(length);
    }
    quoted += '"';
    return quoted;
}

// The value right after a key takes no comma and does not mark the container, since the key
// already did.
void JsonWriter::BeforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!hasValue_.empty()) {
        if (hasValue_.back()) {
            out_ << ',';
        }
        hasValue_.back() = true;
    }
}

JsonWriter& JsonWriter::BeginObject() {
    BeforeValue();
    out_ << '{';
    hasValue_.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::EndObject() {
    out_ << '}';
    if (!hasValue_.empty()) {
        hasValue_.pop_back();
    }
    return *this;
}

JsonWriter& JsonWriter::BeginArray() {
    BeforeValue();
    out_ << '[';
    hasValue_.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::EndArray() {
    out_ << ']';
    if (!hasValue_.empty()) {
        hasValue_.pop_back();
    }
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view key) {
    BeforeValue();
    out_ << JsonQuoted(key) << ':';
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view text) {
    BeforeValue();
    out_ << JsonQuoted(text);
    return *this;
}

JsonWriter& JsonWriter::Number(std::int64_t number) {
    BeforeValue();
    out_ << number;
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
    BeforeValue();
    out_ << (value ? "true" : "false");
    return *this;
}

JsonWriter& JsonWriter::Null() {
    BeforeValue();
    out_ << "null";
    return *this;
}

}  // namespace tonarch
