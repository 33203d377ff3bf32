/*
 * Makes deterministic object names from a hash of kind, ROM id and number, so one object gets the
 * same name on every run. Each kind builds its name from fixed word lists indexed by different bit
 * ranges of that hash, then fits it to a width with WithNumber, which shortens the words rather
 * than the trailing number. A few fixed cases (the ampersand preset, drum kits, the unnamed
 * instrument, the lower-case beat riff) come before the word lists.
 */
#include "emulator/model/NameGenerator.h"

#include <array>
#include <string_view>

namespace tonarch::emulator {
namespace {

// The modulo keeps the index in range; for N of 16 or 8 only the seed's low bits count, so callers
// shift the seed (by 8, 16 or 20) to draw separate choices from one hash.
template <std::size_t N>
std::string_view Pick(const std::array<std::string_view, N>& words, std::uint32_t seed) {
    return words[seed % N];
}

constexpr std::array<std::string_view, 16> kAdjectives = {
    "Warm", "Bright", "Dark",  "Soft", "Big",    "Glass", "Airy",    "Deep",
    "Lush", "Dusty",  "Clean", "Wide", "Hollow", "Silk",  "Vintage", "Cold"};
// Indexed with the same shifted seed as kSoundCategories, so each sound gets the category at its
// position, e.g. Choir gets Vox.
constexpr std::array<std::string_view, 16> kSounds = {
    "Pad",   "Piano", "Strings", "Bass",  "Organ", "Lead",   "Choir", "Brass",
    "Bells", "Keys",  "Pluck",   "Flute", "Sweep", "Guitar", "Drums", "Voices"};
// The category a ROM shows before the name of each sound.
constexpr std::array<std::string_view, 16> kSoundCategories = {
    "Pad", "Pno", "Str", "Bas", "Org", "Syn", "Vox", "Brs",
    "Bel", "Key", "Plk", "Wnd", "Sfx", "Gtr", "Drm", "Vox"};
// kInstrumentCategories is indexed with the same seed and has the same 12 entries, so a category
// always matches its instrument, e.g. Kick and Snare both get Drm.
constexpr std::array<std::string_view, 12> kInstruments = {
    "Grand Pno", "E Piano", "Str Ens", "Pick Bass", "Drawbar", "Saw Wave",
    "Sine Wave", "Trumpet", "Marimba", "Kick",      "Snare",   "Noise"};
constexpr std::array<std::string_view, 12> kInstrumentCategories = {
    "Pno", "Pno", "Str", "Bas", "Org", "Syn", "Syn", "Brs", "Mlt", "Drm", "Drm", "Sfx"};
// "Pad:" before a ROM object's name.
constexpr std::size_t kCategoryWidth = 4;
constexpr std::array<std::string_view, 8> kArpMoves = {"Up",   "Down",  "UpDn",  "Rnd",
                                                       "Walk", "Chord", "Trill", "Echo"};
constexpr std::array<std::string_view, 8> kGrooves = {"Funk",    "Break", "House", "Latin",
                                                      "Shuffle", "Rock",  "Dub",   "Swing"};

// Cuts the text, never the number, when both exceed width: "Vintage Strings" (15) with " 42" (3)
// is 18 > 12, so the text becomes "Vintage S" and the result "Vintage S 42", exactly 12.
std::string WithNumber(std::string text, int number, std::size_t width) {
    const std::string suffix = " " + std::to_string(number);
    if (text.size() + suffix.size() > width) {
        text.resize(width - suffix.size());
    }
    return text + suffix;
}

}  // namespace

// Folds each value in FNV-1a style (xor, then multiply by the FNV prime, starting from the offset
// basis), then adds shift-xor and multiply steps that spread high bits into the low bits Pick's
// modulo reads.
std::uint32_t MixSeed(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    std::uint32_t h = 2166136261u;
    for (const std::uint32_t v : {a, b, c}) {
        h ^= v;
        h *= 16777619u;
        h ^= h >> 13;
        h *= 0x5bd1e995u;
        h ^= h >> 15;
    }
    return h;
}

std::string GeneratedName(int kind, int romId, int number) {
    constexpr std::size_t kWidth = 16;
    constexpr std::size_t kArpWidth = 12;
    const std::uint32_t seed =
        MixSeed(static_cast<std::uint32_t>(kind), static_cast<std::uint32_t>(romId),
                static_cast<std::uint32_t>(number));
    // The seed includes kind, so a preset and an instrument with the same ROM and number draw from
    // unrelated hashes.
    switch (kind) {
        case ObjectKind::kPreset: {
            if (romId != 0 && number == kAmpersandPreset) {
                return "Org:R&B Organ";
            }
            // ROM presets keep 12 characters for the name, since category and colon take 4;
            // without a number the name is simply cut, so "Vintage Strings" becomes "Vintage
            // Stri".
            std::string name =
                std::string(Pick(kAdjectives, seed)) + " " + std::string(Pick(kSounds, seed >> 8));
            // ROM presets carry their category before a colon, as factory banks do.
            const std::size_t width = romId != 0 ? kWidth - kCategoryWidth : kWidth;
            // About half of the presets carry a number, as factory banks often do.
            name = (seed >> 16) % 2 == 0 ? WithNumber(name, number % 100, width)
                                         : name.substr(0, width);
            return romId != 0 ? std::string(Pick(kSoundCategories, seed >> 8)) + ":" + name : name;
        }
        case ObjectKind::kInstrument:
            // Tested before the ROM id, so instruments 1-4 are drum kits in the user bank too, and
            // kits carry no category.
            if (number >= 1 && number <= kDrumKits) {
                return WithNumber("Drum Kit", number, kWidth);
            }
            if (romId != 0 && number == kUnnamedInstrument) {
                return {};
            }
            if (romId != 0) {
                // The number is number % 1000, so instrument 1023 shows as 23.
                return std::string(Pick(kInstrumentCategories, seed)) + ":" +
                       WithNumber(std::string(Pick(kInstruments, seed)), number % 1000,
                                  kWidth - kCategoryWidth);
            }
            return WithNumber(std::string(Pick(kInstruments, seed)), number % 1000, kWidth);
        case ObjectKind::kArp:
            // With 12 characters "Trill 16th" plus " 42" is 13, so the text is cut to "Trill 16t"
            // and the name is "Trill 16t 42".
            return WithNumber(std::string(Pick(kArpMoves, seed)) + " 16th", number % 100,
                              kArpWidth);
        case ObjectKind::kSetup:
            // Setups and demos show one-based numbers: setup 0 is "Multi Setup 1".
            return WithNumber("Multi Setup", number + 1, kWidth);
        case ObjectKind::kDemo:
            return WithNumber("Demo Song", number + 1, kWidth);
        case ObjectKind::kRiff:
            if (number == kLowerCaseBeatRiff) {
                return WithNumber(kLowerCaseBeatRiffPrefix + std::string(Pick(kGrooves, seed)),
                                  number % 100, kWidth);
            }
            // Bits 20 and up, modulo 4, make about one riff in four a beat riff.
            if ((seed >> 20) % 4 == 0) {
                return WithNumber(kBeatRiffPrefix + std::string(Pick(kGrooves, seed)), number % 100,
                                  kWidth);
            }
            return WithNumber(std::string(Pick(kGrooves, seed)) + " Groove", number % 100, kWidth);
        // Any other kind gives an empty name.
        default:
            return {};
    }
}

}  // namespace tonarch::emulator
