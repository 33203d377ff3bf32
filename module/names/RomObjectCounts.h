#pragma once

#include <cstdint>
#include <functional>

namespace tonarch {

// How many objects of each kind a ROM (or the user bank, id 0) holds: fixed for the user bank's
// setups, remembered in the settings under the configuration once learnt, otherwise found by
// probing the slots until they run out. The user bank's arps are probed too (from its 100th
// slot, one request for a full bank): the members do not all hold the same number.
class RomObjectCounts {
public:
    // Whether slot index of the ROM holds an object of the kind being counted.
    using SlotProbe = std::function<bool(std::int32_t index)>;

    std::int32_t Count(int kind, std::int32_t romId, const SlotProbe& probe);

    // The probe running now got no answer from the module: the count it ends with says nothing
    // and is not remembered.
    void MarkProbeInterrupted() { probeInterrupted_ = true; }

private:
    bool probeInterrupted_ = false;
};

}  // namespace tonarch
