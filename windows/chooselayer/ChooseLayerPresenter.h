#pragma once

#include <cstddef>

#include "windows/librarian/LibrarianChoices.h"
#include "windows/librarian/LocalRecordDialog.h"

namespace tonarch {

// "Choose Layer" without its window: the layer a single layer's data goes to when it is sent
// to the edit buffer.
class ChooseLayerPresenter : public LocalRecordDialog {
public:
    static constexpr int kTemplate = 170;
    static constexpr int kTooltip = 20230;
    static constexpr int kLayerTooltip = 20233;
    static constexpr const char* kPrompt = "Choose the layer to import the data:";

    // layer: 0 to 3, the one selected at first.
    ChooseLayerPresenter(std::string title, ControlListener* parent, int layer);

    // An index into kSingleLayerChoices.
    std::size_t LayerItem() const { return item_; }
    void ChooseLayer(std::size_t index);
    int Ok() const { return kSingleLayerChoices[item_].value; }

private:
    std::size_t item_ = 0;
};

}  // namespace tonarch
