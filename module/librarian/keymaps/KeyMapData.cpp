/*
 * Converts key maps between a list of key ranges and per-key names, and merges several maps into
 * one. GetKeyNames expands each Key range into names for the instrument's keys, then shifts them
 * by transpose onto the played keys between keyLow and keyHigh. SetFromKeyNames folds runs of
 * equal names back into Keys. Merge goes through both: it drops repeated names, joins instrument
 * and plain maps with '+' and lets beat maps override. KeyLines lists a map's keys as key-and-name
 * pairs.
 */
#include "module/librarian/keymaps/KeyMapData.h"

#include <algorithm>

#include "platform/text/TextCodec.h"

namespace tonarch {

namespace {

constexpr std::int64_t kFirstKey = 0;
constexpr std::int64_t kLastKey = 127;

// Callers clamp keys to kFirstKey..kLastKey first, so the cast never sees a negative value.
std::size_t At(std::int64_t key) {
    return static_cast<std::size_t>(key);
}

// The lower-case letter of ASCII and Latin-1 capitals (the multiplication sign is no letter);
// anything else as it is.
char32_t FoldCase(char32_t c) {
    // Adding 0x20 maps a capital onto its lower case, for example U+00C0 to U+00E0 and 'A' to 'a'.
    if ((c >= U'A' && c <= U'Z') || (c >= U'\u00C0' && c <= U'\u00DE' && c != U'\u00D7')) {
        return c + 0x20;
    }
    return c;
}

// Empty parts are skipped, so joining "", "Piano" and "Strings" gives "Piano+Strings" with no
// stray '+'.
void Append(std::string& text, const std::string& part) {
    if (part.empty()) {
        return;
    }
    if (!text.empty()) {
        text += '+';
    }
    text += part;
}

}  // namespace

bool SameTextIgnoringCase(std::string_view left, std::string_view right) {
    std::size_t l = 0;
    std::size_t r = 0;
    while (l < left.size() && r < right.size()) {
        char32_t a = 0;
        char32_t b = 0;
        NextCodePoint(left, l, a);
        NextCodePoint(right, r, b);
        if (FoldCase(a) != FoldCase(b)) {
            return false;
        }
    }
    // Both texts must run out together, so "ab" and "abc" differ. "ÄB" and "äb" are equal.
    return l == left.size() && r == right.size();
}

void KeyMapData::GetKeyNames(KeyNames& texts) const {
    // The instrument's own name of each of its keys.
    KeyNames byInstrumentKey;
    // Ranges are clamped to 0..127, and overlapping ranges join their names on one key with '/'.
    for (const Key& key : keys) {
        const std::int64_t last = std::min<std::int64_t>(key.high, kLastKey);
        for (std::int64_t k = std::max<std::int64_t>(key.low, kFirstKey); k <= last; ++k) {
            std::string& text = byInstrumentKey[At(k)];
            if (!text.empty()) {
                text += '/';
            }
            text += key.name;
        }
    }
    for (std::string& text : texts) {
        text.clear();
    }
    // A played key sounds the instrument's key transpose semitones away.
    const std::int64_t last = std::min<std::int64_t>(keyHigh, kLastKey);
    for (std::int64_t played = std::max<std::int64_t>(keyLow, kFirstKey); played <= last;
         ++played) {
        // With transpose 12, played key 48 shows the name of instrument key 60. A source outside
        // 0..127 leaves the played key empty.
        const std::int64_t source = played + transpose;
        if (source >= kFirstKey && source <= kLastKey) {
            texts[At(played)] = byInstrumentKey[At(source)];
        }
    }
}

void KeyMapData::SetFromKeyNames(const KeyNames& texts) {
    keys.clear();
    std::size_t first = 0;
    while (first < texts.size()) {
        std::size_t last = first;
        // Runs compare exactly, so "Kick" and "kick" on neighbouring keys become two Keys.
        while (last + 1 < texts.size() && texts[last + 1] == texts[first]) {
            ++last;
        }
        if (!texts[first].empty()) {
            keys.insert(Key{static_cast<std::int32_t>(first), static_cast<std::int32_t>(last),
                            texts[first]});
        }
        first = last + 1;
    }
}

void KeyMapData::Merge(std::span<const KeyMapData> maps) {
    std::vector<KeyNames> names(maps.size());
    for (std::size_t i = 0; i < maps.size(); ++i) {
        maps[i].GetKeyNames(names[i]);
    }
    KeyNames merged;
    for (std::size_t key = 0; key < merged.size(); ++key) {
        // What an earlier map already names for this key is not named twice.
        for (std::size_t i = 1; i < names.size(); ++i) {
            std::string& text = names[i][key];
            for (std::size_t earlier = 0; earlier < i && !text.empty(); ++earlier) {
                if (SameTextIgnoringCase(text, names[earlier][key])) {
                    text.clear();
                }
            }
        }
        std::string& text = merged[key];
        // All instrument maps are joined first, then all plain maps, each group in map order.
        for (const std::int32_t joined : {kInstrument, kPlain}) {
            for (std::size_t i = 0; i < names.size(); ++i) {
                if (maps[i].kind == joined) {
                    Append(text, names[i][key]);
                }
            }
        }
        // A beat part's trigger key plays the beat part, whatever the layers have there.
        for (std::size_t i = 0; i < names.size(); ++i) {
            // When several beat maps name the key, the last one wins.
            if (maps[i].kind == kBeats && !names[i][key].empty()) {
                text = names[i][key];
            }
        }
    }
    SetFromKeyNames(merged);
}

std::vector<std::pair<std::int32_t, std::string>> KeyLines(const KeyMapData& map) {
    std::vector<std::pair<std::int32_t, std::string>> lines;
    const auto& keys = map.keys;
    std::size_t index = 0;
    for (auto key = keys.begin(); key != keys.end(); ++key, ++index) {
        // The first Key is listed once at its high key and the last once at its low key. Every Key
        // between them gets one line per key. With a single Key, only its high key is listed.
        if (index == 0) {
            lines.emplace_back(key->high, key->name);
        } else if (index + 1 == keys.size()) {
            lines.emplace_back(key->low, key->name);
        } else {
            const std::int64_t last = std::min<std::int64_t>(key->high, kLastKey);
            for (std::int64_t k = std::max<std::int64_t>(key->low, kFirstKey); k <= last; ++k) {
                lines.emplace_back(static_cast<std::int32_t>(k), key->name);
            }
        }
    }
    return lines;
}

}  // namespace tonarch
