/*
 * Records each message that crosses the port, with its direction, in a vector guarded by one
 * mutex. Readers get copies, not views. Received and Sent filter by direction and skip entries
 * noted "dropped", so entries noted "lost" still appear in Received.
 */
#include "emulator/attachments/TrafficRecord.h"

namespace tonarch::emulator {

void TrafficRecord::Add(TrafficEntry entry) {
    std::lock_guard<std::mutex> guard(mutex_);
    entries_.push_back(std::move(entry));
}

std::vector<TrafficEntry> TrafficRecord::Entries() const {
    std::lock_guard<std::mutex> guard(mutex_);
    // The copy is made under the lock, so the caller can walk it while other threads keep adding.
    return entries_;
}

std::vector<SysExBytes> TrafficRecord::Received() const {
    std::lock_guard<std::mutex> guard(mutex_);
    std::vector<SysExBytes> bytes;
    for (const TrafficEntry& entry : entries_) {
        // Only the exact note "dropped" is excluded; "cut", "corrupted" and "looped back" entries
        // are kept.
        if (entry.direction == TrafficEntry::Direction::kToModule && entry.note != "dropped") {
            bytes.push_back(entry.bytes);
        }
    }
    return bytes;
}

std::vector<SysExBytes> TrafficRecord::Sent() const {
    std::lock_guard<std::mutex> guard(mutex_);
    std::vector<SysExBytes> bytes;
    for (const TrafficEntry& entry : entries_) {
        if (entry.direction == TrafficEntry::Direction::kFromModule && entry.note != "dropped") {
            bytes.push_back(entry.bytes);
        }
    }
    return bytes;
}

void TrafficRecord::Clear() {
    std::lock_guard<std::mutex> guard(mutex_);
    entries_.clear();
}

}  // namespace tonarch::emulator
