#pragma once

#include <cstddef>
#include <cstdint>

#include "controls/WindowCommands.h"
#include "windows/librarian/LibrarianChoices.h"
#include "windows/librarian/LocalRecordDialog.h"

namespace tonarch {

// What "Export Data" asks the module to dump.
struct PresetExport {
    int subCode = 0;
    std::int32_t romId = 0;
    std::int32_t preset = 0;
    int layer = 0;
    bool operator==(const PresetExport&) const = default;
};

// "Export Data" without its window: a preset, what part of it, the layer of a layer part, and
// for a whole preset whether the module waits for the editor's answers (closed loop).
class ExportDataPresenter : public LocalRecordDialog {
public:
    static constexpr int kTemplate = 167;
    static constexpr int kTooltip = 20230;
    static constexpr int kWhatTooltip = 20231;
    static constexpr int kPresetTooltip = 20232;
    static constexpr int kLayerTooltip = 20233;
    static constexpr int kClosedLoopTooltip = 20234;
    static constexpr int kPresetCaption = 173;
    static constexpr const char* kPresetLabel = "&Preset:";
    static constexpr const char* kWhatLabel = "&What to export:";
    static constexpr const char* kLayerLabel = "&Layer:";
    static constexpr const char* kClosedLoopText = "&Closed Loop";
    static constexpr std::int32_t kPresetNumber = CommandNumber(WindowCommand::kExportPreset);
    static constexpr std::int32_t kClosedLoopNumber = CommandNumber(WindowCommand::kClosedLoop);

    ExportDataPresenter(std::string title, ControlListener* parent);

    // Starts again from the channel's preset, a whole preset in closed loop.
    void Start();

    Parameter& Preset() { return preset_; }
    Parameter& ClosedLoop() { return closedLoop_; }

    std::size_t ChosenItem() const { return item_; }
    void ChooseItem(std::size_t index);
    // An index into kSingleLayerChoices.
    std::size_t LayerItem() const { return layer_; }
    void ChooseLayer(std::size_t index);

    bool LayerListShown() const;
    bool ClosedLoopShown() const;
    // The chosen part's sub-code; a whole preset without closed loop is sent unacknowledged.
    int SubCode() const;

    PresetExport Ok() const;

private:
    Parameter preset_;
    Parameter closedLoop_;
    std::size_t item_ = 0;
    std::size_t layer_ = 0;
};

}  // namespace tonarch
