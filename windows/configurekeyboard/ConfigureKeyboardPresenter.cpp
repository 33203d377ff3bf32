/*
 * Keeps the keyboard settings as dialog-local records and registers them with the dialog. A chord
 * button edit fills the four chord notes. OK folds the records back into KeyboardSettings. Each
 * record starts from SystemParameter with the range and default set here. Chord note and button
 * records take consecutive numbers from their first command number.
 */
#include "windows/configurekeyboard/ConfigureKeyboardPresenter.h"

#include "controls/SystemParameters.h"
#include "controls/WindowCommands.h"

namespace tonarch {

namespace {
constexpr std::int32_t kDiatonicNumber = CommandNumber(WindowCommand::kChordDiatonic);
constexpr std::int32_t kFirstNoteNumber = CommandNumber(WindowCommand::kFirstChordNote);
constexpr std::int32_t kSpeedNumber = CommandNumber(WindowCommand::kRepeatSpeed);
constexpr std::int32_t kSendClockNumber = CommandNumber(WindowCommand::kSendClock);
constexpr std::int32_t kFirstMacroNumber = CommandNumber(WindowCommand::kFirstMacro);
// Chord notes range from 0 to 72. Ok skips a 0 when removing repeats, so 0 acts as an empty note.
constexpr std::int32_t kHighestChordNote = 72;
// Repeat speed runs from 30 to 180 and defaults to 60.
constexpr std::int32_t kSlowest = 30;
constexpr std::int32_t kFastest = 180;

// Copies the system record for the number and overrides its value, range and default.
Parameter Record(std::int32_t number, std::int32_t value, std::int32_t minimum,
                 std::int32_t maximum, std::int32_t defaultValue) {
    Parameter record = SystemParameter(number);
    record.value = value;
    record.minimum = minimum;
    record.maximum = maximum;
    record.defaultValue = defaultValue;
    return record;
}
}  // namespace

ConfigureKeyboardPresenter::ConfigureKeyboardPresenter(ControlListener* parent,
                                                       const KeyboardSettings& settings)
    : BasicDialog("Configure Keyboard", false, parent, "ConfigureKeyboard.htm"),
      diatonic_(Record(kDiatonicNumber, settings.diatonic ? 1 : 0, 0, 1, 0)),
      speed_(Record(kSpeedNumber, static_cast<std::int32_t>(settings.repeatSpeed), kSlowest,
                    kFastest, 60)),
      sendClock_(Record(kSendClockNumber, settings.sendClock ? 1 : 0, 0, 1, 0)) {
    SetModal(true);
    SetTooltipId(kTooltip);
    for (std::size_t i = 0; i < notes_.size(); ++i) {
        notes_[i] = Record(kFirstNoteNumber + static_cast<std::int32_t>(i), settings.chordNotes[i],
                           0, kHighestChordNote, 0);
    }
    for (std::size_t i = 0; i < macros_.size(); ++i) {
        // The buttons are 0/1 records that always start at 0. Only their edit matters, as
        // ParameterEdit shows.
        macros_[i] = Record(kFirstMacroNumber + static_cast<std::int32_t>(i), 0, 0, 1, 0);
    }
    RegisterParameter(diatonic_);
    for (Parameter& note : notes_) {
        RegisterParameter(note);
    }
    RegisterParameter(speed_);
    RegisterParameter(sendClock_);
    for (Parameter& macro : macros_) {
        RegisterParameter(macro);
    }
}

bool ConfigureKeyboardPresenter::ParameterEdit(Parameter& parameter) {
    // Numbers below the first button give a negative index and fall through. For example, the
    // fourth button maps to kChords[3] = {7, 16, 23, 26}.
    const std::int32_t macro = parameter.number - kFirstMacroNumber;
    if (macro >= 0 && static_cast<std::size_t>(macro) < kChords.size()) {
        const auto& chord = kChords[static_cast<std::size_t>(macro)];
        for (std::size_t i = 0; i < notes_.size(); ++i) {
            // The old value is kept in previousValue before the new one is set. NotifyControls
            // then moves that note's control to the new value.
            notes_[i].previousValue = notes_[i].value;
            notes_[i].value = chord[i];
            NotifyControls(notes_[i]);
        }
    }
    // Returns true for any number. Only the chord buttons change other records here.
    return true;
}

KeyboardSettings ConfigureKeyboardPresenter::Ok() const {
    KeyboardSettings settings;
    settings.diatonic = diatonic_.value != 0;
    settings.repeatSpeed = static_cast<std::uint32_t>(speed_.value);
    settings.sendClock = sendClock_.value != 0;
    auto& notes = settings.chordNotes;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        notes[i] = notes_[i].value;
    }
    // A note that repeats an earlier one would sound twice and end once.
    for (std::size_t first = 0; first + 1 < notes.size(); ++first) {
        // Zero notes are skipped, so several empty notes can stay. For example, {7, 12, 7, 0}
        // becomes {7, 12, 0, 0}.
        if (notes[first] == 0) {
            continue;
        }
        for (std::size_t later = first + 1; later < notes.size(); ++later) {
            if (notes[later] == notes[first]) {
                notes[later] = 0;
            }
        }
    }
    return settings;
}

}  // namespace tonarch
