#include "module/transfers/DumpWitness.h"

#include <utility>

namespace tonarch {
namespace {

// Used on the user-interface thread only, as the transfers are.
DumpWitness& InstalledWitness() {
    static DumpWitness witness;
    return witness;
}

}  // namespace

ScopedDumpWitness::ScopedDumpWitness(DumpWitness witness)
    : before_(std::exchange(InstalledWitness(), std::move(witness))) {}

ScopedDumpWitness::~ScopedDumpWitness() {
    InstalledWitness() = std::move(before_);
}

void TellDumpWitness(const DumpList& dump, const DumpSighting& sighting) {
    if (InstalledWitness() && !dump.empty()) {
        InstalledWitness()(dump, sighting);
    }
}

}  // namespace tonarch
