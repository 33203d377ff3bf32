#pragma once

#include <array>
#include <cstdint>
#include <deque>

#include "catalogue/parameters/Parameter.h"
#include "controls/graphs/EnvGraphCtrl.h"
#include "ui/widgets/ControlHost.h"

namespace tonarch {

class EnvGraphWidget;
class ModuleRoot;

// The records of one envelope of a layer in a graph's order: the rates of attack 1, attack 2,
// decay 1, decay 2, release 1 and release 2, then their levels. first is the envelope's attack 1
// rate (the volume, filter or auxiliary envelope's).
std::array<std::int32_t, EnvGraphCtrl::kRecords> EnvelopeNumbers(std::int32_t first);

// The records the window's graphs are bound to; kept in a base so that they outlive the
// controls.
struct EnvelopeRecords {
    std::deque<Parameter> records;
};

// The three envelopes of the edited layer as graphs on the module's records, the volume
// envelope's with the focus frame: for the gallery and for trying the graph until an editor
// holds it.
class EnvGraphSampler : private EnvelopeRecords, public HostedDialog {
public:
    explicit EnvGraphSampler(ModuleRoot& root, QWidget* parent = nullptr);

    EnvGraphWidget& Volume() const { return *volume_; }
    EnvGraphWidget& Filter() const { return *filter_; }
    EnvGraphWidget& Auxiliary() const { return *auxiliary_; }

private:
    EnvGraphWidget* AddGraph(std::int32_t first, const QString& caption, int tooltipId);

    EnvGraphWidget* volume_ = nullptr;
    EnvGraphWidget* filter_ = nullptr;
    EnvGraphWidget* auxiliary_ = nullptr;
};

}  // namespace tonarch
