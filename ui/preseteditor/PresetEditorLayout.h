#pragma once

#include <map>

class QLayout;
class QWidget;

namespace tonarch {

// Lays the preset editor's widgets (by item) out on host as a musician reads a voice: the layer
// strip on top; amplifier, filter, auxiliary envelope with the sample, pitch, and the two LFOs
// side by side; the preset, its controllers and its two effects; the row of the editor's buttons
// at the bottom. Each group under its heading.
QLayout* LayOutPresetEditor(const std::map<int, QWidget*>& widgets, QWidget* host);

}  // namespace tonarch
