/*
 * Holds the preset copy choices. The source and destination records are copies of the preset
 * selection, and three indexes pick what to copy and the layers. The constructor runs Start before
 * registering the records, so they are registered already filled. Each Choose method ignores an
 * out-of-range index and calls Changed only when it accepts one. Ok packs the current choices into
 * a PresetCopyChoice.
 */
#include "windows/copypreset/CopyPresetDlg.h"

#include "catalogue/parameters/ParameterNumbers.h"

namespace tonarch {

CopyPresetDlg::CopyPresetDlg(std::string title, ControlListener* parent, std::int32_t userPresets)
    : LocalRecordDialog(std::move(title), parent, kTooltip), userPresets_(userPresets) {
    Start();
    RegisterParameter(source_);
    RegisterParameter(destination_);
}

void CopyPresetDlg::Start() {
    source_ = CopyOfOwners(MULTIMODE_PRESET, kSourceNumber);
    destination_ = CopyOfOwners(MULTIMODE_PRESET, kDestinationNumber);
    // The same place in the user bank; the ROM the preset came from is kept as the previous one.
    destination_.previousValue = destination_.romId;
    destination_.romId = 0;
    // The destination is kept inside the user bank: with 128 user presets, a value of 200 becomes
    // 127.
    if (destination_.value >= userPresets_) {
        destination_.value = userPresets_ - 1;
    }
    // Every choice returns to its first entry, whatever was picked before.
    item_ = 0;
    sourceLayer_ = 0;
    destinationLayer_ = 0;
    NotifyControls(source_);
    NotifyControls(destination_);
    Changed();
}

void CopyPresetDlg::ChooseItem(std::size_t index) {
    if (index < kCopyChoices.size()) {
        item_ = index;
        Changed();
    }
}

void CopyPresetDlg::ChooseSourceLayer(std::size_t index) {
    if (index < kLayerChoices.size()) {
        sourceLayer_ = index;
        Changed();
    }
}

void CopyPresetDlg::ChooseDestinationLayer(std::size_t index) {
    if (index < kSingleLayerChoices.size()) {
        destinationLayer_ = index;
        Changed();
    }
}

bool CopyPresetDlg::SourceLayerListShown() const {
    return kCopyChoices[item_].value >= kFirstLayerCopy;
}

// Shown only when the source layer list is shown and the chosen source layer's value is not -1.
bool CopyPresetDlg::DestinationLayerListShown() const {
    return SourceLayerListShown() && kLayerChoices[sourceLayer_].value != -1;
}

PresetCopyChoice CopyPresetDlg::Ok() const {
    return {kCopyChoices[item_].value,
            source_.romId,
            source_.value,
            kLayerChoices[sourceLayer_].value,
            destination_.value,
            kSingleLayerChoices[destinationLayer_].value};
}

}  // namespace tonarch
