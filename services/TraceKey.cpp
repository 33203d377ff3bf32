/*
 * Reads one value of the trace settings key as text, whatever kind it is stored as.
 */
#include "services/TraceKey.h"

#include "platform/settings/SettingsStore.h"
#include "platform/text/ExpandText.h"

namespace tonarch {

std::string ReadTraceText(std::string_view name) {
    const auto value = GetSettingsStore().Read(kTraceKey, name);
    if (!value) {
        return {};
    }
    switch (value->kind) {
        case SettingValue::Kind::Text:
            return value->text;
        case SettingValue::Kind::ExpandableText:
            return ExpandText(value->text);
        case SettingValue::Kind::Number:
            return std::to_string(value->number);
        case SettingValue::Kind::MultiText:
            // A multi-text gives only its first string, or an empty text when the list has none.
            return value->texts.empty() ? std::string() : value->texts.front();
    }
    // Reached only for a kind outside the four handled above.
    return {};
}

}  // namespace tonarch
