/*
 * Merges several MIDI backends into one numbered device list, in which global numbers run through
 * the backends in the order they were added and through each backend's devices in its own order.
 * Every query copies the backend list under the mutex and then asks the backends without holding
 * it. Opening a device maps its global number to a backend and a local index by counting that
 * backend's names at the time of the call. A remembered name is matched by an exact comparison
 * first, then by a key without the ALSA address and the JACK client number.
 */
#include "midi/MidiDevices.h"

#include <algorithm>

namespace tonarch {

void MidiDevices::AddBackend(std::shared_ptr<MidiBackend> backend) {
    std::lock_guard<std::mutex> guard(mutex_);
    backends_.push_back(std::move(backend));
}

void MidiDevices::RemoveBackend(const std::shared_ptr<MidiBackend>& backend) {
    std::lock_guard<std::mutex> guard(mutex_);
    backends_.erase(std::remove(backends_.begin(), backends_.end(), backend), backends_.end());
}

// The copy is returned after the lock is released, and its shared pointers keep a removed backend
// alive until the caller is done with it.
std::vector<std::shared_ptr<MidiBackend>> MidiDevices::Snapshot() {
    std::lock_guard<std::mutex> guard(mutex_);
    return backends_;
}

std::vector<std::string> MidiDevices::InputNames() {
    std::vector<std::string> names;
    for (const auto& backend : Snapshot()) {
        auto more = backend->InputNames();
        names.insert(names.end(), more.begin(), more.end());
    }
    return names;
}

std::vector<std::string> MidiDevices::OutputNames() {
    std::vector<std::string> names;
    for (const auto& backend : Snapshot()) {
        auto more = backend->OutputNames();
        names.insert(names.end(), more.begin(), more.end());
    }
    return names;
}

namespace {

// Finds the backend that holds global device number `device`, and its index there.
template <typename CountOf>
std::shared_ptr<MidiBackend> Locate(const std::vector<std::shared_ptr<MidiBackend>>& backends,
                                    int device, int& local, CountOf countOf) {
    // Without this check, a negative number would pass the first comparison below and yield a
    // negative local index.
    if (device < 0) {
        return nullptr;
    }
    int first = 0;
    for (const auto& backend : backends) {
        const int count = countOf(*backend);
        // Example: backends with 2 and 3 inputs, device 3: 3 < 0 + 2 fails, first becomes 2, then
        // 3 < 2 + 3 holds, so local is 1 in the second backend; device 5 or more matches nothing.
        if (device < first + count) {
            local = device - first;
            return backend;
        }
        first += count;
    }
    return nullptr;
}

int CountInputs(MidiBackend& backend) {
    return static_cast<int>(backend.InputNames().size());
}

int CountOutputs(MidiBackend& backend) {
    return static_cast<int>(backend.OutputNames().size());
}

}  // namespace

MidiResult MidiDevices::OpenInput(int device, MidiDeviceCallback* callback,
                                  std::unique_ptr<MidiInput>& out) {
    int local = 0;
    // Counts come fresh from each backend, so a device appearing in an earlier backend shifts the
    // numbers of every later one.
    auto backend = Locate(Snapshot(), device, local, CountInputs);
    if (!backend) {
        return kMidiBadDeviceId;
    }
    return backend->OpenInput(local, callback, out);
}

MidiResult MidiDevices::OpenOutput(int device, MidiDeviceCallback* callback,
                                   std::unique_ptr<MidiOutput>& out) {
    int local = 0;
    auto backend = Locate(Snapshot(), device, local, CountOutputs);
    if (!backend) {
        return kMidiBadDeviceId;
    }
    return backend->OpenOutput(local, callback, out);
}

std::string MidiDevices::InputName(int device) {
    const auto names = InputNames();
    if (device < 0 || static_cast<std::size_t>(device) >= names.size()) {
        return {};
    }
    return names[static_cast<std::size_t>(device)];
}

std::string MidiDevices::OutputName(int device) {
    const auto names = OutputNames();
    if (device < 0 || static_cast<std::size_t>(device) >= names.size()) {
        return {};
    }
    return names[static_cast<std::size_t>(device)];
}

int MidiDevices::FindInput(std::string_view name, int preferred) {
    return FindDeviceByName(InputNames(), name, preferred);
}

int MidiDevices::FindOutput(std::string_view name, int preferred) {
    return FindDeviceByName(OutputNames(), name, preferred);
}

std::string_view WithoutAlsaAddress(std::string_view name) {
    // " <client>:<port>" at the very end, both parts digits.
    std::size_t end = name.size();
    auto digitsBefore = [&name](std::size_t stop) {
        std::size_t start = stop;
        while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9') {
            --start;
        }
        return start;
    };
    // The portStart == 0 test keeps name[portStart - 1] from reading before the start; an empty
    // digit run or no ':' leaves the name as it is.
    const std::size_t portStart = digitsBefore(end);
    if (portStart == end || portStart == 0 || name[portStart - 1] != ':') {
        return name;
    }
    const std::size_t clientStart = digitsBefore(portStart - 1);
    // Example "Synth MIDI 1 24:0": port "0" follows ':', client "24" follows ' ', and the cut
    // before that space gives "Synth MIDI 1".
    if (clientStart == portStart - 1 || clientStart == 0 || name[clientStart - 1] != ' ') {
        return name;
    }
    return name.substr(0, clientStart - 1);
}

