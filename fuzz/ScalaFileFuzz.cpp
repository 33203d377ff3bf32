// Fuzz driver for the Scala scale and keyboard mapping readers and the tunings made from them:
// whatever the input, nothing crashes or reads outside it, and what is read holds:
// - a scale has as many pitches as its count said (at least one), every one finite;
// - a mapping has one entry per place, keys within 0 to 127, a positive finite reference
//   frequency and no negative degree (of an entry or of the formal octave);
// - every byte made from them lies within 0 to 127 and no key gets 7F 7F 7F.
// An input with a NUL byte is a scale before it and a mapping after it, so that a scale and a
// mapping that each read meet (an enormous period with a mapping must be refused, not reckoned
// into infinity less infinity); an input without one is read as a scale and as a mapping. When
// both read, the scale is laid over the keys through the mapping.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/FuzzChecks.h"
#include "music/KeyboardMapping.h"
#include "music/ScaleTuning.h"

namespace {

using tonarch::fuzz::Check;

void CheckBytes(const tonarch::TuningBytes& bytes) {
    Check(bytes.base >= 0 && bytes.base <= 127 && bytes.coarse >= 0 && bytes.coarse <= 127 &&
          bytes.fine >= 0 && bytes.fine <= 127);
    Check(!(bytes.base == 127 && bytes.coarse == 127 && bytes.fine == 127));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::size_t split = text.find('\0');
    const std::string_view scaleText = text.substr(0, split);
    const std::string_view mappingText =
        split == std::string_view::npos ? text : text.substr(split + 1);
    tonarch::ScalaScale scale;
    const bool scaleRead = tonarch::ParseScalaScale(scaleText, scale);
    if (scaleRead) {
        Check(!scale.pitches.empty());
        for (const double pitch : scale.pitches) {
            Check(std::isfinite(pitch));
        }
        if (scale.pitches.size() <= 12) {
            for (const auto& bytes : tonarch::ScaleTuningBytes(scale)) {
                CheckBytes(bytes);
            }
        }
    }
    tonarch::KeyboardMapping mapping;
    if (tonarch::ParseKeyboardMapping(mappingText, mapping)) {
        Check(mapping.entries.size() == static_cast<std::size_t>(mapping.size));
        Check(mapping.firstKey >= 0 && mapping.lastKey <= 127 && mapping.middleKey >= 0 &&
              mapping.middleKey <= 127 && mapping.referenceKey >= 0 && mapping.referenceKey <= 127);
        Check(std::isfinite(mapping.referenceFrequency) && mapping.referenceFrequency > 0);
        Check(mapping.octaveDegree >= 0);
        for (const auto& entry : mapping.entries) {
            Check(!entry || *entry >= 0);
        }
        if (scaleRead) {
            std::string_view problem;
            if (const auto keys = tonarch::MappedScaleTuningBytes(scale, mapping, &problem)) {
                for (const auto& bytes : *keys) {
                    if (bytes) {
                        CheckBytes(*bytes);
                    }
                }
            } else {
                Check(!problem.empty());
            }
        }
    }
    return 0;
}
