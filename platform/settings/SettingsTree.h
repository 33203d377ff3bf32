#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings/SettingValue.h"

namespace tonarch {

// The settings in memory: keys named by backslash-separated paths, each holding named values.
// Key and value names match without regard to ASCII case, like the registry, and keep the case in
// which they were first written. A key's parents exist whenever the key does. Not thread-safe; the
// store guards it.
class SettingsTree {
public:
    using KeyPath = std::vector<std::string>;

    // Limits of the registry, so that a damaged or hostile file cannot make a key path without end.
    static constexpr std::size_t kMaxKeyNameBytes = 255;
    static constexpr std::size_t kMaxKeyDepth = 512;
    static constexpr std::size_t kMaxValueNameBytes = 16383;

    // Splits "Software\Quillmarsh\Tonarch" into its key names. Doubled, leading and trailing
    // backslashes are ignored; an empty path is the root. nullopt when a name holds a control
    // character, starts or ends with white space, or a limit is passed.
    static std::optional<KeyPath> SplitKeyPath(std::string_view path);
    static bool IsValidValueName(std::string_view name);

    // True when the key did not exist before (and its missing parents were created with it).
    bool CreateKey(const KeyPath& path);
    // The root (empty path) always exists.
    bool KeyExists(const KeyPath& path) const;
    const SettingValue* Find(const KeyPath& path, std::string_view name) const;
    // Creates the key when needed. True when anything changed.
    bool Set(const KeyPath& path, std::string_view name, const SettingValue& value);
    // True when there was such a value.
    bool DeleteValue(const KeyPath& path, std::string_view name);
    // Removes the key with all its subkeys. True when there was such a key; the root cannot go.
    bool DeleteKey(const KeyPath& path);
    // Names as first written, in case-insensitive order; empty for a missing key.
    std::vector<std::string> ValueNames(const KeyPath& path) const;
    std::vector<std::string> SubkeyNames(const KeyPath& path) const;

    struct NamedValue {
        std::string name;  // as first written
        SettingValue value;
        bool operator==(const NamedValue&) const = default;
    };
    struct Key {
        std::string path;                          // names as first written, joined by '\'
        std::map<std::string, NamedValue> values;  // by lower-case name
        bool operator==(const Key&) const = default;
    };
    // Orders lower-case paths so that a key comes right before all of its subkeys: the backslash
    // sorts before every other character.
    struct KeyOrder {
        bool operator()(const std::string& left, const std::string& right) const;
    };
    using KeyMap = std::map<std::string, Key, KeyOrder>;

    // Every key except the root, by lower-case path, in KeyOrder.
    const KeyMap& Keys() const { return keys_; }
    // True when folded (a lower-case path) lies under the key at parentFolded.
    static bool IsUnder(std::string_view folded, std::string_view parentFolded);

    bool operator==(const SettingsTree&) const = default;

private:
    Key* FindKey(const KeyPath& path);
    const Key* FindKey(const KeyPath& path) const;

    KeyMap keys_;
};

// ASCII lower case; other bytes, including those of UTF-8 sequences, stay as they are.
std::string FoldCase(std::string_view text);

}  // namespace tonarch
