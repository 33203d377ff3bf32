// The module's commands: copies inside the module and randomising the edit buffer.
#include <algorithm>

#include "emulator/model/ModuleModel.h"
#include "protocol/ProteusProtocol.h"

namespace tonarch::emulator {
namespace {

// The section a preset-wide copy moves; the whole-preset copy moves the preset itself.
std::span<const int> PresetPartNumbers(std::uint8_t command) {
    // The whole-preset copy and any unknown command get an empty span, so the part loop in
    // CopyPresetPart sets nothing for them.
    switch (command) {
        case ProteusCommand::kCopyPresetCommon:
            return PresetSection::General();
        case ProteusCommand::kCopyPresetArp:
            return PresetSection::Arp();
        case ProteusCommand::kCopyPresetFx:
            return PresetSection::Effects();
        case ProteusCommand::kCopyPresetLink:
            return PresetSection::Links();
        default:
            return {};
    }
}

// kCopyLayer moves every layer section; each other layer command moves one section, and an unknown
// command moves none.
std::vector<std::span<const int>> LayerPartNumbers(std::uint8_t command) {
    switch (command) {
        case ProteusCommand::kCopyLayer:
            return {PresetSection::LayerGeneral(), PresetSection::LayerFilter(),
                    PresetSection::LayerLfo(), PresetSection::LayerEnvelope(),
                    PresetSection::LayerCords()};
        case ProteusCommand::kCopyLayerCommon:
            return {PresetSection::LayerGeneral()};
        case ProteusCommand::kCopyLayerFilter:
            return {PresetSection::LayerFilter()};
        case ProteusCommand::kCopyLayerLfo:
            return {PresetSection::LayerLfo()};
        case ProteusCommand::kCopyLayerEnvelope:
            return {PresetSection::LayerEnvelope()};
        case ProteusCommand::kCopyLayerCords:
            return {PresetSection::LayerCords()};
        default:
            return {};
    }
}

// -1 stands for all layers; any other value must be a real layer index.
bool ValidLayer(int layer) {
    return layer >= -1 && layer < kLayers;
}

}  // namespace

// The source may be any ROM's preset, while the destination is always the user bank (ROM id 0),
// where number -1 is the edit buffer. Both are read as copies, and the edited copy of the
// destination is written back through StorePreset.
bool ModuleModel::CopyPresetPart(const PresetCopy& copy) {
    const auto source = PresetAt(copy.sourceRomId, copy.source);
    auto destination = PresetAt(0, copy.destination);
    if (!source || !destination) {
        return false;
    }
    // The whole preset replaces the destination outright, name included.
    if (copy.command == ProteusCommand::kCopyPreset) {
        return StorePreset(copy.destination, *source);
    }
    for (const int number : PresetPartNumbers(copy.command)) {
        destination->Set(number, 0, source->Get(number));
    }
    // The common copy also carries the preset's name across with its general section.
    if (copy.command == ProteusCommand::kCopyPresetCommon) {
        for (const int number : PresetSection::Name()) {
            destination->Set(number, 0, source->Get(number));
        }
    }
    return StorePreset(copy.destination, *destination);
}

// Example: source layer 2 with destination -1 writes layer 2 into every layer. Source -1 with
// destination 1 copies layer 1 to layer 1. Both -1 copy each layer to the same index.
bool ModuleModel::CopyLayerPart(const LayerCopy& copy) {
    const auto source = PresetAt(copy.sourceRomId, copy.source);
    auto destination = PresetAt(0, copy.destination);
    if (!source || !destination || !ValidLayer(copy.sourceLayer) ||
        !ValidLayer(copy.destinationLayer)) {
        return false;
    }
    for (int layer = 0; layer < kLayers; ++layer) {
        // All layers (-1) copy layer by layer; one source layer may go to all destinations.
        if (copy.destinationLayer != -1 && layer != copy.destinationLayer) {
            continue;
        }
        // A source of -1 follows the destination layer, so "all to all" keeps the layers in order.
        const int from = copy.sourceLayer == -1 ? layer : copy.sourceLayer;
        for (const auto numbers : LayerPartNumbers(copy.command)) {
            for (const int number : numbers) {
                destination->Set(number, layer, source->Get(number, from));
            }
        }
    }
    // Runs even when the command names no section, and then stores the destination unchanged and
    // returns true.
    return StorePreset(copy.destination, *destination);
}

bool ModuleModel::CopyArp(const ArpCopy& copy) {
    const auto source = ArpAt(copy.sourceRomId, copy.source);
    // Fails when the source is missing or the destination is not a user arp slot, since StoreArp
    // accepts only those.
    return source && StoreArp(copy.destination, *source);
}

// A source of -1 reads the current setup, because StoredSetup treats -1 that way.
bool ModuleModel::CopySetup(const SetupCopy& copy) {
    const auto source = StoredSetup(copy.source);
    if (!source) {
        return false;
    }
    // -1 makes the copy the current setup; SetCurrentSetup also fits its channels to the module
    // and resets the selected channel.
    if (copy.destination == -1) {
        SetCurrentSetup(*source);
        return true;
    }
    if (copy.destination < 0 || copy.destination >= static_cast<int>(stored_.size())) {
        return false;
    }
    stored_[static_cast<std::size_t>(copy.destination)] = *source;
    return true;
}

// Gives a random value to every layer filter, layer LFO and effects parameter in the edit buffer,
// each within its spec's range.
void ModuleModel::Randomise() {
    // A fixed sequence, so that tests can rely on a randomised buffer differing from the last.
    auto next = [this] {
        // A linear congruential step; the state carries over between calls, so each Randomise
        // continues the sequence rather than repeating it.
        randomState_ = randomState_ * 1103515245u + 12345u;
        // Drops the low bits, which repeat over short cycles in this kind of generator.
        return randomState_ >> 8;
    };
    for (const auto numbers :
         {PresetSection::LayerFilter(), PresetSection::LayerLfo(), PresetSection::Effects()}) {
        for (const int number : numbers) {
            const auto spec = Spec(number);
            if (!spec) {
                continue;
            }
            // Example: minimum -64 and maximum 63 give a span of 128, so values land in -64..63.
            const auto span = static_cast<std::uint32_t>(spec->maximum - spec->minimum + 1);
            for (int layer = 0; layer < kLayers; ++layer) {
                // Raising the span to at least 1 keeps the modulo from dividing by zero. Effects
                // parameters are set once for every layer index as well.
                editBuffer_.Set(number, layer,
                                spec->minimum + static_cast<int>(next() % std::max(span, 1u)));
            }
        }
    }
}

}  // namespace tonarch::emulator
