#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "emulator/attachments/VirtualModulePort.h"
#include "midi/VirtualMidiPair.h"
#include "platform/threads/SerialWorker.h"

namespace tonarch::emulator {

// Where the port handles what the editor sends through an in-process device pair.
enum class AttachMode {
    // On the pair's own thread, inside its delivery: replies are on their way before the pair
    // takes the next message, as with the scripted responders of the tests.
    kDeviceThread,
    // On a thread of the attachment's own, so that the port's locks meet real concurrency.
    kOwnThread,
};

// Joins a port of modules to a VirtualMidiPair: the pair's far end. What the editor's port sends
// reaches the modules; what they send arrives at the editor's input, one input buffer per
// message (or per joined group). A disconnect fault unplugs both devices.
class PairAttachment {
public:
    PairAttachment(VirtualModulePort& port, std::shared_ptr<VirtualMidiPair> pair,
                   AttachMode mode = AttachMode::kDeviceThread, Clock& clock = SystemClock());
    ~PairAttachment();
    PairAttachment(const PairAttachment&) = delete;
    PairAttachment& operator=(const PairAttachment&) = delete;

    // The pair's own faults, kept so that a split of the replies can be laid over them.
    void SetPairFaults(const VirtualMidiFaults& faults);
    // Every SysEx reply is cut into input buffers of at most this many bytes (0: whole).
    void SplitRepliesAt(std::uint32_t bytes);

    // Returns once every message taken so far has been handled (own-thread mode) and delivered
    // to the editor's side.
    void Flush();

private:
    void OnMessageFromEditor(const std::vector<std::uint8_t>& bytes);

    VirtualModulePort& port_;
    std::shared_ptr<VirtualMidiPair> pair_;
    AttachMode mode_;
    VirtualMidiFaults faults_;
    std::optional<SerialWorker> worker_;
};

}  // namespace tonarch::emulator
