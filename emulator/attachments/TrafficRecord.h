#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "protocol/ProteusMessages.h"

namespace tonarch::emulator {

// One message that crossed the emulator's port. Incoming messages are kept when they arrive,
// outgoing ones when they are handed to the transport (dropped ones too, marked so).
struct TrafficEntry {
    enum class Direction { kToModule, kFromModule };
    Direction direction = Direction::kToModule;
    std::uint32_t timeMs = 0;      // the clock's tick count
    std::uint64_t wireTimeUs = 0;  // the timing model's time of the message's last byte
    SysExBytes bytes;
    // What a fault did to it: "dropped", "delayed", "duplicate", "corrupted"; "lost" when the
    // editor's message never reached the module.
    std::string note;
};

// Every message each way, in order, for tests to assert on. Thread-safe. A message to the module
// that its input buffer could not hold is kept too, marked "dropped".
class TrafficRecord {
public:
    void Add(TrafficEntry entry);
    std::vector<TrafficEntry> Entries() const;
    // Only one direction's bytes, in order: what the editor sent, lost or not, and what the
    // module sent (dropped messages left out).
    std::vector<SysExBytes> Received() const;
    std::vector<SysExBytes> Sent() const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<TrafficEntry> entries_;
};

}  // namespace tonarch::emulator
