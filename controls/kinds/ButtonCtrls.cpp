/*
 * Turns mouse and space-key input into clicks for push buttons, switches and colour swatches. A
 * press captures the button, and a release clicks only when the press was seen and the pointer is
 * still inside; losing the capture or Stop drops both the mouse and the key hold without a click.
 * A click commits to the bound record through Commit, or sends the command to the parent when
 * there is no record. Switches read their state back from the record after the commit. Swatches
 * use the picker held in this file's shared pointer.
 */
#include "controls/kinds/ButtonCtrls.h"

#include "catalogue/parameters/ParameterNumbers.h"

namespace tonarch {

namespace {
// The one picker every swatch uses. It stays null until SetColourPicker, and while it is null a
// swatch click only sends the command.
ColourPicker* colourPicker = nullptr;
}  // namespace

void SetColourPicker(ColourPicker* picker) {
    colourPicker = picker;
}

void ButtonCtrl::MousePress() {
    captured_ = true;
    Redraw();
}

void ButtonCtrl::MouseRelease(bool inside) {
    // A release after CaptureLost or Stop, or without any press, does nothing.
    if (!captured_) {
        return;
    }
    captured_ = false;
    Redraw();
    if (inside) {
        Click();
    }
}

void ButtonCtrl::CaptureLost() {
    captured_ = false;
    spaceHeld_ = false;
    Redraw();
}

bool ButtonCtrl::KeyPress(ControlKeyCode key) {
    if (key != ControlKeyCode::kSpace) {
        return false;
    }
    spaceHeld_ = true;
    Redraw();
    return true;
}

bool ButtonCtrl::KeyRelease(ControlKeyCode key) {
    // Checking spaceHeld_ means a key release whose press was never seen, or was dropped by
    // CaptureLost, does not click.
    if (key != ControlKeyCode::kSpace || !spaceHeld_) {
        return false;
    }
    spaceHeld_ = false;
    Redraw();
    Click();
    return true;
}

void ButtonCtrl::Stop() {
    CaptureLost();
}

void ButtonCtrl::Click() {
    if (Own() == nullptr) {
        SendCommand();
        return;
    }
    Commit(1);
}

void SwitchCtrl::Click() {
    // The record says what the switch is, whether or not it was refreshed since.
    on_ = Own() != nullptr ? Own()->value == 0 : !on_;
    // Without a record nothing refreshes the switch, so the toggled on_ stays as it is and only
    // the parent hears.
    if (Own() == nullptr) {
        Redraw();
        SendCommand();
        return;
    }
    Commit(on_ ? 1 : 0);
    // A refused edit put the old value back: the switch shows what the record holds.
    on_ = Own()->value != 0;
    Redraw();
}

void SwitchCtrl::Refresh() {
    on_ = Own() != nullptr && Own()->value != 0;
    Redraw();
}

void SwitchCtrl::OnParameterChanged(const Parameter& changed) {
    if (TakeOwnValue(changed)) {
        on_ = Own()->value != 0;
        Redraw();
        return;
    }
    ButtonCtrl::OnParameterChanged(changed);
}

std::uint32_t ColourSwatchCtrl::Colour() const {
    // Only the low 24 bits count, in the 0x00BBGGRR layout the picker uses; without a record the
    // colour is 0.
    return Own() != nullptr ? static_cast<std::uint32_t>(Own()->value) & 0xFFFFFF : 0;
}

void ColourSwatchCtrl::Click() {
    if (Own() != nullptr && colourPicker != nullptr) {
        if (const auto chosen = colourPicker->Pick(Colour())) {
            // A cancelled picker gives no value, and the click then falls through to SendCommand
            // like a swatch without a record.
            Commit(static_cast<std::int32_t>(*chosen & 0xFFFFFF));
            return;
        }
    }
    SendCommand();
}

void ColourSwatchCtrl::OnParameterChanged(const Parameter& changed) {
    if (TakeOwnValue(changed)) {
        Redraw();
        return;
    }
    ButtonCtrl::OnParameterChanged(changed);
}

}  // namespace tonarch
