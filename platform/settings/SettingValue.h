#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tonarch {

// One typed value of the settings store, with the kinds a registry value can have here.
// Only the field that belongs to the kind is meaningful; the factories leave the others empty, so
// two values compare equal exactly when they hold the same thing.
struct SettingValue {
    enum class Kind { Number, Text, ExpandableText, MultiText };

    Kind kind = Kind::Number;
    std::uint32_t number = 0;
    std::string text;                // Text and ExpandableText
    std::vector<std::string> texts;  // MultiText

    static SettingValue Number(std::uint32_t value) {
        SettingValue result;
        result.number = value;
        return result;
    }
    static SettingValue Text(std::string value) {
        SettingValue result;
        result.kind = Kind::Text;
        result.text = std::move(value);
        return result;
    }
    // Kept as written; the reader chooses whether to pass it through ExpandText.
    static SettingValue ExpandableText(std::string value) {
        SettingValue result;
        result.kind = Kind::ExpandableText;
        result.text = std::move(value);
        return result;
    }
    static SettingValue MultiText(std::vector<std::string> values) {
        SettingValue result;
        result.kind = Kind::MultiText;
        result.texts = std::move(values);
        return result;
    }

    bool operator==(const SettingValue&) const = default;
};

}  // namespace tonarch
