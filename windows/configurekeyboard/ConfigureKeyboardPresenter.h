#pragma once

#include <array>

#include "catalogue/parameters/Parameter.h"
#include "controls/dialogs/BasicDialog.h"
#include "controls/keyboard/KeyboardEngine.h"

namespace tonarch {

// "Configure Keyboard" without its window: the keyboard's settings as the dialog's own records
// (diatonic, four chord notes, repeat speed, send clock), the chord buttons that fill the four
// notes, and OK, which gives the settings back without repeated chord notes. Its edits stay in
// the dialog: none reaches the module.
class ConfigureKeyboardPresenter : public BasicDialog {
public:
    static constexpr int kDialog = 172;
    static constexpr int kTooltip = 20930;
    static constexpr int kChordNoteFormat = 31;
    static constexpr int kSpeedFormat = 32;
    static constexpr int kDiatonicTooltip = 20931;
    static constexpr int kFirstChordNoteTooltip = 20932;
    static constexpr int kSpeedTooltip = 20936;
    static constexpr int kFirstChordButtonTooltip = 20937;
    static constexpr int kSendClockTooltip = 20943;
    // The switches', the chord notes' and the speed's captions.
    static constexpr const char* kDiatonicText = "&Diatonic";
    static constexpr const char* kSendClockText = "&Send Clock";
    static constexpr std::array<const char*, 4> kChordNoteTexts{"Chord Note &1", "Chord Note &2",
                                                                "Chord Note &3", "Chord Note &4"};
    static constexpr const char* kSpeedText = "&Repeat Speed";
    static constexpr std::array<const char*, 6> kChordButtons{"&C",  "C&7",  "C&6",
                                                              "C&9", "C&11", "C&5"};
    // The four chord notes each button sets.
    static constexpr std::array<std::array<std::int32_t, 4>, 6> kChords{{{7, 12, 16, 0},
                                                                         {7, 16, 23, 0},
                                                                         {7, 16, 21, 0},
                                                                         {7, 16, 23, 26},
                                                                         {10, 16, 26, 28},
                                                                         {7, 12, 19, 0}}};

    ConfigureKeyboardPresenter(ControlListener* parent, const KeyboardSettings& settings);

    bool ParameterEdit(Parameter& parameter) override;
    // OK: the records as settings, each chord note that repeats an earlier one taken out.
    KeyboardSettings Ok() const;

    Parameter& Diatonic() { return diatonic_; }
    Parameter& ChordNote(std::size_t index) { return notes_.at(index); }
    Parameter& Speed() { return speed_; }
    Parameter& SendClock() { return sendClock_; }
    Parameter& ChordButton(std::size_t index) { return macros_.at(index); }

private:
    Parameter diatonic_;
    std::array<Parameter, 4> notes_;
    Parameter speed_;
    Parameter sendClock_;
    std::array<Parameter, 6> macros_;
};

}  // namespace tonarch
