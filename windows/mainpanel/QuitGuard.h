#pragma once

#include <string>
#include <vector>

#include "windows/mainpanel/UnappliedChanges.h"

namespace tonarch {

class ControlListener;

// The question before the editor ends, for one window with changes: "The Preset Editor window
// holds changes that are not applied. Apply them before quitting?".
std::string QuitQuestion(const UnappliedChanges& window);

// The editor windows of the main panel that can hold changes, in the order they are asked:
// each one's owned windows before it (the tuning editor before the preset editor, whose Apply
// selects the saved preset and would ask the tuning editor's own question), then the setup
// editor. Hidden windows too: their changes would be lost all the same.
std::vector<UnappliedChanges*> WindowsAskedAtQuit(ControlListener& panel);

// Asks about each window that holds changes, in turn, with Yes, No and Cancel: Yes keeps them
// through the window's own Apply or Store, No drops them, Cancel stops. True when the editor may
// end: nothing was unapplied, or every window was answered and its answer carried out. A Cancel,
// or a Yes whose Apply or Store did not happen, stops the quit at that window; the windows after
// it are not asked and keep their changes.
bool MayQuit(const std::vector<UnappliedChanges*>& windows);

}  // namespace tonarch
