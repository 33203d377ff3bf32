// The controller editor's edits: the control changes it sends, Undo, Redo and Reset
// Controllers, the reload from the preset, and what it shows of the control changes the main
// panel hears.
#include <array>

#include "catalogue/parameters/AssignableControllers.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "catalogue/parameters/ShortMidiRecord.h"
#include "midi/MidiMessageBytes.h"
#include "module/Proteus.h"
#include "services/Logger.h"
#include "windows/controllers/ControllerPopup.h"

namespace tonarch {

namespace {

constexpr std::int32_t kHighestDataByte = 127;
constexpr std::int32_t kFootswitchOn = 127;
// A footswitch counts as pressed from the middle of the controller's range up.
constexpr std::int32_t kFootswitchThreshold = 63;
constexpr std::int32_t kModulationNumber = 1;
constexpr std::int32_t kPortamentoNumber = 5;
constexpr std::int32_t kExpressionNumber = 11;

// The preset's starting value of controllers A to P, in order.
constexpr std::array<std::int32_t, 16> kPresetControllers{
    PRESET_CTRL_A, PRESET_CTRL_B, PRESET_CTRL_C, PRESET_CTRL_D, PRESET_CTRL_E, PRESET_CTRL_F,
    PRESET_CTRL_G, PRESET_CTRL_H, PRESET_CTRL_I, PRESET_CTRL_J, PRESET_CTRL_K, PRESET_CTRL_L,
    PRESET_CTRL_M, PRESET_CTRL_N, PRESET_CTRL_O, PRESET_CTRL_P};

// The fixed controller number of modulation, expression and portamento time; 0 for others.
std::int32_t FixedNumber(std::int32_t record) {
    switch (record) {
        case ControllerPopup::kModulation:
            return kModulationNumber;
        case ControllerPopup::kExpression:
            return kExpressionNumber;
        case ControllerPopup::kPortamento:
            return kPortamentoNumber;
        default:
            return 0;
    }
}

}  // namespace

bool ControllerPopup::ParameterEdit(Parameter& parameter) {
    const std::shared_ptr<void> transaction = records_.OpenTransaction();
    if (StepHistoryByButton(records_, parameter.number)) {
        return true;
    }
    switch (parameter.number) {
        case kResetButton:
            ResetControllers(parameter);
            return true;
        default:
            break;
    }
    if (parameter.number >= kFirstTrigger && parameter.number <= kLastTrigger) {
        return PlayTrigger(parameter);
    }
    return records_.ApplyAndRecord(parameter);
}

bool ControllerPopup::ApplyParameter(Parameter& entry) {
    const std::int32_t number = entry.number;
    if (number == START_UNDO || number == END_UNDO) {
        return true;
    }
    if (number >= kFirstController && number < kModulation) {
        const std::int32_t value =
            number >= kFirstFootswitch ? (entry.value != 0 ? kFootswitchOn : 0) : entry.value;
        SendControlChange(AssignedNumber(static_cast<std::size_t>(number - kFirstController)),
                          value);
        proteus_.DistributeParameterChanged(entry);
        return true;
    }
    if (const std::int32_t fixed = FixedNumber(number); fixed != 0) {
        SendControlChange(fixed, entry.value);
    }
    return Popup::ParameterEdit(entry);
}

std::int32_t ControllerPopup::AssignedNumber(std::size_t row) const {
    const auto table = AssignableControllerTable();
    if (row >= table.size()) {
        return -1;
    }
    // The number the module was last seen to use; the module is not asked.
    return proteus_.FindParameter(table[row].parameter).value & 0xFF;
}

void ControllerPopup::SendControlChange(std::int32_t controller, std::int32_t value) {
    // A number above a data byte (an unassigned controller's "Off" or a value the module never
    // gave) would put a status byte into the message.
    if (controller < 0 || controller > kHighestDataByte) {
        TONARCH_LOG(kLogInfo, "Controller number %d is not sent", controller);
        return;
    }
    const std::int32_t channel = proteus_.FindParameter(MULTIMODE_BASIC_CHANNEL).value & 0xFF;
    Parameter message = ShortMidiRecord(
        {channel, PackShortMessage(0xB0, static_cast<std::uint8_t>(controller),
                                   static_cast<std::uint8_t>(value & kHighestDataByte))});
    ++sending_;
    host_.ParameterEdit(message);
    --sending_;
}

void ControllerPopup::ReloadFromPreset() {
    const bool testUI = proteus_.TestUI();
    for (std::int32_t number = kFirstController; number <= kLastController; ++number) {
        std::int32_t value = number == kExpression ? kHighestDataByte : 0;
        const std::int32_t index = number - kFirstController;
        if (index < static_cast<std::int32_t>(kPresetControllers.size())) {
            Parameter setting =
                proteus_.FindParameter(kPresetControllers[static_cast<std::size_t>(index)]);
            const std::int32_t held = setting.value;
            if (Popup::ParameterRequest(setting)) {
                value = setting.value;
            } else {
                value = testUI ? held : 0;
            }
            // A preset may leave a controller alone ("Off", below 0): the slider, whose range
            // is a data byte's, starts at 0 then, and Reset never sends the byte -1 would make.
            if (value < 0 || value > kHighestDataByte) {
                value = 0;
            }
        }
        Parameter& record = OwnRecordOf(number);
        record.ChangeValue(value);
        record.defaultValue = value;
        proteus_.DistributeParameterChanged(record);
    }
    records_.History().EmptyHistory();
    UpdateUndoState();
}

void ControllerPopup::ResetControllers(Parameter& button) {
    ReloadFromPreset();
    const bool sixteen = proteus_.HasCapability(kCapability16Controllers);
    for (std::int32_t number = kFirstController; number <= kLastController; ++number) {
        // A module with 12 controllers has no M to P: their settings read 0 and would reach
        // other controllers.
        if (!sixteen && number >= kFirstMToP && number < kFirstFootswitch) {
            continue;
        }
        ParameterEdit(OwnRecordOf(number));
    }
    records_.History().EmptyHistory();
    UpdateUndoState();
    proteus_.DistributeParameterChanged(button);
}

void ControllerPopup::ShowOwnValue(std::int32_t number, std::int32_t value) {
    Parameter& record = OwnRecordOf(number);
    if (record.value != value) {
        record.ChangeValue(value);
    }
    NotifyControls(record);
}

void ControllerPopup::ShowControlChange(std::int32_t controller, std::int32_t value) {
    if (sending_ > 0) {
        return;
    }
    const auto table = AssignableControllerTable();
    for (std::size_t row = 0; row < table.size(); ++row) {
        if (proteus_.FindParameter(table[row].parameter).value != controller) {
            continue;
        }
        const auto number = kFirstController + static_cast<std::int32_t>(row);
        ShowOwnValue(number,
                     number >= kFirstFootswitch ? (value > kFootswitchThreshold ? 1 : 0) : value);
        return;
    }
    switch (controller) {
        case kModulationNumber:
            ShowOwnValue(kModulation, value);
            break;
        case kPortamentoNumber:
            ShowOwnValue(kPortamento, value);
            break;
        case kExpressionNumber:
            ShowOwnValue(kExpression, value);
            break;
        default:
            break;
    }
}

}  // namespace tonarch
