/*
 * Keeps the "Copy Preset" choices without a window. Start rebuilds the source and destination from
 * the channel's preset, moves the destination into the user bank, and resets the three list
 * indexes; the constructor registers both records afterwards. The Choose methods accept only
 * indexes within their lists and then call Changed. The layer lists' visibility follows the chosen
 * copy item, and Ok reads every choice through the same indexes.
 */
#include "windows/copypreset/CopyPresetPresenter.h"

#include "catalogue/parameters/ParameterNumbers.h"

namespace tonarch {

CopyPresetPresenter::CopyPresetPresenter(std::string title, ControlListener* parent,
                                         std::int32_t userPresets)
    : LocalRecordDialog(std::move(title), parent, kTooltip), userPresets_(userPresets) {
    Start();
    RegisterParameter(source_);
    RegisterParameter(destination_);
}

void CopyPresetPresenter::Start() {
    source_ = CopyOfOwners(MULTIMODE_PRESET, kSourceNumber);
    destination_ = CopyOfOwners(MULTIMODE_PRESET, kDestinationNumber);
    // The same place in the user bank; the ROM the preset came from is kept as the previous one.
    destination_.previousValue = destination_.romId;
    destination_.romId = 0;
    // Clamps to the last user preset: with 64 user presets, a value of 90 becomes 63.
    if (destination_.value >= userPresets_) {
        destination_.value = userPresets_ - 1;
    }
    item_ = 0;
    sourceLayer_ = 0;
    destinationLayer_ = 0;
    NotifyControls(source_);
    NotifyControls(destination_);
    Changed();
}

// An out-of-range index leaves the choice unchanged, and Changed is not called.
void CopyPresetPresenter::ChooseItem(std::size_t index) {
    if (index < kCopyChoices.size()) {
        item_ = index;
        Changed();
    }
}

void CopyPresetPresenter::ChooseSourceLayer(std::size_t index) {
    if (index < kLayerChoices.size()) {
        sourceLayer_ = index;
        Changed();
    }
}

void CopyPresetPresenter::ChooseDestinationLayer(std::size_t index) {
    if (index < kSingleLayerChoices.size()) {
        destinationLayer_ = index;
        Changed();
    }
}

bool CopyPresetPresenter::SourceLayerListShown() const {
    // Copy items whose value is at or above kFirstLayerCopy are the ones that use layers.
    return kCopyChoices[item_].value >= kFirstLayerCopy;
}

bool CopyPresetPresenter::DestinationLayerListShown() const {
    return SourceLayerListShown() && kLayerChoices[sourceLayer_].value != -1;
}

// Each index was range-checked when it was chosen, so these lookups stay inside their lists.
PresetCopyChoice CopyPresetPresenter::Ok() const {
    return {kCopyChoices[item_].value,
            source_.romId,
            source_.value,
            kLayerChoices[sourceLayer_].value,
            destination_.value,
            kSingleLayerChoices[destinationLayer_].value};
}

}  // namespace tonarch
