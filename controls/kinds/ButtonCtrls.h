#pragma once

#include <cstdint>
#include <optional>

#include "controls/ControlBase.h"
#include "controls/ControlInput.h"

namespace tonarch {

// A push button. A click commits 1 to its record (the system's own numbers trigger actions this
// way), then the parent hears of it; without a record only the parent hears.
class ButtonCtrl : public ControlBase {
public:
    explicit ButtonCtrl(ControlListener& listener) : ControlBase(listener) {}

    // Pressed: the mouse captured by a press or the space key held.
    virtual bool IsPressed() const { return captured_ || spaceHeld_; }
    bool HasCapture() const { return captured_; }

    void MousePress();
    // inside: the pointer is over the button when the button goes up.
    void MouseRelease(bool inside);
    void CaptureLost();
    // The space key goes down and comes up; other keys are not the button's.
    bool KeyPress(ControlKeyCode key);
    bool KeyRelease(ControlKeyCode key);
    void Stop() override;

    virtual void Click();

private:
    bool captured_ = false;
    bool spaceHeld_ = false;
};

// An on/off button: on while its record is not 0. A click toggles and commits 1 or 0.
class SwitchCtrl : public ButtonCtrl {
public:
    explicit SwitchCtrl(ControlListener& listener) : ButtonCtrl(listener) {}

    bool IsOn() const { return on_; }
    // Whether a lamp on the switch is lit: while on, unless the kind says otherwise.
    virtual bool LampLit() const { return on_; }
    bool IsPressed() const override { return on_ || ButtonCtrl::IsPressed(); }
    void Click() override;
    void Refresh() override;
    void OnParameterChanged(const Parameter& changed) override;

private:
    bool on_ = false;
};

// Switches of the editors drawn with a lamp that is lit while on, or unlit.
class LitButtonCtrl : public SwitchCtrl {
public:
    using SwitchCtrl::SwitchCtrl;
};
// Its lamp is lit while its record is 0: a setting that is on when the module's value is off
// ("Follow Kbd" over the layer's non-transpose).
class UnLitButtonCtrl : public SwitchCtrl {
public:
    using SwitchCtrl::SwitchCtrl;
    bool LampLit() const override { return !IsOn(); }
};

// Asks the user for a colour (0x00BBGGRR), starting from the given one; none when cancelled.
// The windows install the platform's dialog; tests a script.
class ColourPicker {
public:
    virtual ~ColourPicker() = default;
    virtual std::optional<std::uint32_t> Pick(std::uint32_t initial) = 0;
};
void SetColourPicker(ColourPicker* picker);

// Shows its record's value as a colour; a click asks for another.
class ColourSwatchCtrl : public ButtonCtrl {
public:
    explicit ColourSwatchCtrl(ControlListener& listener) : ButtonCtrl(listener) {}

    std::uint32_t Colour() const;
    void Click() override;
    void OnParameterChanged(const Parameter& changed) override;
};

}  // namespace tonarch
