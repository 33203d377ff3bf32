#pragma once

#include <atomic>
#include <memory>

#include "controls/keyboard/KeyBoardCtrl.h"
#include "controls/keyboard/ModuleTickOutput.h"
#include "platform/time/Ticker.h"
#include "ui/widgets/ControlHost.h"
#include "windows/keyboard/KeyboardPanel.h"

namespace tonarch {

class KeyboardWidget;
class Proteus;

// The keyboard control with its ticker and tick path, and the switches' presenter, made before
// the widgets that draw them.
struct KeyboardParts {
    KeyboardParts(ControlListener& owner, Proteus& proteus);

    ThreadTicker ticker;
    // Read by the tick's thread.
    std::atomic<QWidget*> picture{nullptr};
    std::unique_ptr<ModuleTickOutput> tickOutput;
    std::unique_ptr<KeyBoardCtrl> keyboard;
    KeyboardPanel panel;
};

// The keyboard strip of the main window: the picture, the latch, repeat, chord and clear
// switches and the range with the names of its ends. It plays the module on the basic channel;
// its tick runs on a thread of its own.
class KeyboardStrip : private KeyboardParts, public ControlHost {
public:
    KeyboardStrip(ControlListener& owner, Proteus& proteus, QWidget* parent);
    ~KeyboardStrip() override;

    KeyBoardCtrl& Keyboard() { return *keyboard; }
    // The switches and range without pixels, which the strip draws and forwards input to.
    KeyboardPanel& Panel() { return panel; }
    KeyboardWidget& Picture() { return *picture_; }

private:
    KeyboardWidget* picture_ = nullptr;
    ControlWidget* lowLabel_ = nullptr;
    ControlWidget* highLabel_ = nullptr;
};

}  // namespace tonarch
