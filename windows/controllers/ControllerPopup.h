#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "controls/WindowCommands.h"
#include "controls/dialogs/RecordedPopup.h"
#include "windows/controllers/ControllerControls.h"

namespace tonarch {

class ButtonCtrl;
class LabelCtrl;
class Proteus;
class SwitchCtrl;
class TrackerCtrl;

// A control the editor made, with what kind it is.
using ControllerControl = ControlKinds;

// The controllers and triggers editor without pixels. Its left half plays the module's
// real-time controllers on the basic channel: a slider for each assignable controller A to P,
// a switch for each footswitch, and expression, modulation and portamento time; each move sends
// a control change with the number the module assigns to that controller, and is kept in the
// editor's own undo history. Reset Controllers brings every controller back to the value the
// preset starts it at. Its right half plays the beat triggers of the riff on the beat channel,
// as notes on the trigger channel; they are not kept in the history. It is a top-level popup of
// the main panel, which passes it what the panel hears sent (control changes and notes) and
// tells it when the channel's preset changes.
class ControllerPopup : public RecordedPopup<> {
public:
    static constexpr const char* kName = "Controllers";
    static constexpr int kEditorTooltip = 20060;
    static constexpr std::int32_t kFirstController = CommandNumber(WindowCommand::kFirstController);
    // M to P: only a module with 16 controllers has them.
    static constexpr std::int32_t kFirstMToP = CommandNumber(WindowCommand::kFirstControllerMToP);
    static constexpr std::int32_t kFirstFootswitch = CommandNumber(WindowCommand::kFirstFootswitch);
    static constexpr std::int32_t kModulation = CommandNumber(WindowCommand::kModulation);
    static constexpr std::int32_t kExpression = CommandNumber(WindowCommand::kExpression);
    static constexpr std::int32_t kPortamento = CommandNumber(WindowCommand::kPortamento);
    static constexpr std::int32_t kLastController = CommandNumber(WindowCommand::kPortamento);
    static constexpr std::int32_t kResetButton = CommandNumber(WindowCommand::kResetControllers);
    static constexpr std::int32_t kFirstTrigger = CommandNumber(WindowCommand::kFirstTrigger);
    static constexpr std::int32_t kLastPartOrGroup =
        CommandNumber(WindowCommand::kLastPartOrGroupTrigger);
    static constexpr std::int32_t kClearTrigger = CommandNumber(WindowCommand::kClearTrigger);
    static constexpr std::int32_t kLastTrigger = CommandNumber(WindowCommand::kLastTrigger);
    static constexpr std::int32_t kTriggerVelocity = CommandNumber(WindowCommand::kTriggerVelocity);

    ControllerPopup(ControlListener& panel, Proteus& proteus);
    ~ControllerPopup() override;

    // Which controls are shown changed (the beat labels).
    void SetLayoutHook(std::function<void()> hook) { layoutHook_ = std::move(hook); }

    ControlBase* Control(int item) const;
    const ControllerControl& Made(int item) const { return byItem_.at(item); }
    const std::vector<std::pair<const ControllerControlRow*, ControlBase*>>& ControlsInOrder()
        const {
        return made_;
    }
    bool IsShown(int item) const { return hidden_.count(item) == 0; }
    const std::vector<Parameter*>& OwnRecords() const { return ownOrder_; }

    // What the main panel asks of the editor.
    // The controllers take the values the channel's preset starts them at; nothing is sent
    // and the history is emptied.
    void ReloadFromPreset();
    // A control change the panel heard sent: the control of the controller shows it.
    void ShowControlChange(std::int32_t controller, std::int32_t value);
    // A note-on or note-off (status, note and velocity packed) the panel heard sent: the
    // trigger it plays shows it.
    void ShowNote(std::uint32_t message);
    bool AnyTriggerOn() const;
    // Every part and group trigger that is on is switched off, each playing its note.
    void TriggersOff();
    // Whether the trigger buttons can play the beats now.
    bool TriggersEnabled();

    // ControlListener
    bool ParameterRequestWithMinMax(Parameter& parameter) override;
    bool ParameterEdit(Parameter& parameter) override;

    // As a control of the main panel.
    void Refresh() override;
    void DistributeChange(const Parameter& changed) override;

    // RecordedEditorOwner
    bool ApplyParameter(Parameter& entry) override;
    void UpdateUndoState() override;

private:
    void AddOwnRecords();
    void MakeControls();
    // The controller controls take the names the mappings give this configuration.
    void NameControllers();
    void ShowLabels();
    void SetShown(int item, bool shown);

    // The controller number the module assigns to controller row (0 A ... 18 FS3).
    std::int32_t AssignedNumber(std::size_t row) const;
    // A control change on the basic channel; numbers above 127 are not sent.
    void SendControlChange(std::int32_t controller, std::int32_t value);
    void ResetControllers(Parameter& button);
    // A record of the editor shows value without anything being sent.
    void ShowOwnValue(std::int32_t number, std::int32_t value);

    // The beat triggers (ControllerTriggers.cpp).
    bool PlayTrigger(Parameter& button);
    // The note of trigger 0 to 23; none when offset and key leave the MIDI range.
    std::optional<std::int32_t> TriggerNote(int trigger) const;
    // The trigger channel, the basic channel for -1.
    std::int32_t TriggerChannel() const;
    void SendNote(std::uint8_t status, std::int32_t note, std::int32_t velocity);
    void StopAudition();
    // A setting of the selected beat trigger changed: its button is shown off.
    void ShowCurrentTriggerOff();

    std::vector<Parameter*> ownOrder_;
    std::vector<std::unique_ptr<ControlBase>> controls_;
    std::vector<std::pair<const ControllerControlRow*, ControlBase*>> made_;
    std::map<int, ControllerControl> byItem_;
    std::set<int> hidden_;
    std::function<void()> layoutHook_;
    // While the editor sends a message of its own, the panel's echo of it is not shown again:
    // the control that sent it shows it already, and another control on the same number must
    // not move.
    int sending_ = 0;
};

}  // namespace tonarch
