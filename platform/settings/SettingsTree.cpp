/*
 * Holds every key in one flat map by lower-case path, with KeyOrder placing each key directly
 * before its subtree, so that DeleteKey and SubkeyNames only walk one contiguous range. Each Key
 * remembers its path as first written and holds its values by lower-case name. CreateKey inserts
 * every missing parent along with a key, which keeps every stored key's parents present; the root
 * has no entry and is handled as the empty path.
 */
#include "platform/settings/SettingsTree.h"

#include <algorithm>
#include <iterator>

#include "platform/text/CharacterClasses.h"

namespace tonarch {

namespace {

constexpr char kSeparator = '\\';

// ["Software", "Tonarch"] gives "software\tonarch"; the empty path gives "", which no stored key
// has, so FindKey returns null for the root.
std::string FoldedPath(const SettingsTree::KeyPath& path) {
    std::string folded;
    for (const std::string& name : path) {
        if (!folded.empty()) {
            folded += kSeparator;
        }
        folded += FoldCase(name);
    }
    return folded;
}

// The cast puts bytes from 0x80 up above ASCII. The backslash ranks -1, below every byte:
// bytewise, "a-b" (0x2D) would come before "a\z" (0x5C) and sit inside the subtree of "a", whereas
// here "a\z" sorts first.
int OrderRank(char c) {
    return c == kSeparator ? -1 : static_cast<unsigned char>(c);
}

}  // namespace

std::string FoldCase(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return folded;
}

bool SettingsTree::KeyOrder::operator()(const std::string& left, const std::string& right) const {
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end(),
                                        [](char a, char b) { return OrderRank(a) < OrderRank(b); });
}

// The separator check keeps "ab" from counting as under "a"; keys at any depth below count, and
// below the root every key does.
bool SettingsTree::IsUnder(std::string_view folded, std::string_view parentFolded) {
    if (parentFolded.empty()) {
        return !folded.empty();
    }
    return folded.size() > parentFolded.size() && folded.starts_with(parentFolded) &&
           folded[parentFolded.size()] == kSeparator;
}

// The loop runs while start <= size so that a last name after the final backslash is still read;
// empty names are skipped, so "\A\\B\" gives ["A", "B"]. The 513th name fails the depth limit.
std::optional<SettingsTree::KeyPath> SettingsTree::SplitKeyPath(std::string_view path) {
    KeyPath names;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(kSeparator, start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        const std::string_view name = path.substr(start, end - start);
        start = end + 1;
        if (name.empty()) {
            continue;
        }
        if (name.size() > kMaxKeyNameBytes || IsSpaceOrTab(name.front()) ||
            IsSpaceOrTab(name.back()) || std::any_of(name.begin(), name.end(), IsControlByte)) {
            return std::nullopt;
        }
        if (names.size() == kMaxKeyDepth) {
            return std::nullopt;
        }
        names.emplace_back(name);
    }
    return names;
}

// Only the length is limited; an empty name or any bytes pass.
bool SettingsTree::IsValidValueName(std::string_view name) {
    return name.size() <= kMaxValueNameBytes;
}

SettingsTree::Key* SettingsTree::FindKey(const KeyPath& path) {
    const auto found = keys_.find(FoldedPath(path));
    return found == keys_.end() ? nullptr : &found->second;
}

const SettingsTree::Key* SettingsTree::FindKey(const KeyPath& path) const {
    const auto found = keys_.find(FoldedPath(path));
    return found == keys_.end() ? nullptr : &found->second;
}

// The folded prefix grows one name at a time and try_emplace inserts only the levels that are
// missing. With "Software\Foo" stored, ["SOFTWARE", "foo", "Bar"] finds two levels and inserts
// "software\foo\bar" shown as "Software\Foo\Bar".
bool SettingsTree::CreateKey(const KeyPath& path) {
    bool created = false;
    std::string folded;
    std::string shown;
    for (const std::string& name : path) {
        if (!folded.empty()) {
            folded += kSeparator;
        }
        folded += FoldCase(name);
        const auto [entry, inserted] = keys_.try_emplace(folded);
        if (inserted) {
            entry->second.path = shown.empty() ? name : shown + kSeparator + name;
            created = true;
        }
        // Later names hang below the parent as it was first written, whatever case this path used.
        shown = entry->second.path;
    }
    return created;
}

// The root has no entry in keys_, so it needs its own case.
bool SettingsTree::KeyExists(const KeyPath& path) const {
    return path.empty() || FindKey(path) != nullptr;
}

const SettingValue* SettingsTree::Find(const KeyPath& path, std::string_view name) const {
    const Key* key = FindKey(path);
    if (key == nullptr) {
        return nullptr;
    }
    const auto found = key->values.find(FoldCase(name));
    return found == key->values.end() ? nullptr : &found->second.value;
}

// The name keeps the case of its first insert: writing "TONARCH" over "Tonarch" changes the value
// but not the name shown.
bool SettingsTree::Set(const KeyPath& path, std::string_view name, const SettingValue& value) {
    bool changed = CreateKey(path);
    Key* key = FindKey(path);
    if (key == nullptr) {
        return changed;  // the root holds no values
    }
    const auto [entry, inserted] = key->values.try_emplace(FoldCase(name));
    if (inserted) {
        entry->second.name = std::string(name);
    }
    if (inserted || !(entry->second.value == value)) {
        entry->second.value = value;
        changed = true;
    }
    return changed;
}

bool SettingsTree::DeleteValue(const KeyPath& path, std::string_view name) {
    Key* key = FindKey(path);
    return key != nullptr && key->values.erase(FoldCase(name)) > 0;
}

bool SettingsTree::DeleteKey(const KeyPath& path) {
    if (path.empty()) {
        return false;
    }
    const auto first = keys_.find(FoldedPath(path));
    if (first == keys_.end()) {
        return false;
    }
    // The subkeys follow their key directly in KeyOrder.
    auto last = std::next(first);
    while (last != keys_.end() && IsUnder(last->first, first->first)) {
        ++last;
    }
    keys_.erase(first, last);
    return true;
}

std::vector<std::string> SettingsTree::ValueNames(const KeyPath& path) const {
    std::vector<std::string> names;
    if (const Key* key = FindKey(path)) {
        // The values map is keyed by lower-case name, so names come out in case-insensitive order.
        for (const auto& entry : key->values) {
            names.push_back(entry.second.name);
        }
    }
    return names;
}

// Starts just after the key itself, or at the first entry for the root, and walks its subtree. An
// entry is a direct child when no backslash follows childStart: under "a" (childStart 2), "a\b" is
// kept and "a\b\c" skipped. The name is the last part of the stored path, so it keeps the case
// first written.
std::vector<std::string> SettingsTree::SubkeyNames(const KeyPath& path) const {
    std::vector<std::string> names;
    const std::string folded = FoldedPath(path);
    auto entry = path.empty() ? keys_.begin() : keys_.find(folded);
    if (entry == keys_.end()) {
        return names;
    }
    if (!path.empty()) {
        ++entry;
    }
    const std::size_t childStart = folded.empty() ? 0 : folded.size() + 1;
    for (; entry != keys_.end() && IsUnder(entry->first, folded); ++entry) {
        if (entry->first.find(kSeparator, childStart) == std::string::npos) {
            const std::string& shown = entry->second.path;
            const std::size_t nameStart = shown.rfind(kSeparator);
            names.push_back(nameStart == std::string::npos ? shown : shown.substr(nameStart + 1));
        }
    }
    return names;
}

}  // namespace tonarch
