#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controls/dialogs/Popup.h"
#include "controls/kinds/ListCtrl.h"

namespace tonarch {

class LabelCtrl;
class Proteus;
class SwitchCtrl;
class TrackerCtrl;

// The items of the beat editor's controls.
namespace beat_item {
inline constexpr int kPart = 1;
inline constexpr int kKey = 2;
inline constexpr int kLatch = 3;
inline constexpr int kVelocity = 4;
inline constexpr int kTranspose = 5;
inline constexpr int kGroup = 6;
}  // namespace beat_item

// The beat editor without pixels: the five settings of each of the riff's 24 beat triggers
// (key, latch, and for the 16 parts velocity, transpose and group), a list of all of them and
// the settings of the one selected. It belongs to the master arps popup: its edits go through
// that owner, which keeps them in its history; each setting's edit is one step there, which
// selects the trigger on the module, edits the setting and selects back what the module had.
// It reads the settings from the beat data cache the module object keeps.
class BeatEditPopup : public Popup {
public:
    static constexpr const char* kName = "BeatEdit";
    static constexpr const char* kCaption = "Edit Beats";
    static constexpr std::size_t kTriggers = 24;
    // Triggers from here on (the groups, Start/Stop, Clear, Mute, Hold) have a key and a latch
    // only.
    static constexpr int kFirstWithoutSettings = 16;
    static constexpr std::size_t kColumns = 6;
    // The list's columns: header text, width in pixels.
    static constexpr std::array<int, kColumns> kHeaderTexts{213, 214, 215, 216, 217, 218};
    static constexpr std::array<int, kColumns> kColumnWidths{81, 101, 101, 101, 106, 90};

    BeatEditPopup(ControlListener& owner, Proteus& proteus);
    ~BeatEditPopup() override;

    // A control, by item.
    ControlBase& Control(int item) const { return *controls_.at(item); }
    TrackerCtrl* Tracker(int item) const;
    SwitchCtrl& LatchSwitch() const { return *latch_; }
    int SelectedTrigger() const { return selected_; }
    // The list of the triggers; a row the user picks becomes the selected trigger.
    ListCtrl& List() const { return *list_; }
    // The text of a cell of the list.
    std::string Cell(std::size_t row, std::size_t column) const { return list_->Cell(row, column); }

    // A row chosen in the list.
    void ChooseRow(int row);
    // The list again from the beat data cache, standing on the module's current trigger.
    void Fill();

    // ControlListener
    bool ParameterRequest(Parameter& parameter) override;
    bool ParameterEdit(Parameter& parameter) override;

    void DistributeChange(const Parameter& changed) override;
    void Refresh() override;

private:
    // The record the editor keeps for a setting, or none.
    Parameter* Setting(std::int32_t number);
    std::int32_t CachedValue(std::int32_t number, int trigger) const;
    ListCtrl::Row RowOf(std::size_t row) const;
    void FillRows();
    void Select(int trigger);
    bool EditSetting(const Parameter& setting);
    bool Send(Parameter parameter);

    Proteus& proteus_;
    std::map<int, std::unique_ptr<ControlBase>> controls_;
    std::map<std::int32_t, Parameter> settings_;
    Parameter select_;
    SwitchCtrl* latch_ = nullptr;
    std::unique_ptr<ListCtrl> list_;
    int selected_ = 0;
};

}  // namespace tonarch
