#pragma once

#include <vector>

#include "ui/widgets/ControlHost.h"

namespace tonarch {

class ModuleRoot;
class StaffWidget;

// The staff display's cases, one staff each under its caption: an arp pattern with eighth
// notes, a repeat of 2, a tie, a rest, a skip and keys reaching "8va", "15ma" and "15mb", one
// of its steps framed; sharps, flats and ledger lines; every duration code as a note and as a
// rest.
class StaffSampler : public HostedDialog {
public:
    explicit StaffSampler(ModuleRoot& root, QWidget* parent = nullptr);
    const std::vector<StaffWidget*>& Staves() const { return staves_; }

private:
    std::vector<StaffWidget*> staves_;
};

}  // namespace tonarch
