/*
 * Connects the keyboard strip's switches and range to the keyboard engine and the stored options.
 * Latch and repeat exclude each other: turning one on turns the other off through a full
 * ParameterEdit, and only then is the new mode set on the engine. Switch edits then continue to
 * BasicDialog::ParameterEdit, while clear and range edits stop here. RestoreAtStart only shows and
 * applies the stored switches, without storing or passing on any edit.
 */
#include "windows/keyboard/KeyboardPanel.h"

#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/SystemParameters.h"
#include "controls/WindowCommands.h"
#include "controls/keyboard/KeyboardEngine.h"
#include "music/KeyNames.h"
#include "services/GlobalConfigurations.h"

namespace tonarch {

namespace {
constexpr std::int32_t kLatchNumber = CommandNumber(WindowCommand::kKeyboardLatch);
constexpr std::int32_t kRepeatNumber = CommandNumber(WindowCommand::kKeyboardRepeat);
constexpr std::int32_t kChordNumber = CommandNumber(WindowCommand::kKeyboardChord);
constexpr std::int32_t kClearNumber = CommandNumber(WindowCommand::kKeyboardClear);
// The range is this panel's own: it never leaves it.
constexpr std::int32_t kRangeNumber = 0;
}  // namespace

KeyboardPanel::KeyboardPanel(ControlListener& owner, KeyboardEngine& engine)
    : BasicDialog("Keyboard", false, &owner),
      engine_(engine),
      latch_(SystemParameter(kLatchNumber)),
      repeat_(SystemParameter(kRepeatNumber)),
      chord_(SystemParameter(kChordNumber)),
      clear_(SystemParameter(kClearNumber)),
      range_("KEYBOARD_RANGE", kRangeNumber, kStartRange, kLowestRange, kHighestRange, kStartRange,
             false, 0) {
    // Only the four switches are registered; the range record is not.
    RegisterParameter(latch_);
    RegisterParameter(repeat_);
    RegisterParameter(chord_);
    RegisterParameter(clear_);
    // Start position 1 names keys 12 and 12 + 79 = 91 as the ends.
    SetRange(kStartRange);
}

std::optional<KeyboardPanel::SwitchFace> KeyboardPanel::FaceOf(std::int32_t number) {
    switch (number) {
        case kLatchNumber:
            return SwitchFace{SwitchPicture::kLatch, "Latch"};
        case kRepeatNumber:
            return SwitchFace{SwitchPicture::kRepeat, "Repeat"};
        case kChordNumber:
            return SwitchFace{SwitchPicture::kChord, "Chord"};
        case kClearNumber:
            return SwitchFace{SwitchPicture::kClear, "Clear"};
        default:
            return std::nullopt;
    }
}

void KeyboardPanel::Show(Parameter& record, std::int32_t value) {
    record.previousValue = record.value;
    record.value = value;
    NotifyControls(record);
}

// This acts only on a switch that is on, so it never calls back into an off switch. Its
// ParameterEdit sets the engine to normal play, which is why callers set their own mode after it.
void KeyboardPanel::SwitchOff(Parameter& other) {
    if (other.value != 0) {
        other.previousValue = other.value;
        other.value = 0;
        ParameterEdit(other);
        NotifyControls(other);
    }
}

bool KeyboardPanel::ParameterEdit(Parameter& parameter) {
    GlobalConfigurations& options = GetConfigurations();
    switch (parameter.number) {
        case kLatchNumber:
            if (parameter.value == 1) {
                SwitchOff(repeat_);
                engine_.SetPlayMode(KeyboardEngine::kLatch);
            } else {
                engine_.SetPlayMode(KeyboardEngine::kNormal);
            }
            options.SetBool(ConfigOption::ConfigUsingTies, parameter.value == 1);
            break;
        case kRepeatNumber:
            if (parameter.value == 1) {
                SwitchOff(latch_);
                engine_.SetPlayMode(KeyboardEngine::kRepeat);
            } else {
                engine_.SetPlayMode(KeyboardEngine::kNormal);
            }
            options.SetBool(ConfigOption::ConfigUsingRepeat, parameter.value == 1);
            break;
        case kChordNumber:
            // The engine takes any non-zero value as on, while the option is stored as on only for
            // exactly 1.
            engine_.SetChordMode(parameter.value != 0);
            options.SetBool(ConfigOption::ConfigUsingChords, parameter.value == 1);
            break;
        case kClearNumber:
            // A push button, not a change to take back: it never reaches the history.
            if (parameter.value == 1) {
                engine_.ReleaseCurrentNote();
            }
            NotifyControls(parameter);
            // This returns before the base dialog; a value other than 1 only updates the controls.
            return true;
        case kRangeNumber:
            // Range edits end here whether SetRange accepts them or not, and never reach the base
            // dialog.
            return SetRange(parameter.value);
        default:
            break;
    }
    return BasicDialog::ParameterEdit(parameter);
}

void KeyboardPanel::RestoreAtStart() {
    GlobalConfigurations& options = GetConfigurations();
    if (options.GetBool(ConfigOption::ConfigUsingChords)) {
        Show(chord_, 1);
        engine_.SetChordMode(true);
    }
    // Ties are checked first, so with both options stored on, latch is restored and repeat stays
    // off.
    if (options.GetBool(ConfigOption::ConfigUsingTies)) {
        Show(latch_, 1);
        engine_.SetPlayMode(KeyboardEngine::kLatch);
    } else if (options.GetBool(ConfigOption::ConfigUsingRepeat)) {
        Show(repeat_, 1);
        engine_.SetPlayMode(KeyboardEngine::kRepeat);
    }
}

bool KeyboardPanel::SetRange(int position) {
    // Example: position 4, the highest, spans keys 48 to 48 + 79 = 127. Position 5 is refused, and
    // nothing changes.
    if (position < kLowestRange || position > kHighestRange) {
        return false;
    }
    range_.value = position;
    lowLabel_ = NoteName(position * 12, true);
    highLabel_ = NoteName(position * 12 + kShownKeys, true);
    engine_.SetBaseOctave(position);
    if (labelsHook_) {
        labelsHook_();
    }
    return true;
}

}  // namespace tonarch
