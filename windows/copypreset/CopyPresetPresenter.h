#pragma once

#include <cstddef>
#include <cstdint>

#include "controls/WindowCommands.h"
#include "windows/librarian/LibrarianChoices.h"
#include "windows/librarian/LocalRecordDialog.h"

namespace tonarch {

// What "Copy Preset" asks the module to copy.
struct PresetCopyChoice {
    int subCode = 0;
    std::int32_t sourceRomId = 0;
    std::int32_t sourcePreset = 0;
    int sourceLayer = -1;
    std::int32_t destinationPreset = 0;
    int destinationLayer = 0;
    bool operator==(const PresetCopyChoice&) const = default;
};

// "Copy Preset" without its window: a source preset anywhere, a destination in the user bank,
// what to copy, and for a layer part the layers it goes from and to.
class CopyPresetPresenter : public LocalRecordDialog {
public:
    static constexpr int kTemplate = 155;
    static constexpr int kTooltip = 20100;
    static constexpr int kWhatTooltip = 20101;
    static constexpr int kSourceTooltip = 20102;
    static constexpr int kSourceLayerTooltip = 20103;
    static constexpr int kDestinationTooltip = 20104;
    static constexpr int kDestinationLayerTooltip = 20105;
    static constexpr int kSourceCaption = 173;
    static constexpr int kDestinationCaption = 174;
    static constexpr const char* kSourceLabel = "&From:";
    static constexpr const char* kWhatLabel = "&What to copy:";
    static constexpr const char* kSourceLayerLabel = "From &layer:";
    static constexpr const char* kDestinationLabel = "&To:";
    static constexpr const char* kDestinationLayerLabel = "To la&yer:";
    static constexpr std::int32_t kSourceNumber = CommandNumber(WindowCommand::kCopyPresetSource);
    static constexpr std::int32_t kDestinationNumber =
        CommandNumber(WindowCommand::kCopyPresetDestination);

    // userPresets: how many presets the user bank holds.
    CopyPresetPresenter(std::string title, ControlListener* parent, std::int32_t userPresets);

    // Starts again from the channel's preset, whatever was chosen before (the window opens).
    void Start();

    Parameter& Source() { return source_; }
    Parameter& Destination() { return destination_; }

    std::size_t ChosenItem() const { return item_; }
    void ChooseItem(std::size_t index);
    // Indexes into kLayerChoices and kSingleLayerChoices.
    std::size_t SourceLayerItem() const { return sourceLayer_; }
    void ChooseSourceLayer(std::size_t index);
    std::size_t DestinationLayerItem() const { return destinationLayer_; }
    void ChooseDestinationLayer(std::size_t index);

    // The layer lists are for layer parts only; the destination's only while one layer is copied.
    bool SourceLayerListShown() const;
    bool DestinationLayerListShown() const;

    PresetCopyChoice Ok() const;

private:
    std::int32_t userPresets_;
    Parameter source_;
    Parameter destination_;
    std::size_t item_ = 0;
    std::size_t sourceLayer_ = 0;
    std::size_t destinationLayer_ = 0;
};

}  // namespace tonarch
