/*
 * Builds the controllers and triggers editor and keeps it in step with the module. The constructor
 * first adds the editor's own records, then makes one control per row of the controller control
 * table and binds it to its record. Controls are made before they are renamed and before the undo
 * buttons are set, because both steps find controls through Control(item). The control objects
 * live in controls_, made_ keeps their table order, byItem_ finds them by item, and hidden_ holds
 * only the items currently hidden. Refresh and DistributeChange re-run the label, naming and
 * undo-state steps when the module changes.
 */
#include "windows/controllers/ControllerPopup.h"

#include "catalogue/parameters/AssignableControllers.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/ControlTexts.h"
#include "controls/SystemParameters.h"
#include "controls/dialogs/DialogAccelerators.h"
#include "controls/kinds/ButtonCtrls.h"
#include "controls/kinds/TrackerCtrl.h"
#include "controls/kinds/ValueCtrls.h"
#include "module/Proteus.h"
#include "platform/text/Format.h"
#include "resources/GlobalResources.h"
#include "services/GlobalConfigurations.h"

namespace tonarch {

namespace {

// Top of every slider range, and the start value of expression and the trigger velocity.
constexpr std::int32_t kSliderTop = 127;
constexpr int kChannelFormat16 = 29;
constexpr int kChannelFormat32 = 30;

bool IsTriggerNumber(std::int32_t number) {
    return number >= ControllerPopup::kFirstTrigger && number <= ControllerPopup::kLastTrigger;
}

// Switches take only 0 or 1: the triggers, plus the footswitch numbers up to but not including
// modulation.
bool IsSwitchNumber(std::int32_t number) {
    return IsTriggerNumber(number) ||
           (number >= ControllerPopup::kFirstFootswitch && number < ControllerPopup::kModulation);
}

}  // namespace

ControllerPopup::ControllerPopup(ControlListener& panel, Proteus& proteus)
    : RecordedPopup(proteus, kName, true, &panel, "Controllers.htm") {
    SetTooltipId(kEditorTooltip);
    AddOwnRecords();
    MakeControls();
    NameControllers();
    UpdateUndoState();
}

// controls_ is destroyed only after this body runs, so each control is unregistered while it still
// exists.
ControllerPopup::~ControllerPopup() {
    for (auto& [row, control] : made_) {
        UnregisterControl(*control);
    }
}

void ControllerPopup::AddOwnRecords() {
    std::vector<std::int32_t> numbers;
    // Relies on the command numbers from the first controller to the trigger velocity being
    // contiguous; records are added in that order, with undo and redo last.
    for (std::int32_t number = kFirstController; number <= kTriggerVelocity; ++number) {
        numbers.push_back(number);
    }
    numbers.push_back(UNDO_PARAMETER_BUTTON);
    numbers.push_back(REDO_PARAMETER_BUTTON);
    for (const std::int32_t number : numbers) {
        // Trace: modulation is a slider and gets 0, 0, 127; a footswitch gets 0, 0, 1; expression
        // gets 127, 0, 127; the trigger velocity is not a slider but is wide, so it also gets 127,
        // 0, 127.
        const bool slider = number <= ControllerPopup::kLastController && !IsSwitchNumber(number);
        const bool topAtStart = number == kExpression || number == kTriggerVelocity;
        const bool wide = slider || number == kTriggerVelocity;
        Parameter& record =
            AddOwnRecord(number, topAtStart ? kSliderTop : 0, 0, wide ? kSliderTop : 1);
        // Expression starts at the top, yet its default value is the bottom until a preset
        // gives it one; the trigger velocity's default is its start.
        if (number == kExpression) {
            record.defaultValue = 0;
        }
        // ownOrder_ keeps creation order, which is the order OwnRecords() returns.
        ownOrder_.push_back(&record);
    }
    // A slider's drag is one step of the history, between markers the editor keeps itself.
    AddGroupMarkers();
}

void ControllerPopup::MakeControls() {
    // made_ and byItem_ hold non-owning pointers that stay valid while controls_ owns the
    // controls.
    for (const ControllerControlRow& row : ControllerControlTable()) {
        ControllerControl kinds;
        std::unique_ptr<ControlBase> control =
            MakeTableControl(row.kind, ControlFamily::kControllers, *this, {}, kinds);
        std::vector<Parameter*> bound;
        // A row with record 0 is bound to no record.
        if (row.record != 0) {
            bound.push_back(records_.Record(row.record));
        }
        control->Bind(nullptr, 0, std::move(bound));
        // A drag is one step of the history, labelled with the record's name; the module hears
        // each value on the way.
        ControlSetup setup;
        setup.kind = row.kind;
        setup.caption = row.caption;
        setup.tooltip = row.tooltip;
        SetUpTableControl(setup, kinds);
        if (IsTriggerNumber(row.record)) {
            // Asked at every update of the buttons: the beat channel's riff, the trigger
            // channel and the B port may change at any time.
            control->SetEnablingRule([this] { return TriggersEnabled(); });
        }
        RegisterControl(*control);
        made_.emplace_back(&row, control.get());
        // If two rows share an item, the later row replaces the earlier one here.
        byItem_[row.item] = kinds;
        controls_.push_back(std::move(control));
    }
}

// Returns null for an item that no table row made.
ControlBase* ControllerPopup::Control(int item) const {
    const auto found = byItem_.find(item);
    return found == byItem_.end() ? nullptr : found->second.control;
}

// An item never passed here counts as shown, since IsShown only checks membership in hidden_.
void ControllerPopup::SetShown(int item, bool shown) {
    if (shown) {
        hidden_.erase(item);
    } else {
        hidden_.insert(item);
    }
}

// Each assignable controller takes its mapped name, or its default name when the mapping lacks its
// label.
void ControllerPopup::NameControllers() {
    std::map<std::string, std::string> mapped;
    GlobalResources* resources = ControlResources();
    // Without names for this configuration the controls keep their own captions.
    if (resources == nullptr ||
        !resources->GetControllerNames(GetConfigurations().ModuleConfigurationName(), mapped)) {
        return;
    }
    const auto table = AssignableControllerTable();
    for (std::size_t row = 0; row < table.size(); ++row) {
        const auto found = mapped.find(std::string(table[row].label));
        const std::string name =
            found != mapped.end() ? found->second : std::string(table[row].defaultName);
        // Rows 0 to 15 are the sliders, and later rows are the footswitches in order; for example,
        // row 17 becomes kFirstFootswitch + 1.
        const int item = row < 16 ? controller_item::SliderItem(static_cast<int>(row))
                                  : controller_item::kFirstFootswitch + static_cast<int>(row) - 16;
        // Rows whose item has no control are skipped.
        if (ControlBase* control = Control(item)) {
            control->SetCaption(name);
            control->Redraw();
        }
    }
}

void ControllerPopup::ShowLabels() {
    const bool beats = proteus_.HasCapability(kCapabilityArps);
    // The channel format follows the 32-channel capability and is used for both channel labels.
    const int format =
        proteus_.HasCapability(kCapability32Channels) ? kChannelFormat32 : kChannelFormat16;
    const Proteus::BeatData& data = proteus_.Beats();
    const std::pair<int, std::string> texts[] = {
        {controller_item::kBeatChannel,
         Format("Beat Channel: %s",
                proteus_.FormatValue(format, proteus_.FindParameter(BEATS_CHANNEL).value))},
        {controller_item::kTriggerChannel,
         Format("Trigger Channel: %s",
                proteus_.FormatValue(format, proteus_.FindParameter(BEATS_TRIGGER_CHANNEL).value))},
        {controller_item::kBeatPreset, Format("Preset: %s", data.preset.name)},
        {controller_item::kBeatRiff, Format("Riff: %s", data.preset.riffName)},
    };
    // Each beat label is enabled and shown only when the module has the arps capability.
    for (const auto& [item, text] : texts) {
        ControlBase& label = *Control(item);
        label.SetCaption(text);
        label.SetEnabled(beats);
        label.Redraw();
        SetShown(item, beats);
    }
    // The hook is called after visibility may have changed, so the owner can lay the controls out
    // again.
    if (layoutHook_) {
        layoutHook_();
    }
}

void ControllerPopup::Refresh() {
    UpdateUndoState();
    ShowLabels();
    Popup::Refresh();
}

// The undo and redo buttons follow the history.
void ControllerPopup::UpdateUndoState() {
    const UndoRedo& history = records_.History();
    const std::pair<int, bool> historyButtons[] = {{controller_item::kUndo, history.CanUndo()},
                                                   {controller_item::kRedo, history.CanRedo()}};
    for (const auto& [item, can] : historyButtons) {
        ControlBase& button = *Control(item);
        button.SetEnabled(can);
        button.Redraw();
    }
    // Controllers 12 to 15 (M to P) work only on a module with the 16-controller capability.
    const bool sixteen = proteus_.HasCapability(kCapability16Controllers);
    for (int controller = 12; controller < 16; ++controller) {
        ControlBase& slider = *Control(controller_item::SliderItem(controller));
        slider.SetEnabled(sixteen);
        slider.Redraw();
    }
    // The triggers ask their rule as they draw.
    for (int trigger = 0; trigger <= kLastTrigger - kFirstTrigger; ++trigger) {
        Control(controller_item::TriggerItem(trigger))->Redraw();
    }
}

// Controllers and triggers get their range without asking the module. The current value and ROM id
// are saved as the previous ones, the range becomes 0 to 1 for switches and 0 to 127 otherwise,
// and the value becomes 127 for expression and 0 for the rest. The default matches that value and
// the ROM id is cleared. Every other number goes to the base class.
bool ControllerPopup::ParameterRequestWithMinMax(Parameter& parameter) {
    const std::int32_t number = parameter.number;
    const bool controller = number >= kFirstController && number <= kLastController;
    if (!controller && !IsTriggerNumber(number)) {
        return Popup::ParameterRequestWithMinMax(parameter);
    }
    parameter.previousValue = parameter.value;
    parameter.previousRomId = parameter.romId;
    parameter.minimum = 0;
    parameter.maximum = IsSwitchNumber(number) ? 1 : kSliderTop;
    parameter.value = number == kExpression ? kSliderTop : 0;
    parameter.defaultValue = parameter.value;
    parameter.romId = 0;
    return true;
}

void ControllerPopup::DistributeChange(const Parameter& changed) {
    switch (changed.number) {
        case SETUP_RELOAD_NOTIFIER:
            NameControllers();
            break;
        // A setting of the selected beat trigger changed, so its button is shown off.
        case BEAT_TRIGGER_KEY:
        case BEAT_TRIGGER_LATCH:
        case BEATS_VELOCITY:
        case BEATS_XPOSE:
        case BEATS_GROUP:
            ShowCurrentTriggerOff();
            break;
        case BEATS_CHANNEL:
        case BEATS_TRIGGER_CHANNEL:
        case MULTIMODE_PRESET:
        case kEveryParameterChanged:
            ShowLabels();
            UpdateUndoState();
            break;
        default:
            break;
    }
    // The base class hears every change after the editor's own handling.
    Popup::DistributeChange(changed);
}

}  // namespace tonarch
