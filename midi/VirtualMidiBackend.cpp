/*
 * Keeps a mutex-guarded list of shared pairs and serves the backend's device lists and opens from
 * it. The one list of names, in list order, is both the input list and the output list. A device
 * index is a position in that list, so opening device i asks the pair at position i for its input
 * or output.
 */
#include "midi/VirtualMidiBackend.h"

#include <algorithm>

namespace tonarch {

VirtualMidiBackend::VirtualMidiBackend(Clock& clock) : clock_(clock) {}

std::shared_ptr<VirtualMidiPair> VirtualMidiBackend::AddPair(std::string name) {
    // The pair is made before the lock is taken; names are not checked for duplicates, and
    // FindPair then returns the first match.
    auto pair = VirtualMidiPair::Create(std::move(name), clock_);
    std::lock_guard<std::mutex> guard(mutex_);
    pairs_.push_back(pair);
    return pair;
}

void VirtualMidiBackend::RemovePair(const std::shared_ptr<VirtualMidiPair>& pair) {
    std::lock_guard<std::mutex> guard(mutex_);
    pairs_.erase(std::remove(pairs_.begin(), pairs_.end(), pair), pairs_.end());
}

void VirtualMidiBackend::PlacePair(const std::shared_ptr<VirtualMidiPair>& pair,
                                   std::size_t position) {
    std::lock_guard<std::mutex> guard(mutex_);
    // Erasing first moves a listed pair instead of listing it twice. The position is clamped
    // against the shortened list: with three other pairs, position 7 inserts at 3, the end.
    pairs_.erase(std::remove(pairs_.begin(), pairs_.end(), pair), pairs_.end());
    pairs_.insert(pairs_.begin() + static_cast<std::ptrdiff_t>(std::min(position, pairs_.size())),
                  pair);
}

std::shared_ptr<VirtualMidiPair> VirtualMidiBackend::FindPair(const std::string& name) {
    std::lock_guard<std::mutex> guard(mutex_);
    for (const auto& pair : pairs_) {
        if (pair->Name() == name) {
            return pair;
        }
    }
    return nullptr;
}

std::vector<std::string> VirtualMidiBackend::InputNames() {
    std::lock_guard<std::mutex> guard(mutex_);
    std::vector<std::string> names;
    for (const auto& pair : pairs_) {
        names.push_back(pair->Name());
    }
    return names;
}

std::vector<std::string> VirtualMidiBackend::OutputNames() {
    return InputNames();
}

std::shared_ptr<VirtualMidiPair> VirtualMidiBackend::PairAt(int index) {
    std::lock_guard<std::mutex> guard(mutex_);
    // A negative or too-large index gives null, which the opens turn into kMidiBadDeviceId.
    if (index < 0 || static_cast<std::size_t>(index) >= pairs_.size()) {
        return nullptr;
    }
    return pairs_[static_cast<std::size_t>(index)];
}

MidiResult VirtualMidiBackend::OpenInput(int index, MidiDeviceCallback* callback,
                                         std::unique_ptr<MidiInput>& out) {
    // The shared_ptr copied out under the lock keeps the pair alive for the open, which runs with
    // the mutex released, even if the pair is removed meanwhile.
    auto pair = PairAt(index);
    return pair ? pair->OpenInput(callback, out) : kMidiBadDeviceId;
}

MidiResult VirtualMidiBackend::OpenOutput(int index, MidiDeviceCallback* callback,
                                          std::unique_ptr<MidiOutput>& out) {
    auto pair = PairAt(index);
    return pair ? pair->OpenOutput(callback, out) : kMidiBadDeviceId;
}

}  // namespace tonarch
