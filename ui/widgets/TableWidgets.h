#pragma once

#include "controls/ControlTable.h"

class QWidget;

namespace tonarch {

class ControlHost;
class ControlWidget;

// The widget of a control made from a table row, placed on host over the kind the control is:
// a slider, a menu, a selector, an envelope, a name or number field, a button (its lamp lit for
// the lit kinds) or a label; null for a control of none of these kinds. The window then sizes
// it as its layout wants.
ControlWidget* PlaceTableWidget(ControlHost& host, ControlClass kind, const ControlKinds& kinds);

// A placed widget is never squeezed below the height its text needs, and is named by its item.
void NameTableWidget(QWidget& widget, int item);

}  // namespace tonarch
