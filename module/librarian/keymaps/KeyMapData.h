#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/threads/RefCounted.h"
#include "resources/KeyRange.h"

namespace tonarch {

// One range of keys with the name of what it plays.
using Key = KeyRange;

// What each of the 128 MIDI keys plays, one text a key (empty: nothing named).
using KeyNames = std::array<std::string, 128>;

// Named key ranges of an instrument, a layer, a beat part set or a whole preset: a multiset
// ordered by low key (ranges may overlap and repeat; equal low keys keep the order they were
// added in), and where on the keyboard the map applies.
class KeyMapData {
public:
    enum Kind : std::int32_t {
        kPlain = 0,       // the diatonic map, or a layer whose instrument has no keymap
        kInstrument = 1,  // the keymap of a ROM instrument
        kBeats = 2,       // the beat parts' trigger keys
    };

    struct ByLowKey {
        bool operator()(const Key& left, const Key& right) const { return left.low < right.low; }
    };
    using Keys = std::multiset<Key, ByLowKey>;

    KeyMapData() = default;
    KeyMapData(const KeyMapData&) = default;
    KeyMapData& operator=(const KeyMapData&) = default;
    virtual ~KeyMapData() = default;

    // The name each played key gets: the names of the ranges over each instrument key (joined by
    // "/" where ranges overlap), moved by transpose, within keyLow to keyHigh. Ranges and limits
    // come from files the user edits, from the keymap cache and from the module, so only keys 0
    // to 127 are ever touched: the part of a range outside them is left out.
    void GetKeyNames(KeyNames& texts) const;
    // Replaces the ranges by one range per run of equal, non-empty texts (compared exactly).
    // kind, transpose, keyLow and keyHigh stay.
    void SetFromKeyNames(const KeyNames& texts);
    // Replaces the ranges by the combination of maps: a key's text that equals (ignoring case)
    // the same key's text in an earlier map is dropped; then the instrument maps' texts, then the
    // plain maps', are joined by "+"; a beat map's text replaces them all.
    void Merge(std::span<const KeyMapData> maps);

    void AddKey(std::int32_t low, std::int32_t high, std::string name) {
        keys.insert(Key{low, high, std::move(name)});
    }

    Keys keys;
    std::int32_t kind = kPlain;
    std::int32_t transpose = 0;
    std::int32_t keyLow = 0;
    std::int32_t keyHigh = 127;
};

// The lines an instrument definition gives a keymap, as (key, name), ranges in order of low key:
// the first range names its high key only, the last its low key only, and every range between
// names each of its keys. One range names its high key; an empty map names nothing.
std::vector<std::pair<std::int32_t, std::string>> KeyLines(const KeyMapData& map);

// Texts equal when compared without regard to case (of ASCII and Latin-1 letters).
bool SameTextIgnoringCase(std::string_view left, std::string_view right);

// The merged keymap of one preset.
class _PresetData : public RefCountedObject {
public:
    _PresetData(std::int32_t romId, std::int32_t preset) : romId_(romId), preset_(preset) {}

    std::int32_t RomId() const { return romId_; }
    std::int32_t Preset() const { return preset_; }
    KeyMapData& Keymap() { return keymap_; }
    const KeyMapData& Keymap() const { return keymap_; }

private:
    std::int32_t romId_;
    std::int32_t preset_;
    KeyMapData keymap_;
};

// The collected keymaps, by ROM id × 65536 + preset number.
using PresetKeymaps = std::map<std::int64_t, TPtr<_PresetData>>;

inline std::int64_t PresetKeymapKey(std::int32_t romId, std::int32_t preset) {
    return static_cast<std::int64_t>(romId) * 65536 + preset;
}

}  // namespace tonarch
