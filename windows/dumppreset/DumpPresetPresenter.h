#pragma once

#include <cstdint>

#include "controls/WindowCommands.h"
#include "windows/librarian/LocalRecordDialog.h"

namespace tonarch {

// A stored object the user picked: its ROM id (0 the user bank) and number.
struct PickedObject {
    std::int32_t romId = 0;
    std::int32_t number = 0;
    bool operator==(const PickedObject&) const = default;
};

// "Dump Preset" without its window: the preset to download, starting at the channel's.
class DumpPresetPresenter : public LocalRecordDialog {
public:
    static constexpr int kTemplate = 160;
    static constexpr int kTooltip = 20120;
    static constexpr int kPresetTooltip = 20121;
    static constexpr int kPresetCaption = 177;
    static constexpr const char* kPresetLabel = "&Preset:";
    static constexpr std::int32_t kPresetNumber = CommandNumber(WindowCommand::kDumpPreset);

    DumpPresetPresenter(std::string title, ControlListener* parent);
    void Start();
    Parameter& Preset() { return preset_; }
    PickedObject Ok() const { return {preset_.romId, preset_.value}; }

private:
    Parameter preset_;
};

}  // namespace tonarch
