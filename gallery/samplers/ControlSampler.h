#pragma once

#include <deque>
#include <string>

#include "catalogue/parameters/Parameter.h"
#include "ui/widgets/ControlHost.h"

namespace tonarch {

class ModuleRoot;

// The records the sampler's controls are bound to; kept in a base so that they outlive the
// controls.
struct SamplerRecords {
    std::deque<Parameter> records;
};

// A window with every kind of control on the module's records, each enabled, disabled and
// with the focus frame: for the gallery's pictures and for looking at the style.
class ControlSampler : private SamplerRecords, public HostedDialog {
public:
    ControlSampler(ModuleRoot& root, QWidget* parent = nullptr);

private:
    // A copy of the module's record, its value and range read through the routing.
    Parameter& ModuleRecord(std::int32_t number);
    Parameter& OwnRecord(std::int32_t number, std::int32_t value, std::int32_t maximum);
};

}  // namespace tonarch
