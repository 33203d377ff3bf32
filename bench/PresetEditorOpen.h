#pragma once

namespace tonarch {

class Proteus;

namespace bench {

class WireSpeedModule;

// The preset editor over a connected module object: its first open (every control reads its
// records) and a change of the edited layer (every layer control reads its records again), each
// with the protocol figures and the records read more than once.
void MeasurePresetEditor(WireSpeedModule& rig, Proteus& proteus);

}  // namespace bench
}  // namespace tonarch
