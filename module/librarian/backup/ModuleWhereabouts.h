#pragma once

#include <cstdint>

namespace tonarch {

class ModuleLink;
class ProteusData;

// Whether the module still answers at the device id in force, and finding it on the port when a
// setup it loaded moved it to another id.
class ModuleWhereabouts {
public:
    ModuleWhereabouts(ModuleLink& link, ProteusData& data) : link_(link), data_(data) {}

    // A read of the module's MIDI device id, answered at the id in force and naming that id.
    bool AnswersAtItsId();
    // The one module on the port of this one's member, firmware and ROMs: its id is adopted.
    // A reply lost part way through the search fails it, so it is made a few times.
    bool FindAgain();

private:
    bool SearchOnce(int& found);

    ModuleLink& link_;
    ProteusData& data_;
};

}  // namespace tonarch
