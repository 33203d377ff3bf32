/*
 * Holds the Export Data choices: a preset parameter, an item of kExportChoices, a layer of
 * kSingleLayerChoices and the closed loop box. The item decides which other fields are shown, and
 * Ok turns all four into one PresetExport.
 */
#include "windows/exportdata/ExportDataPresenter.h"

#include "catalogue/parameters/ParameterNumbers.h"

namespace tonarch {

ExportDataPresenter::ExportDataPresenter(std::string title, ControlListener* parent)
    : LocalRecordDialog(std::move(title), parent, kTooltip),
      closedLoop_("CLOSED_LOOP_BUTTON", kClosedLoopNumber, 1, 0, 1, 1, false, 0) {
    Start();
    RegisterParameter(preset_);
    RegisterParameter(closedLoop_);
}

void ExportDataPresenter::Start() {
    preset_ = CopyOfOwners(MULTIMODE_PRESET, kPresetNumber);
    // Closed loop is switched on again at every Start, whatever the user left it at.
    closedLoop_.value = 1;
    item_ = 0;
    layer_ = 0;
    NotifyControls(preset_);
    NotifyControls(closedLoop_);
    Changed();
}

// An index past the list is ignored without a change notice, so item_ always stays a valid index
// for the lookups below.
void ExportDataPresenter::ChooseItem(std::size_t index) {
    if (index < kExportChoices.size()) {
        item_ = index;
        Changed();
    }
}

void ExportDataPresenter::ChooseLayer(std::size_t index) {
    if (index < kSingleLayerChoices.size()) {
        layer_ = index;
        Changed();
    }
}

bool ExportDataPresenter::LayerListShown() const {
    // Every part whose value is kFirstLayerSection or above is a layer part and needs the layer
    // list.
    return kExportChoices[item_].value >= kFirstLayerSection;
}

bool ExportDataPresenter::ClosedLoopShown() const {
    return kExportChoices[item_].value == kWholePresetDump;
}

int ExportDataPresenter::SubCode() const {
    const int chosen = kExportChoices[item_].value;
    // For example, a whole preset with the box cleared sends kOpenLoopPresetDump, while with the
    // box ticked, or for any other item, the item's own value is sent.
    return chosen == kWholePresetDump && closedLoop_.value == 0 ? kOpenLoopPresetDump : chosen;
}

PresetExport ExportDataPresenter::Ok() const {
    return {SubCode(), preset_.romId, preset_.value, kSingleLayerChoices[layer_].value};
}

}  // namespace tonarch
