#pragma once

#include <QDialog>
#include <optional>

#include "windows/configurekeyboard/ConfigureKeyboardPresenter.h"

namespace tonarch {

class ControlHost;

// "Configure Keyboard" on the screen: the dialog's records as sliders and switches, the chord
// buttons, OK and Cancel.
class ConfigureKeyboardWindow : public QDialog {
public:
    ConfigureKeyboardWindow(ConfigureKeyboardPresenter& dialog, QWidget* parent);
};

// Runs the dialog modally over the settings; the new settings on OK, none on Cancel.
std::optional<KeyboardSettings> RunConfigureKeyboard(ControlListener& owner, QWidget* parent,
                                                     const KeyboardSettings& current);

}  // namespace tonarch
