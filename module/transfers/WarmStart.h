#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>

#include "module/transfers/ByteBlock.h"

namespace tonarch {

class DumpTransfers;
class ModuleLink;
class ParameterTable;
class ProteusData;
class SetupBuffer;

// The values a connection takes from two dumps instead of asking for each: the master, MIDI,
// effects, master arp and channel values from one setup dump (taken into the setup buffer), the
// preset, preset arp and layer values from one dump of the edit buffer. While the connection
// loads its parameter groups, a read of a value a dump holds is answered from it, exactly as the
// module would have answered the request; what no dump holds (the arp pattern and beats groups,
// anything a firmware leaves out) is still asked. Ranges come from the configuration cache as
// before.
class WarmStart {
public:
    WarmStart(ModuleLink& link, ProteusData& data, SetupBuffer& setup, DumpTransfers& dumps)
        : link_(link), data_(data), setup_(setup), dumps_(dumps) {}

    // Whether the module sends both kinds of dump (and there is a module), unless switched off.
    bool Applies() const;
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    // Takes the two dumps when the module has both kinds; false, holding nothing, when it lacks
    // one or a dump did not come whole (the values are then asked one by one).
    bool Prepare();
    // The value a dump holds for a parameter, while prepared.
    std::optional<std::int32_t> Find(std::int32_t number) const;
    void Clear() { values_.clear(); }
    // True once after Prepare loaded the setup buffer: the connection need not load it again.
    bool TakeSetupLoaded();
    // True once after Prepare loaded the setup buffer: the connection's beat data may come from
    // it (nothing changed the module's setup since).
    bool TakeSetupForBeats();
    std::size_t HeldValues() const { return values_.size(); }

private:
    void KeepSetupValues(ParameterTable& group, std::int32_t channel);
    bool KeepPresetValues(const DumpList& dump);

    ModuleLink& link_;
    ProteusData& data_;
    SetupBuffer& setup_;
    DumpTransfers& dumps_;
    std::unordered_map<std::int32_t, std::int32_t> values_;
    bool setupLoaded_ = false;
    bool setupForBeats_ = false;
    bool enabled_ = true;
};

}  // namespace tonarch
