#pragma once

#include <map>

class QLayout;
class QWidget;

namespace tonarch {

// Lays the preset editor's widgets (by item) out on host as a musician reads a voice: the layer
// strip on top; amplifier (with the submix beside volume and pan), filter, auxiliary envelope
// with the sample, pitch, and the two LFOs stacked, side by side; under them in the same
// columns the preset, its controllers and its two effects; the row of the editor's buttons at
// the bottom. Each group under its heading.
QLayout* LayOutPresetEditor(const std::map<int, QWidget*>& widgets, QWidget* host);

}  // namespace tonarch
