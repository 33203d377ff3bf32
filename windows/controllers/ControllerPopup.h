#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "controls/dialogs/Popup.h"
#include "editors/EditorModuleHost.h"
#include "editors/RecordedEditor.h"
#include "windows/controllers/ControllerControls.h"

namespace tonarch {

class ButtonCtrl;
class LabelCtrl;
class Proteus;
class SwitchCtrl;
class TrackerCtrl;

// A control the editor made, with what kind it is.
struct ControllerControl {
    ControlBase* control = nullptr;
    TrackerCtrl* tracker = nullptr;
    // Buttons and switches.
    ButtonCtrl* button = nullptr;
    SwitchCtrl* toggle = nullptr;
    LabelCtrl* label = nullptr;
};

// The controllers and triggers editor without pixels. Its left half plays the module's
// real-time controllers on the basic channel: a slider for each assignable controller A to P,
// a switch for each footswitch, and expression, modulation and portamento time; each move sends
// a control change with the number the module assigns to that controller, and is kept in the
// editor's own undo history. Reset Controllers brings every controller back to the value the
// preset starts it at. Its right half plays the beat triggers of the riff on the beat channel,
// as notes on the trigger channel; they are not kept in the history. It is a top-level popup of
// the main panel, which passes it what the panel hears sent (control changes and notes) and
// tells it when the channel's preset changes.
class ControllerPopup : public Popup, private RecordedEditorOwner {
public:
    static constexpr const char* kName = "Controllers";
    static constexpr int kEditorTooltip = 20060;
    static constexpr std::int32_t kFirstController = 9050;
    // M to P: only a module with 16 controllers has them.
    static constexpr std::int32_t kFirstMToP = 9062;
    static constexpr std::int32_t kFirstFootswitch = 9066;
    static constexpr std::int32_t kModulation = 9069;
    static constexpr std::int32_t kExpression = 9070;
    static constexpr std::int32_t kPortamento = 9071;
    static constexpr std::int32_t kLastController = 9071;
    static constexpr std::int32_t kResetButton = 9072;
    static constexpr std::int32_t kFirstTrigger = 9073;
    static constexpr std::int32_t kLastPartOrGroup = 9092;
    static constexpr std::int32_t kClearTrigger = 9094;
    static constexpr std::int32_t kLastTrigger = 9095;
    static constexpr std::int32_t kTriggerVelocity = 9096;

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
    Parameter& OwnRecordOf(std::int32_t number) { return *records_.Record(number); }
    UndoRedo& History() { return records_.History(); }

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
    void OnOwnerRefresh() override { Refresh(); }
    void DistributeChange(const Parameter& changed) override;
    void UpdateState() override { UpdateUndoState(); }

    // Ctrl+Z and Ctrl+Y while the editor has the focus; false for another command.
    bool OnCommand(int command);

    // RecordedEditorOwner
    bool ApplyParameter(Parameter& entry) override;
    void UpdateUndoState() override;

private:
    class ModuleHost : public EditorModuleHost {
    public:
        explicit ModuleHost(Proteus& proteus) : proteus_(proteus) {}
        bool ParameterEdit(Parameter& parameter) override;
        std::shared_ptr<void> OpenTransaction() override;

    private:
        Proteus& proteus_;
    };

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

    Proteus& proteus_;
    ModuleHost host_;
    RecordedEditor records_;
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
