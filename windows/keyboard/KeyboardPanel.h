#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/parameters/Parameter.h"
#include "controls/dialogs/BasicDialog.h"

namespace tonarch {

class KeyboardEngine;

// The switches and the range beside the keyboard picture, as the main panel mounts them: latch,
// repeat, chords and clear (each its own record, the first three restored from the options at
// start), and the range that moves the picture by octaves, with the names of its lowest and
// highest keys. Edits of the switches reach the keyboard, then go on to the owner as any edit.
class KeyboardPanel : public BasicDialog {
public:
    static constexpr int kLowestRange = 0;
    static constexpr int kHighestRange = 4;
    static constexpr int kStartRange = 1;
    // The keys the picture shows beyond its first C.
    static constexpr int kShownKeys = 79;

    KeyboardPanel(ControlListener& owner, KeyboardEngine& engine);

    bool ParameterEdit(Parameter& parameter) override;
    // The switches as the options left them: chords first, then latch, else repeat.
    void RestoreAtStart();
    // A range inside 0 to 4 moves the picture and renames its ends; any other is refused.
    bool SetRange(int position);
    int Range() const { return range_.value; }
    const std::string& LowLabel() const { return lowLabel_; }
    const std::string& HighLabel() const { return highLabel_; }
    void SetLabelsHook(std::function<void()> hook) { labelsHook_ = std::move(hook); }

    // What a switch of the strip shows in place of its letter, and the name a screen reader
    // says for it: the letters alone ("L", "R", "C", "X") mean nothing to a newcomer.
    enum class SwitchPicture { kLatch, kRepeat, kChord, kClear };
    struct SwitchFace {
        SwitchPicture picture;
        std::string_view name;
    };
    // The face of the switch on the record of number; none for a number no switch has.
    static std::optional<SwitchFace> FaceOf(std::int32_t number);

    Parameter& Latch() { return latch_; }
    Parameter& Repeat() { return repeat_; }
    Parameter& Chord() { return chord_; }
    Parameter& Clear() { return clear_; }
    Parameter& RangeRecord() { return range_; }

private:
    // Turns the other mode's switch off through this owner, so its own handling runs first.
    void SwitchOff(Parameter& other);
    void Show(Parameter& record, std::int32_t value);

    KeyboardEngine& engine_;
    Parameter latch_;
    Parameter repeat_;
    Parameter chord_;
    Parameter clear_;
    Parameter range_;
    std::string lowLabel_;
    std::string highLabel_;
    std::function<void()> labelsHook_;
};

}  // namespace tonarch
