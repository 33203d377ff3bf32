#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/settings/SettingValue.h"
#include "services/ConfigurationOptions.h"

namespace tonarch {

class SettingsStore;

// The settings key under which every key of the program lives.
inline constexpr std::string_view kProductKey = "Software\\Quillmarsh\\Tonarch";
// The configuration used when the command line names none.
inline constexpr std::string_view kDefaultConfigurationName = "Settings";
// The description of all options, written into the data folder once per program version.
inline constexpr std::string_view kDescriptionFileName = "Configurations.txt";
// The configuration the built-in virtual module's own data is kept under, whatever configuration
// the program runs.
inline constexpr std::string_view kVirtualModuleConfigurationName = "Virtual Module";

// The options of the current configuration, kept as values of the configuration's key
// ("Software\Quillmarsh\Tonarch\<name>") in the settings store. Nothing is cached here: every
// read asks the store and every change goes to it at once, so a value another process changed is
// seen by the next read.
//
// A number or boolean option equal to its default is not stored: setting it to the default
// deletes the value. A text option is always written. An id outside the table reads as empty, 0 or
// false and is never written. Failures of the store are not reported to the caller: a read that
// fails gives the default, a write that fails leaves the store as it was (the store itself reports
// its problems). Thread-safe.
class GlobalConfigurations {
public:
    // Options live under the "Settings" configuration until SetConfigurationName. Nothing is
    // read or written here.
    explicit GlobalConfigurations(SettingsStore& store);
    GlobalConfigurations(const GlobalConfigurations&) = delete;
    GlobalConfigurations& operator=(const GlobalConfigurations&) = delete;

    // Called once at start with the configuration of this run; creates its key when missing.
    void SetConfigurationName(std::string_view name);
    // Empty until SetConfigurationName.
    std::string ConfigurationName() const;
    // The key the options are read from and written to.
    std::string ConfigurationKey() const;

    // The module's data (its configuration cache and user cache, the ROM hash and capabilities,
    // the object counts, setup names, mappings and controller names) belongs to the module it
    // was read from, not to the ports and windows of the configuration: a module with a
    // configuration of its own (the built-in virtual module) keeps it there. Called when the
    // module's port opens; an empty name (the start) is the configuration's own. Creates the
    // key when missing.
    void SetModuleConfigurationName(std::string_view name);
    // The configuration the module's data is kept under: the module's own, else this one's.
    std::string ModuleConfigurationName() const;
    std::string ModuleConfigurationKey() const;
    // Whether the module in use keeps its data under this configuration (no module configuration
    // was named).
    bool ModuleDataIsOwn() const;
    // Whether option id describes the module rather than the user's set-up (ROMHash,
    // Capabilities): such an option is read from and written to the module configuration's key.
    static bool DescribesModule(ConfigOption id);
    // Sets a number option under the configuration's own key, whatever module is in use (the
    // configuration's module changed while another one was reached).
    void SetOwnNumber(ConfigOption id, std::uint32_t value);
    // A number option as the configuration called name holds it (its default when missing).
    std::uint32_t GetNumberIn(std::string_view name, ConfigOption id);

    // A number value is true when non-zero; a text is parsed as a number first. The default when
    // the value is missing.
    bool GetBool(ConfigOption id);
    // A text value is parsed like a C unsigned number ("0x20" is 32, "017" is 15, a word is 0).
    std::uint32_t GetNumber(ConfigOption id);
    // A number value reads as its unsigned decimal text, a multi-text as its strings joined by ";".
    std::string GetText(ConfigOption id);

    void SetBool(ConfigOption id, bool value);
    void SetNumber(ConfigOption id, std::uint32_t value);
    void SetText(ConfigOption id, std::string_view text);

    // Any value of the configuration's key by name (window placements), read as GetText reads.
    std::string GetNamedText(std::string_view name, std::string_view defaultText);
    void SetNamedText(std::string_view name, std::string_view text);

    // "Configurations" and a line with the current value of each option, in ascending id, for
    // the support information.
    std::string DescribeValues();

    // Writes the description of every option to path (replacing the file as a whole) as 8-bit
    // text (Windows-1252) with CR LF line ends. False, logged, when it cannot be written.
    static bool WriteDescriptionFile(const std::filesystem::path& path);

    // When the description file written last (ConfigDescription) is older than this version,
    // writes folder/Configurations.txt and, once that succeeded, records this version. True when
    // the file is up to date afterwards.
    bool UpdateDescriptionFile(const std::filesystem::path& folder);
    // The same in the user's data folder.
    bool UpdateDescriptionFile();

private:
    // Reads a value of key from the store; nullopt when missing.
    std::optional<SettingValue> ReadValue(const std::string& key, std::string_view name);
    // The key option's value lives under.
    std::string KeyOf(const OptionRecord& option) const;
    void WriteOrDeleteNumber(const OptionRecord& option, std::uint32_t value,
                             std::uint32_t defaultValue);

    SettingsStore& store_;
    mutable std::mutex mutex_;  // guards the texts below
    std::string configurationName_;
    std::string key_;
    std::string moduleConfigurationName_;  // empty: the configuration's own
    std::string moduleKey_;
};

// The configurations of the process, over the process's settings store. Never destroyed, so that
// any thread may read options until the process ends.
GlobalConfigurations& GetConfigurations();

}  // namespace tonarch
