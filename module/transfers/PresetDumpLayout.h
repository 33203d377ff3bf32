#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "protocol/PresetDumpCodec.h"

namespace tonarch {

// Where each count of a whole preset dump's header stands.
struct PresetDumpCountAt {
    enum : std::size_t {
        kGeneral,
        kArp,
        kEffects,
        kLinks,
        kLayerCount,
        kLayerGeneral,
        kLayerFilter,
        kLayerLfo,
        kLayerEnvelope,
        kLayerCords,
    };
};

// The data of a whole preset dump begins with the name, one byte a character.
inline constexpr std::size_t kPresetDumpNameLength = 16;
// A place in a section that no parameter has; the module keeps it at 0.
inline constexpr std::int32_t kPresetDumpPlaceHolder = 0;

// The parameter numbers of the preset-wide sections (general, arp, effects, links) in dump
// order, each as many as its count says (at most the numbers the section has).
std::vector<std::vector<std::int32_t>> PresetWideDumpSections(const PresetDumpCounts& counts);
// The same for the sections every layer repeats (general, filter, LFO, envelope, patch cords).
std::vector<std::vector<std::int32_t>> LayerDumpSections(const PresetDumpCounts& counts);

}  // namespace tonarch
