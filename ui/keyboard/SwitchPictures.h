#pragma once

#include <QIcon>

#include "windows/keyboard/KeyboardPanel.h"

namespace tonarch {

// The picture a keyboard switch shows in place of its letter: a padlock for latch, a looping
// arrow for repeat, three stacked notes for chord, a cross for clear. Drawn as lines at paint
// time, so that it is sharp at any scale and takes the scheme's colours as they are then: the
// foreground, the pressed foreground while on, the disabled text colour while unusable.
QIcon SwitchPictureIcon(KeyboardPanel::SwitchPicture picture);

}  // namespace tonarch
