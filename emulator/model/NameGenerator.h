#pragma once

#include <cstdint>
#include <string>

namespace tonarch::emulator {

// Object kinds of the name request.
struct ObjectKind {
    static constexpr int kPreset = 1;
    static constexpr int kInstrument = 2;
    static constexpr int kArp = 3;
    static constexpr int kSetup = 4;
    static constexpr int kDemo = 5;
    static constexpr int kRiff = 6;
};

// Instruments 1 to kDrumKits of every ROM are drum kits: each key plays another drum.
inline constexpr int kDrumKits = 4;

// A riff whose name starts with "BTS-" plays the beat parts; about one riff in four is one.
inline constexpr const char* kBeatRiffPrefix = "BTS-";
// Riff 2 of every ROM is a beat riff whose prefix is written in lower case ("bts-"), as some
// ROMs have: the prefix counts whatever its case.
inline constexpr int kLowerCaseBeatRiff = 2;
inline constexpr const char* kLowerCaseBeatRiffPrefix = "bts-";

// ROM presets and instruments carry a three-letter category and a colon before the name
// ("Pad:Warm Strings"), as real ROMs do. In every ROM one preset has an ampersand in its name and
// one instrument has no name at all.
inline constexpr int kAmpersandPreset = 5;
inline constexpr int kUnnamedInstrument = 7;

// A made-up but plausible name for an object, the same every run ("Warm Pad 12", "Bright
// Piano"): at most width characters (16 for objects, 12 for arps).
std::string GeneratedName(int kind, int romId, int number);

// A small deterministic mixer, so that generated contents depend only on what they describe.
std::uint32_t MixSeed(std::uint32_t a, std::uint32_t b = 0, std::uint32_t c = 0);

}  // namespace tonarch::emulator
