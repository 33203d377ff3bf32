// The keymap algebra: the names each played key gets, the ranges made from them, the merge of a
// preset's layer and beat maps, and the key lines of an instrument definition.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "module/librarian/keymaps/KeyMapData.h"
#include "music/KeyNames.h"

namespace tonarch {
namespace {

// Builds a layer map from its parts; the defaults, transposition 0 and keys 0 to 127, give a layer
// that plays the whole keyboard unshifted. Each range is moved out of the by-value vector into the
// map with insert.
KeyMapData Map(std::int32_t kind, std::vector<Key> keys, std::int32_t transpose = 0,
               std::int32_t keyLow = 0, std::int32_t keyHigh = 127) {
    KeyMapData map;
    map.kind = kind;
    map.transpose = transpose;
    map.keyLow = keyLow;
    map.keyHigh = keyHigh;
    for (Key& key : keys) {
        map.keys.insert(std::move(key));
    }
    return map;
}

// One range a key named by its note name, as an instrument without a keymap has.
std::vector<Key> Diatonic() {
    std::vector<Key> keys;
    for (int key = 0; key <= 127; ++key) {
        // Each range covers a single key, low and high equal, so key k carries NoteName(k, true)
        // and nothing else.
        keys.push_back({key, key, NoteName(key, true)});
    }
    return keys;
}

// Copies the ranges in the map's own iteration order, so every expected vector below has to be
// written in that order.
std::vector<Key> Ranges(const KeyMapData& map) {
    return {map.keys.begin(), map.keys.end()};
}

// Only the named keys, as (key, text).
std::vector<std::pair<int, std::string>> Named(const KeyMapData& map) {
    KeyNames texts;
    // Prefilling every slot shows that GetKeyNames writes all 128 entries: a key it leaves unnamed
    // must come back empty, not "stale", or it would show up as named.
    texts.fill("stale");
    map.GetKeyNames(texts);
    std::vector<std::pair<int, std::string>> named;
    // Keeps only the non-empty texts, in key order from 0 to 127.
    for (int key = 0; key < 128; ++key) {
        if (!texts[static_cast<std::size_t>(key)].empty()) {
            named.emplace_back(key, texts[static_cast<std::size_t>(key)]);
        }
    }
    return named;
}

// Inclusive on both ends: KeysOf(115, 122, "Hat") gives the eight pairs for keys 115 through 122.
std::vector<std::pair<int, std::string>> KeysOf(int first, int last, const std::string& text) {
    std::vector<std::pair<int, std::string>> keys;
    for (int key = first; key <= last; ++key) {
        keys.emplace_back(key, text);
    }
    return keys;
}

// One table row: the label shown by SCOPED_TRACE, the map under test, and the (key, text) pairs
// expected from Named.
struct KeyNamesCase {
    const char* what;
    KeyMapData map;
    std::vector<std::pair<int, std::string>> named;
};

TEST(KeyMapDataTest, PlayedKeysGetTheInstrumentKeysNamesWithinTheLayersRangeAndNothingOutside) {
    constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kLeast = std::numeric_limits<std::int32_t>::min();
    // Played key k sounds instrument key k + transpose, so in the Hat case keys 115 to 122 reach
    // 120 to 127, and 123 to 127 would need instrument keys 128 to 132, which no range covers. The
    // last two rows expect nothing named, once with every value at an int32 limit and once with
    // the layer's low key above its high key.
    const std::vector<KeyNamesCase> cases = {
        {"36-60 transposed by 12 plays the instrument's 48-72",
         Map(KeyMapData::kPlain, Diatonic(), 12, 36, 60),
         [] {
             std::vector<std::pair<int, std::string>> keys;
             for (int key = 36; key <= 60; ++key) {
                 // With transposition 12, played key 36 shows the instrument's name for key 48,
                 // which is NoteName(48, true).
                 keys.emplace_back(key, NoteName(key + 12, true));
             }
             return keys;
         }()},
        {"a transposition past the top leaves the top keys unnamed",
         Map(KeyMapData::kInstrument, {{120, 127, "Hat"}}, 5, 0, 127), KeysOf(115, 122, "Hat")},
        {"overlapping ranges are joined by /",
         Map(KeyMapData::kInstrument, {{36, 37, "Kick"}, {37, 38, "Rim"}}),
         {{36, "Kick"}, {37, "Kick/Rim"}, {38, "Rim"}}},
        {"a range below key 0 is cut at 0", Map(KeyMapData::kInstrument, {{-5, 2, "Low"}}),
         KeysOf(0, 2, "Low")},
        {"a range above key 127 is cut at 127", Map(KeyMapData::kInstrument, {{125, 900, "Top"}}),
         KeysOf(125, 127, "Top")},
        {"a range whose low key is above its high key names nothing",
         Map(KeyMapData::kInstrument, {{60, 50, "Backwards"}, {70, 70, "Kept"}}),
         {{70, "Kept"}}},
        {"a layer range beyond the keyboard is cut to it",
         Map(KeyMapData::kInstrument, {{0, 127, "All"}}, 0, -40, 400), KeysOf(0, 127, "All")},
        {"a layer range from the largest numbers names nothing",
         Map(KeyMapData::kInstrument, {{kLeast, kMost, "Any"}}, kMost, kLeast, kMost),
         {}},
        {"a layer with its low key above its high key names nothing",
         Map(KeyMapData::kInstrument, {{0, 127, "All"}}, 0, 90, 80),
         {}},
    };
    for (const KeyNamesCase& test : cases) {
        // Labels a failing expectation with the row's text, so one loop can cover every case.
        SCOPED_TRACE(test.what);
        EXPECT_EQ(Named(test.map), test.named);
    }
}

TEST(KeyMapDataTest, RunsOfEqualTextsBecomeRangesComparedExactly) {
    KeyNames texts;
    texts[10] = texts[11] = texts[12] = "A";
    texts[13] = "B";
    texts[14] = "b";
    texts[127] = "Top";
    // The old range and the non-default kind, transposition and layer keys let the test check that
    // SetFromKeyNames replaces the ranges and keeps the other fields as they were.
    KeyMapData map = Map(KeyMapData::kBeats, {{0, 127, "old"}}, 7, 3, 90);
    map.SetFromKeyNames(texts);
    // Keys 10 to 12 share "A" and join into one range. "B" and "b" differ in case, so they stay
    // two ranges. Key 127 alone makes a one-key range, and the empty keys make none.
    EXPECT_EQ(Ranges(map),
              (std::vector<Key>{{10, 12, "A"}, {13, 13, "B"}, {14, 14, "b"}, {127, 127, "Top"}}));
    // Only the ranges change.
    EXPECT_EQ(map.kind, KeyMapData::kBeats);
    EXPECT_EQ(map.transpose, 7);
    EXPECT_EQ(map.keyLow, 3);
    EXPECT_EQ(map.keyHigh, 90);
}

struct MergeCase {
    const char* what;
    std::vector<KeyMapData> maps;
    std::vector<Key> merged;
};

TEST(KeyMapDataTest, MergeNamesAKeyOnceJoiningInstrumentThenPlainNamesAndLettingBeatsWin) {
    // The instrument text comes first and plain text is joined after it with "+", even when the
    // plain layer is listed first. A case-insensitive repeat keeps the spelling that came first. A
    // beat range at 40 splits Kick 39 to 41 into three ranges.
    const std::vector<MergeCase> cases = {
        {"Snare and snare on two layers name the key once",
         {Map(KeyMapData::kInstrument, {{40, 40, "Snare"}}),
          Map(KeyMapData::kInstrument, {{40, 40, "snare"}})},
         {{40, 40, "Snare"}}},
        {"an instrument's Kick and a plain layer's E1 give Kick+E1, whatever the layer order",
         {Map(KeyMapData::kPlain, {{40, 40, "E1"}}),
          Map(KeyMapData::kInstrument, {{40, 40, "Kick"}})},
         {{40, 40, "Kick+E1"}}},
        {"names of several instrument layers join in layer order",
         {Map(KeyMapData::kInstrument, {{40, 41, "Kick"}}),
          Map(KeyMapData::kInstrument, {{41, 41, "Clap"}}),
          Map(KeyMapData::kPlain, {{41, 41, "F1"}})},
         {{40, 40, "Kick"}, {41, 41, "Kick+Clap+F1"}}},
        {"a later map's text equal to an earlier one's only without case is dropped",
         {Map(KeyMapData::kPlain, {{40, 40, "E1"}}),
          Map(KeyMapData::kInstrument, {{40, 40, "e1"}})},
         {{40, 40, "E1"}}},
        {"the beat map's key replaces what the layers name there, and only there",
         {Map(KeyMapData::kInstrument, {{39, 41, "Kick"}}),
          Map(KeyMapData::kPlain, {{40, 40, "E1"}}), Map(KeyMapData::kBeats, {{40, 40, "Part 1"}})},
         {{39, 39, "Kick"}, {40, 40, "Part 1"}, {41, 41, "Kick"}}},
        {"empty layers add nothing",
         {KeyMapData(), Map(KeyMapData::kInstrument, {{36, 38, "Kick"}}), KeyMapData()},
         {{36, 38, "Kick"}}},
    };
    for (const MergeCase& test : cases) {
        SCOPED_TRACE(test.what);
        // A default map receives each merge, and the result is expected to be kPlain whatever the
        // kinds of its inputs.
        KeyMapData merged;
        merged.Merge(test.maps);
        EXPECT_EQ(Ranges(merged), test.merged);
        EXPECT_EQ(merged.kind, KeyMapData::kPlain);
    }
}

struct KeyLinesCase {
    const char* what;
    std::vector<Key> keys;
    std::vector<std::pair<std::int32_t, std::string>> lines;
};

TEST(KeyMapDataTest, KeyLinesNameTheFirstRangesHighKeyTheLastsLowKeyAndEveryKeyBetween) {
    // In the second row, A (30 to 31) gives only its high key 31 and D (40 to 45) only its low key
    // 40. B and C lie between, so keys 32 to 36 each get a line: seven lines in all.
    const std::vector<KeyLinesCase> cases = {
        {"Kick, Snare and Tom",
         {{36, 39, "Kick"}, {40, 40, "Snare"}, {41, 50, "Tom"}},
         {{39, "Kick"}, {40, "Snare"}, {41, "Tom"}}},
        {"a range between names each of its keys",
         {{30, 31, "A"}, {32, 34, "B"}, {35, 36, "C"}, {40, 45, "D"}},
         {{31, "A"}, {32, "B"}, {33, "B"}, {34, "B"}, {35, "C"}, {36, "C"}, {40, "D"}}},
        {"one range names its high key", {{36, 39, "Kick"}}, {{39, "Kick"}}},
        {"an empty map names nothing", {}, {}},
    };
    for (const KeyLinesCase& test : cases) {
        SCOPED_TRACE(test.what);
        // The ranges are wrapped in a kPlain map with the default full layer range before KeyLines
        // reads them.
        EXPECT_EQ(KeyLines(Map(KeyMapData::kPlain, test.keys)), test.lines);
    }
}

TEST(KeyMapDataTest, TextsCompareWithoutCaseOfAsciiAndLatinLetters) {
    // Case folds for ASCII and for accented Latin letters, as with Étude. Strings that differ in
    // length never match, symbols are not folded, and two empty strings are equal.
    EXPECT_TRUE(SameTextIgnoringCase("Snare", "sNARE"));
    EXPECT_TRUE(SameTextIgnoringCase("\xC3\x89tude", "\xC3\xA9TUDE"));  // Étude, éTUDE
    EXPECT_FALSE(SameTextIgnoringCase("Snare", "Snares"));
    EXPECT_FALSE(SameTextIgnoringCase("\xC3\x97", "\xC3\xB7"));  // times and divide are no letters
    EXPECT_TRUE(SameTextIgnoringCase("", ""));
}

}  // namespace
}  // namespace tonarch
