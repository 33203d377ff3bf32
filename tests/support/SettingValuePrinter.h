#pragma once

#include <ostream>
#include <string>

#include "platform/settings/SettingValue.h"

namespace tonarch {

// Lets test failures show a value as its kind and contents.
inline void PrintTo(const SettingValue& value, std::ostream* out) {
    switch (value.kind) {
        case SettingValue::Kind::Number:
            *out << "number " << value.number;
            break;
        case SettingValue::Kind::Text:
            *out << "text \"" << value.text << '"';
            break;
        case SettingValue::Kind::ExpandableText:
            *out << "expand \"" << value.text << '"';
            break;
        case SettingValue::Kind::MultiText:
            *out << "multi";
            for (const std::string& text : value.texts) {
                *out << " \"" << text << '"';
            }
            break;
    }
}

}  // namespace tonarch
