/*
 * Maps a layer value to its row in kSingleLayerChoices, lets the window move to another row, and
 * Ok turns the row back into a layer value.
 */
#include "windows/chooselayer/ChooseLayerPresenter.h"

namespace tonarch {

ChooseLayerPresenter::ChooseLayerPresenter(std::string title, ControlListener* parent, int layer)
    : LocalRecordDialog(std::move(title), parent, kTooltip) {
    // With no matching value, item_ stays 0. If several rows match, the last one wins.
    for (std::size_t i = 0; i < kSingleLayerChoices.size(); ++i) {
        if (kSingleLayerChoices[i].value == layer) {
            item_ = i;
        }
    }
}

void ChooseLayerPresenter::ChooseLayer(std::size_t index) {
    if (index < kSingleLayerChoices.size()) {
        item_ = index;
        Changed();
    }
}

}  // namespace tonarch
