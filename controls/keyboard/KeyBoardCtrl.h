#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "controls/ContextMenu.h"
#include "controls/ControlBase.h"
#include "controls/keyboard/KeyboardEngine.h"

namespace tonarch {

// The keyboard picture of the main panel as a control: it binds no record, registers under its
// tooltip, and plays through its engine. Its menu offers "Configure Keyboard...", whose dialog
// the windows install.
class KeyBoardCtrl : public ControlBase {
public:
    static constexpr int kWidth = 478;
    static constexpr int kHeight = 73;
    static constexpr int kTooltip = 20420;
    // Shows the settings dialog over the current settings; the chosen ones, or none when the
    // user cancelled.
    using ConfigureDialog = std::function<std::optional<KeyboardSettings>(const KeyboardSettings&)>;

    KeyBoardCtrl(ControlListener& listener, Ticker& ticker, KeyboardTickOutput& tickOutput,
                 bool shiftHeld = false)
        : ControlBase(listener), engine_(listener, ticker, tickOutput, shiftHeld) {}

    KeyboardEngine& Engine() { return engine_; }
    void SetConfigureDialog(ConfigureDialog dialog) { configure_ = std::move(dialog); }

    void Refresh() override { engine_.Refresh(); }
    void Stop() override { engine_.Stop(); }
    // Only the basic channel matters: the note ends on the channel it began on.
    void OnParameterChanged(const Parameter& changed) override {
        engine_.OnParameterChanged(changed);
    }
    void OnContextCommand(int command) override;
    // The keyboard's own menu, whatever the tooltip setting: its settings live there.
    std::vector<ContextMenuItem> KeyboardMenu() const;

private:
    KeyboardEngine engine_;
    ConfigureDialog configure_;
};

}  // namespace tonarch
