/*
 * Reads and writes the configuration options in the settings store, and answers with the table
 * default when no value is stored. Each option is a value, named by its table key, under the key
 * of a named configuration. One mutex guards two keys: the chosen configuration's, and an optional
 * module configuration's that only ROMHash and Capabilities follow. Number and boolean writes that
 * equal the default delete the stored value instead. It also writes a text file describing every
 * option, once per program version, and GetConfigurations gives the one shared instance.
 */
#include "services/GlobalConfigurations.h"

#include "platform/files/AtomicFile.h"
#include "platform/files/Folders.h"
#include "platform/settings/SettingsStore.h"
#include "platform/text/Format.h"
#include "platform/text/TextCodec.h"
#include "services/Logger.h"
#include "services/ProgramVersion.h"
#include "services/SettingValueText.h"

namespace tonarch {

namespace {

// Joins the product key and the configuration name with a backslash, so each configuration is a
// subkey under the product key.
std::string ConfigurationKeyOf(std::string_view configurationName) {
    return std::string(kProductKey) + "\\" + std::string(configurationName);
}

// Puts a '\r' before every '\n', so "a\nb" becomes "a\r\nb". Text that already held "\r\n" would
// gain a second '\r', but the '\n'-only output of DescriptionText never does. The reserve allows
// one extra byte per 16 characters.
std::string WithCrLf(std::string_view text) {
    std::string result;
    result.reserve(text.size() + text.size() / 16);
    for (const char character : text) {
        if (character == '\n') {
            result += '\r';
        }
        result += character;
    }
    return result;
}

// Lists every option in table order with its key, the default of its own kind and its description,
// under a heading with the program's version. Booleans show as "True(1)" or "False(0)".
std::string DescriptionText() {
    std::string text = "Configurations File\n";
    text += "===================\n\n";
    text += Format("Tonarch Version %d.%d\n\n", kVersionMajor, kVersionMinor);
    for (const OptionRecord& option : ConfigurationOptions()) {
        switch (option.kind) {
            case OptionKind::Text:
                text += Format("Configuration: %s\nDefault: %s\nDescription:%s\n\n", option.key,
                               option.defaultText, option.description);
                break;
            case OptionKind::Number:
                text += Format("Configuration: %s\nDefault: %d\nDescription:%s\n\n", option.key,
                               option.defaultNumber, option.description);
                break;
            case OptionKind::Boolean:
                text += Format("Configuration: %s\nDefault: %s\nDescription:%s\n\n", option.key,
                               option.defaultBool ? "True(1)" : "False(0)", option.description);
                break;
        }
    }
    return text;
}

}  // namespace

// Starts on the default configuration's key without creating it in the store; SetConfigurationName
// creates each key it switches to.
GlobalConfigurations::GlobalConfigurations(SettingsStore& store)
    : store_(store), key_(ConfigurationKeyOf(kDefaultConfigurationName)) {}

// The key is built and created in the store before the lock is taken, so the store is never called
// while mutex_ is held. Name and key then change together, so a reader holding the lock never sees
// one without the other.
void GlobalConfigurations::SetConfigurationName(std::string_view name) {
    std::string key = ConfigurationKeyOf(name);
    store_.CreateKey(key);
    const std::lock_guard lock(mutex_);
    configurationName_ = std::string(name);
    key_ = std::move(key);
}

std::string GlobalConfigurations::ConfigurationName() const {
    const std::lock_guard lock(mutex_);
    return configurationName_;
}

std::string GlobalConfigurations::ConfigurationKey() const {
    const std::lock_guard lock(mutex_);
    return key_;
}

// An empty name clears the module configuration, so ROMHash and Capabilities fall back to the
// chosen configuration. Any other name gets its key created first, as in SetConfigurationName.
void GlobalConfigurations::SetModuleConfigurationName(std::string_view name) {
    std::string key = name.empty() ? std::string() : ConfigurationKeyOf(name);
    if (!key.empty()) {
        store_.CreateKey(key);
    }
    const std::lock_guard lock(mutex_);
    moduleConfigurationName_ = std::string(name);
    moduleKey_ = std::move(key);
}

// While no module configuration is set, this and ModuleConfigurationKey answer with the chosen
// configuration's name and key.
std::string GlobalConfigurations::ModuleConfigurationName() const {
    const std::lock_guard lock(mutex_);
    return moduleConfigurationName_.empty() ? configurationName_ : moduleConfigurationName_;
}

std::string GlobalConfigurations::ModuleConfigurationKey() const {
    const std::lock_guard lock(mutex_);
    return moduleKey_.empty() ? key_ : moduleKey_;
}

// True while no module configuration is set, that is, while the module options live under the
// chosen configuration's own key.
bool GlobalConfigurations::ModuleDataIsOwn() const {
    const std::lock_guard lock(mutex_);
    return moduleKey_.empty();
}

bool GlobalConfigurations::DescribesModule(ConfigOption id) {
    return id == ConfigOption::ROMHash || id == ConfigOption::Capabilities;
}

// Picks the key an option is read from and written to: the module key for the options
// DescribesModule names, the chosen key for the rest.
std::string GlobalConfigurations::KeyOf(const OptionRecord& option) const {
    return DescribesModule(option.id) ? ModuleConfigurationKey() : ConfigurationKey();
}

std::optional<SettingValue> GlobalConfigurations::ReadValue(const std::string& key,
                                                            std::string_view name) {
    return store_.Read(key, name);
}

// Any stored number other than 0 reads as true. No stored value gives the row's defaultBool, and
// an id outside the table gives false.
bool GlobalConfigurations::GetBool(ConfigOption id) {
    const OptionRecord* option = FindOption(id);
    if (option == nullptr) {
        return false;
    }
    const auto value = ReadValue(KeyOf(*option), option->key);
    return value ? SettingValueAsNumber(*value) != 0 : option->defaultBool;
}

std::uint32_t GlobalConfigurations::GetNumber(ConfigOption id) {
    const OptionRecord* option = FindOption(id);
    if (option == nullptr) {
        return 0;
    }
    const auto value = ReadValue(KeyOf(*option), option->key);
    return value ? SettingValueAsNumber(*value) : option->defaultNumber;
}

std::string GlobalConfigurations::GetText(ConfigOption id) {
    const OptionRecord* option = FindOption(id);
    if (option == nullptr) {
        return {};
    }
    const auto value = ReadValue(KeyOf(*option), option->key);
    return value ? SettingValueAsText(*value) : std::string(option->defaultText);
}

// Storing the default deletes the value instead, so a later read falls back to the table. For
// example, SetNumber(LongTimeout, 1000) removes LongTimeout, while 1500 writes it. Booleans arrive
// here as 1 and 0.
void GlobalConfigurations::WriteOrDeleteNumber(const OptionRecord& option, std::uint32_t value,
                                               std::uint32_t defaultValue) {
    const std::string key = KeyOf(option);
    if (value == defaultValue) {
        store_.DeleteValue(key, option.key);
    } else {
        store_.Write(key, option.key, SettingValue::Number(value));
    }
}

void GlobalConfigurations::SetBool(ConfigOption id, bool value) {
    if (const OptionRecord* option = FindOption(id)) {
        WriteOrDeleteNumber(*option, value ? 1u : 0u, option->defaultBool ? 1u : 0u);
    }
}

void GlobalConfigurations::SetNumber(ConfigOption id, std::uint32_t value) {
    if (const OptionRecord* option = FindOption(id)) {
        WriteOrDeleteNumber(*option, value, option->defaultNumber);
    }
}

// Unlike SetNumber, always uses the chosen configuration's own key, even for ROMHash and
// Capabilities while a module configuration is set.
void GlobalConfigurations::SetOwnNumber(ConfigOption id, std::uint32_t value) {
    const OptionRecord* option = FindOption(id);
    if (option == nullptr) {
        return;
    }
    const std::string key = ConfigurationKey();
    if (value == option->defaultNumber) {
        store_.DeleteValue(key, option->key);
    } else {
        store_.Write(key, option->key, SettingValue::Number(value));
    }
}

// Reads a named configuration's key directly, whatever configuration is chosen and with no module
// redirection; the key is not created.
std::uint32_t GlobalConfigurations::GetNumberIn(std::string_view name, ConfigOption id) {
    const OptionRecord* option = FindOption(id);
    if (option == nullptr) {
        return 0;
    }
    const auto value = ReadValue(ConfigurationKeyOf(name), option->key);
    return value ? SettingValueAsNumber(*value) : option->defaultNumber;
}

// Text is always written, even when it equals the default. Unlike a number, a stored text
// therefore outlives any later change to the table default.
void GlobalConfigurations::SetText(ConfigOption id, std::string_view text) {
    if (const OptionRecord* option = FindOption(id)) {
        store_.Write(KeyOf(*option), option->key, SettingValue::Text(std::string(text)));
    }
}

// Reads values whose names are not in the option table, under the chosen configuration's key;
// SetNamedText writes them there.
std::string GlobalConfigurations::GetNamedText(std::string_view name,
                                               std::string_view defaultText) {
    const auto value = ReadValue(ConfigurationKey(), name);
    return value ? SettingValueAsText(*value) : std::string(defaultText);
}

void GlobalConfigurations::SetNamedText(std::string_view name, std::string_view text) {
    store_.Write(ConfigurationKey(), name, SettingValue::Text(std::string(text)));
}

// Goes through the getters, so options with no stored value show their defaults. Rows marked
// showHex print as 0x followed by hexadecimal digits.
std::string GlobalConfigurations::DescribeValues() {
    std::string text = "Configurations\n==============\n\n";
    for (const OptionRecord& option : ConfigurationOptions()) {
        switch (option.kind) {
            case OptionKind::Text: {
                const std::string value = GetText(option.id);
                text += Format("Configuration: %s - %s\n", option.key, value);
                break;
            }
            case OptionKind::Number:
                text += Format(
                    option.showHex ? "Configuration: %s - 0x%x\n" : "Configuration: %s - %d\n",
                    option.key, GetNumber(option.id));
                break;
            case OptionKind::Boolean:
                text += Format("Configuration: %s - %s\n", option.key,
                               GetBool(option.id) ? "True" : "False");
                break;
        }
    }
    return text;
}

// The text gets CRLF line ends and is converted from UTF-8 to CP1252, then replaces the file
// whole. A failure is logged with the replacement's error text and returns false.
bool GlobalConfigurations::WriteDescriptionFile(const std::filesystem::path& path) {
    std::string error;
    if (!ReplaceFileAtomically(path, Utf8ToCp1252(WithCrLf(DescriptionText())), error)) {
        TONARCH_LOG(kLogInfo, "Failed to write the description of the options: %s", error);
        return false;
    }
    return true;
}

// Writes only when the stored ConfigDescription is below the running version; for example, nothing
// stored reads the default 0 and so writes. The version is recorded only after the file is
// written, so a failed folder or file leaves it unchanged.
bool GlobalConfigurations::UpdateDescriptionFile(const std::filesystem::path& folder) {
    if (GetNumber(ConfigOption::ConfigDescription) >= kVersionNumber) {
        return true;
    }
    if (!EnsureFolder(folder) || !WriteDescriptionFile(folder / kDescriptionFileName)) {
        return false;  // tried again at the next start
    }
    SetNumber(ConfigOption::ConfigDescription, kVersionNumber);
    return true;
}

bool GlobalConfigurations::UpdateDescriptionFile() {
    return UpdateDescriptionFile(DataFolder());
}

// Created on the first call, which C++ makes happen once even across threads. The instance is
// never deleted, so it remains usable while other statics are torn down.
GlobalConfigurations& GetConfigurations() {
    static GlobalConfigurations* configurations = new GlobalConfigurations(GetSettingsStore());
    return *configurations;
}

}  // namespace tonarch
