/*
 * Keeps setup names in the settings store as values under a Setups subkey of the module's
 * configuration key, each value named by the setup's decimal number. GetSetupNames reads every
 * digit-named value into a number-to-name map. SetSetupName stores a name as text and writes only
 * when the stored value differs.
 */
#include <string>

#include "platform/settings/SettingsStore.h"
#include "resources/GlobalResources.h"
#include "services/GlobalConfigurations.h"

namespace tonarch {

namespace {

// A value name that is a setup number: decimal digits only, small enough for an int.
std::optional<int> SetupNumber(std::string_view name) {
    // Nine digits at most: 999999999 fits an int, and a tenth digit could overflow it.
    if (name.empty() || name.size() > 9) {
        return std::nullopt;
    }
    int number = 0;
    for (const char c : name) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        // "042" goes 0, 4, then 42; leading zeros are accepted.
        number = number * 10 + (c - '0');
    }
    return number;
}

// Text kinds give their text (the first of a multi-text); a number gives no name.
std::string NameOf(const SettingValue& value) {
    switch (value.kind) {
        case SettingValue::Kind::Text:
        case SettingValue::Kind::ExpandableText:
            return value.text;
        case SettingValue::Kind::MultiText:
            return value.texts.empty() ? std::string() : value.texts.front();
        case SettingValue::Kind::Number:
            break;
    }
    return {};
}

}  // namespace

std::string GlobalResources::SetupNamesKey() const {
    return configurations_.ModuleConfigurationKey() + "\\Setups";
}

void GlobalResources::GetSetupNames(std::map<int, std::string>& names) {
    const std::string key = SetupNamesKey();
    settings_.CreateKey(key);
    for (const std::string& valueName : settings_.ValueNames(key)) {
        const std::optional<int> number = SetupNumber(valueName);
        if (!number) {
            continue;
        }
        const std::optional<SettingValue> value = settings_.Read(key, valueName);
        // An unreadable value or a Number value still gives an entry, with an empty name. emplace
        // keeps an entry already present, so of "7" and "07" the one listed first wins.
        names.emplace(*number, value ? NameOf(*value) : std::string());
    }
}

void GlobalResources::SetSetupName(int number, std::string_view name) {
    const std::string key = SetupNamesKey();
    const std::string valueName = std::to_string(number);
    settings_.CreateKey(key);
    const std::optional<SettingValue> current = settings_.Read(key, valueName);
    const SettingValue wanted = SettingValue::Text(std::string(name));
    if (!current || !(*current == wanted)) {
        settings_.Write(key, valueName, wanted);
    }
}

}  // namespace tonarch