std::string WithoutJackClientNumber(std::string_view name) {
    // "<client>-NN:<port>": the server numbers a client whose name is taken already.
    const std::size_t colon = name.find(':');
    if (colon == std::string_view::npos) {
        return std::string(name);
    }
    std::size_t start = colon;
    while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9') {
        --start;
    }
    // At least two digits are needed, and the '-' may not be the first character.
    // "Tonarch-02:Studio out" gives "Tonarch" plus ":Studio out", while "X-2:p" stays unchanged.
    // Only the first ':' is examined.
    if (colon - start < 2 || start < 2 || name[start - 1] != '-') {
        return std::string(name);
    }
    return std::string(name.substr(0, start - 1)).append(name.substr(colon));
}

namespace {

// What two names of one port share when it was plugged in again or the program that owns it
// started anew.
std::string PortNameKey(std::string_view name) {
    // The ALSA address at the very end is removed first, and then the JACK number before the first
    // ':' of what remains.
    return WithoutJackClientNumber(WithoutAlsaAddress(name));
}

}  // namespace

int FindDeviceByName(const std::vector<std::string>& names, std::string_view name, int preferred) {
    if (name.empty()) {
        return -1;
    }
    // Returns preferred as soon as it matches; otherwise it returns the lowest matching index, or
    // -1.
    auto pick = [&names, preferred](auto matches) {
        int first = -1;
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (!matches(names[i])) {
                continue;
            }
            if (static_cast<int>(i) == preferred) {
                return preferred;
            }
            if (first == -1) {
                first = static_cast<int>(i);
            }
        }
        return first;
    };
    // The exact pass comes first, so an exactly named device wins over preferred when preferred
    // matches only by key.
    const int exact = pick([name](const std::string& candidate) { return candidate == name; });
    if (exact != -1) {
        return exact;
    }
    const std::string key = PortNameKey(name);
    // Example: names {"A 20:0", "B", "A 24:0"}, name "A 28:0", preferred 2: no exact match, both
    // indexes 0 and 2 have the key "A", and 2 is returned.
    return pick([&key](const std::string& candidate) { return PortNameKey(candidate) == key; });
}

// The same table serves inputs and outputs, so isInput does not change the text.
std::string MidiDevices::ErrorText(bool /*isInput*/, MidiResult code) {
    std::string text = MidiErrorText(code);
    return text.empty() ? std::string("Unknown error") : text;
}

MidiDevices& GetMidiDevices() {
    // The local static is initialized once even if several threads make the first call together.
    static auto* devices = new MidiDevices;  // never destroyed: ports may close during exit
    return *devices;
}

}  // namespace tonarch
