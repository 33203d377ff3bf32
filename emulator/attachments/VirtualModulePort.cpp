/*
 * Emulates one MIDI port shared by several virtual modules, keeping its own microsecond time.
 * Receive takes an incoming message and places it in time with a wire and input model. It then
 * applies link cuts, incoming faults and input-buffer admission, and hands the message to every
 * module. Each reply goes through Emit, which adds link delay, reply faults and output-line
 * serialisation, and Enqueue, which builds due-time batches. Pump delivers due batches to the
 * sink, records them, and arms one clock timer for the next batch. All state lives in a shared
 * Core behind a recursive mutex, and timer callbacks hold only a weak pointer to it.
 */
#include "emulator/attachments/VirtualModulePort.h"

#include "emulator/attachments/InputSide.h"

#include <algorithm>
#include <array>
#include <deque>
#include <optional>
#include <random>
#include <string>

namespace tonarch::emulator {
namespace {

// The clock ticks in milliseconds, while the port schedules in microseconds.
constexpr std::uint64_t kPortMicrosPerMilli = 1000;

// Cuts a message the link cannot pass whole; true when it did.
bool CutToLink(SysExBytes& bytes, std::size_t longestWhole) {
    // A longestWhole below 2 means no limit. Otherwise a 10-byte message with longestWhole 6 keeps
    // its first 5 bytes plus an F7, 6 bytes in all.
    if (longestWhole < 2 || bytes.size() <= longestWhole) {
        return false;
    }
    bytes.resize(longestWhole - 1);
    bytes.push_back(0xF7);
    return true;
}

}  // namespace

// Owned through shared_ptr so that timer callbacks can hold weak_from_this and do nothing once the
// port is gone.
struct VirtualModulePort::Core : std::enable_shared_from_this<Core> {
    // Messages that leave together at due (several only when a fault joins them).
    struct Pending {
        std::uint64_t dueUs = 0;
        // batch and notes are parallel and always the same length, one note per message.
        std::vector<SysExBytes> batch;
        std::vector<std::string> notes;
    };

    // lastMs starts at construction, so port time counts from the moment the port was made.
    explicit Core(Clock& c) : clock(c), lastMs(c.NowMs()) {}

    // The clock's tick count widened to 64 bits, in microseconds.
    std::uint64_t NowUs() {
        const std::uint32_t now = clock.NowMs();
        // Successive clock readings are summed into elapsedMs. Readings of 100 and then 105 add 5
        // ms, which is 5000 us.
        elapsedMs += TicksBetween(lastMs, now);
        lastMs = now;
        return elapsedMs * kPortMicrosPerMilli;
    }

    std::uint64_t WireUs(std::size_t bytes) const {
        // Without wireSpeed a message takes no time on the wire.
        return timing.wireSpeed ? bytes * kMidiByteUs : 0;
    }

    void Receive(std::span<const std::uint8_t> message);
    // Returns when the message begins to leave (or would have, when a fault dropped it).
    std::uint64_t Emit(SysExBytes bytes, std::uint64_t readyUs);
    void Enqueue(std::uint64_t dueUs, SysExBytes bytes, std::string note, bool holdForNext);
    void Pump();
    void ScheduleTimer(std::uint64_t nowUs);
    // The link's own delay of one message from the module.
    std::uint64_t LinkDelayUs();

    Clock& clock;
    mutable std::recursive_mutex mutex;
    std::vector<std::unique_ptr<VirtualModule>> modules;
    FaultPlan faults;
    TrafficRecord traffic;
    TimingModel timing;
    LinkModel link;
    std::mt19937 jitter{1};
    InputSide input;
    Sink sink;
    std::function<void()> onDisconnect;
    std::uint32_t lastMs;
    std::uint64_t elapsedMs = 0;
    std::uint64_t inputFreeUs = 0;
    std::uint64_t outputFreeUs = 0;
    std::deque<Pending> queue;
    std::optional<Pending> held;
    std::optional<std::uint64_t> timerDueUs;
    std::optional<TimerId> timer;
    bool closed = false;
};

void VirtualModulePort::Core::Receive(std::span<const std::uint8_t> message) {
    const std::uint64_t nowUs = NowUs();
    // The input line carries one message at a time, so a message cannot finish arriving before the
    // previous one has. For example, with inputFreeUs at 10000, now at 9000 and 3 bytes at wire
    // speed, arrival is 10000 + 960 = 10960.
    const std::uint64_t arrivalUs = std::max(inputFreeUs, nowUs) + WireUs(message.size());
    inputFreeUs = arrivalUs;
    SysExBytes bytes(message.begin(), message.end());
    // The cut is made first, so loopback, faults and modules all see the shortened bytes.
    std::string note = CutToLink(bytes, link.longestWhole) ? "cut" : "";
    // Loopback skips incoming faults and the modules. It still echoes through Emit, so link delay
    // and reply faults apply.
    if (link.loopback) {
        traffic.Add(
            {TrafficEntry::Direction::kToModule, clock.NowMs(), arrivalUs, bytes, "looped back"});
        Emit(std::move(bytes), arrivalUs);
        Pump();
        return;
    }
    // A lost message is recorded but never reaches any module, and Received still lists it.
    if (const auto fault = faults.TakeIncomingFault(bytes)) {
        if (fault->fault == IncomingFault::kLose) {
            traffic.Add({TrafficEntry::Direction::kToModule, clock.NowMs(), arrivalUs,
                         std::move(bytes), "lost"});
            return;
        }
        if (bytes.size() > 2) {
            // A data byte stays a data byte, so the message keeps its length.
            const std::size_t fromEnd =
                std::clamp<std::size_t>(fault->corruptFromEnd, 2, bytes.size() - 1);
            bytes[bytes.size() - fromEnd] ^= 0x01;
        }
        note = "corrupted";
    }
    std::uint64_t handledUs = arrivalUs;
    // The input model runs only when one of these is set. The buffer size is passed again each
    // time because SetTiming may have changed it.
    if (timing.oneAtATime || timing.inputBufferBytes != 0) {
        input.SetBufferBytes(timing.inputBufferBytes);
        const auto start = input.Admit(arrivalUs, bytes.size());
        // No start means the buffer is full. The message is recorded as "dropped" and no module
        // handles it.
        if (!start) {
            traffic.Add({TrafficEntry::Direction::kToModule, clock.NowMs(), arrivalUs,
                         std::move(bytes), "dropped"});
            return;
        }
        // With oneAtATime, handling waits until the previous message is done. Otherwise it begins
        // at arrival.
        handledUs = timing.oneAtATime ? *start : arrivalUs;
    }
    traffic.Add({TrafficEntry::Direction::kToModule, clock.NowMs(), arrivalUs, bytes, note});
    // The span now views the local, possibly cut or corrupted copy, and bytes outlives the module
    // loop.
    message = bytes;
    std::vector<OutgoingMessage> out;
    // freeUs is when the module side is free for the next input. It is stretched by each module's
    // first reply leaving.
    std::uint64_t freeUs = handledUs + timing.processingUs;
    for (const auto& module : modules) {
        out.clear();
        module->Handle(message, handledUs, faults, out);
        // Each module's replies start from the same ready time, and their delays add up. With
        // processing at 2000 and delays of 0 and 500, the replies are ready 2000 and 2500 after
        // handling.
        std::uint64_t readyUs = handledUs + timing.processingUs;
        for (std::size_t i = 0; i < out.size(); ++i) {
            readyUs += out[i].delayUs;
            const std::uint64_t leavesUs = Emit(std::move(out[i].bytes), readyUs);
            if (i == 0) {
                freeUs = std::max(freeUs, leavesUs);
            }
        }
    }
    if (timing.oneAtATime) {
        // Tells the input side when the next message may start being handled.
        input.Handled(freeUs);
    }
    // Replies already due, for example when nothing adds delay, leave at once.
    Pump();
}

std::uint64_t VirtualModulePort::Core::LinkDelayUs() {
    std::uint64_t delayUs = link.latencyUs;
    if (link.jitterUs > 0) {
        // The draw is inclusive from 0 to jitterUs. Each reply advances the generator, so the same
        // seed and the same traffic give the same delays.
        delayUs += std::uniform_int_distribution<std::uint32_t>(0, link.jitterUs)(jitter);
    }
    return delayUs;
}

std::uint64_t VirtualModulePort::Core::Emit(SysExBytes bytes, std::uint64_t readyUs) {
    // The fault is chosen on the reply as built, before any cut.
    const auto fault = faults.TakeReplyFault(bytes);
    std::string note = CutToLink(bytes, link.longestWhole) ? "cut" : "";
    // Link delay applies to every reply, dropped ones included.
    readyUs += LinkDelayUs();
    if (fault) {
        switch (fault->fault) {
            case ReplyFault::kDrop:
                traffic.Add({TrafficEntry::Direction::kFromModule, clock.NowMs(), readyUs,
                             std::move(bytes), "dropped"});
                // A dropped reply leaves outputFreeUs unchanged, so it takes no wire time.
                return std::max(outputFreeUs, readyUs);
            case ReplyFault::kDelay:
                readyUs += fault->delayMs * kPortMicrosPerMilli;
                note = "delayed";
                break;
            case ReplyFault::kCorrupt:
                if (bytes.size() > 2) {
                    // A data byte stays a data byte, so the message keeps its length.
                    const std::size_t at =
                        std::clamp<std::size_t>(fault->corruptAt, 1, bytes.size() - 2);
                    bytes[at] ^= 0x01;
                }
                note = "corrupted";
                break;
            case ReplyFault::kShorten:
                if (bytes.size() > 3) {
                    // Removes the two bytes before the last and keeps the F7, so 8 bytes become 6.
                    bytes.erase(bytes.end() - 3, bytes.end() - 1);
                }
                note = "shortened";
                break;
            case ReplyFault::kDuplicate:
            case ReplyFault::kJoinWithNext:
                // Duplicate and join are handled after the wire time is known.
                break;
        }
    }
    // The due time is the end of the message's last byte on the output line.
    const std::uint64_t startUs = std::max(outputFreeUs, readyUs);
    outputFreeUs = startUs + WireUs(bytes.size());
    const bool join = fault && fault->fault == ReplyFault::kJoinWithNext;
    if (fault && fault->fault == ReplyFault::kDuplicate) {
        // The first copy keeps the original note and is due first. The second copy takes the wire
        // again and is noted "duplicate".
        Enqueue(outputFreeUs, bytes, note, false);
        outputFreeUs += WireUs(bytes.size());
        note = "duplicate";
    }
    Enqueue(outputFreeUs, std::move(bytes), std::move(note), join);
    return startUs;
}

void VirtualModulePort::Core::Enqueue(std::uint64_t dueUs, SysExBytes bytes, std::string note,
                                      bool holdForNext) {
    // A held batch takes the next message whatever its own flag, and leaves at the later due time.
    // Only one batch is ever held.
    if (held) {
        held->batch.push_back(std::move(bytes));
        held->notes.push_back(std::move(note));
        held->dueUs = std::max(held->dueUs, dueUs);
        queue.push_back(std::move(*held));
        held.reset();
        return;
    }
    Pending pending{dueUs, {std::move(bytes)}, {std::move(note)}};
    if (holdForNext) {
        held = std::move(pending);
        return;
    }
    // Due times only grow from one Enqueue to the next, because outputFreeUs only grows. This lets
    // Pump stop at the first batch that is not yet due.
    queue.push_back(std::move(pending));
}

void VirtualModulePort::Core::Pump() {
    const std::uint64_t nowUs = NowUs();
    // Once closed, nothing more is delivered.
    while (!queue.empty() && queue.front().dueUs <= nowUs && !closed) {
        Pending pending = std::move(queue.front());
        queue.pop_front();
        for (std::size_t i = 0; i < pending.batch.size(); ++i) {
            // Each message is recorded before the sink sees it, stamped with the batch's due time.
            traffic.Add({TrafficEntry::Direction::kFromModule, clock.NowMs(), pending.dueUs,
                         pending.batch[i], pending.notes[i]});
        }
        if (sink) {
            // A whole batch goes to the sink in one call, so joined messages arrive together.
            sink(pending.batch);
        }
        for (std::size_t i = 0; i < pending.batch.size(); ++i) {
            // Every sent message is counted, whether or not a handler is set.
            if (faults.CountSentForDisconnect(pending.batch[i]) && onDisconnect) {
                onDisconnect();
            }
        }
    }
    // A held batch alone arms no timer. It leaves only when the next message joins it.
    if (!queue.empty() && !closed) {
        ScheduleTimer(nowUs);
    }
}

void VirtualModulePort::Core::ScheduleTimer(std::uint64_t nowUs) {
    const std::uint64_t dueUs = queue.front().dueUs;
    // A timer due no later is kept, since its Pump arms the next one.
    if (timerDueUs && *timerDueUs <= dueUs) {
        return;
    }
    if (timer) {
        clock.Cancel(*timer);
    }
    const auto waitMs =
        static_cast<std::uint32_t>((dueUs - nowUs + kPortMicrosPerMilli - 1) / kPortMicrosPerMilli);
    std::weak_ptr<Core> weak = weak_from_this();
    timerDueUs = dueUs;
    timer = clock.CallAfter(std::max<std::uint32_t>(waitMs, 1), [weak] {
        if (auto core = weak.lock()) {
            // The callback takes the same mutex as the public methods before touching Core.
            std::lock_guard<std::recursive_mutex> guard(core->mutex);
            core->timer.reset();
            core->timerDueUs.reset();
            core->Pump();
        }
    });
}

VirtualModulePort::VirtualModulePort(Clock& clock) : core_(std::make_shared<Core>(clock)) {}

VirtualModulePort::~VirtualModulePort() {
    std::lock_guard<std::recursive_mutex> guard(core_->mutex);
    // Marks the core closed and cancels its timer. A callback that already holds a strong pointer
    // then finds closed and delivers nothing.
    core_->closed = true;
    if (core_->timer) {
        core_->clock.Cancel(*core_->timer);
    }
}

std::size_t VirtualModulePort::AddModule(ModuleProfile profile, std::uint8_t deviceId) {
    std::lock_guard<std::recursive_mutex> guard(core_->mutex);
    core_->modules.push_back(std::make_unique<VirtualModule>(std::move(profile), deviceId));
    // The returned index is the one ModuleAt takes.
    return core_->modules.size() - 1;
}

std::size_t VirtualModulePort::ModuleCount() const {
    std::lock_guard<std::recursive_mutex> guard(core_->mutex);
    return core_->modules.size();
}

// For callers that must hold the lock across ModuleAt or Faults, which do not lock.
std::recursive_mutex& VirtualModulePort::Mutex() const {
    return core_->mutex;
}

VirtualModule& VirtualModulePort::ModuleAt(std::size_t index) {
    // at() throws std::out_of_range for an index past the end.
    return *core_->modules.at(index);
}

FaultPlan& VirtualModulePort::Faults() {
    return core_->faults;
}

void VirtualModulePort::SetSink(Sink sink) {
    std::lock_guard<std::recursive_mutex> guard(core_->mutex);
    core_->sink = std::move(sink);
}

void VirtualModulePort::SetDisconnectHandler(std::function<void()> handler) {
    std::lock_guard<std::recursive_mutex> guard(core_->mutex);
    core_->onDisconnect = std::move(handler);
}

void VirtualModulePort::SetTiming(const TimingModel& timing) {
    std::lock_guard<std::recursive_mutex> guard(core_->mutex);
    core_->timing = timing;
}

void VirtualModulePort::SetLink(const LinkModel& link) {
    std::lock_guard<std::recursive_mutex> guard(core_->mutex);
    core_->link = link;
    // Reseeding restarts the jitter sequence.
    core_->jitter.seed(link.jitterSeed);
}

void VirtualModulePort::Receive(std::span<const std::uint8_t> message) {
    std::lock_guard<std::recursive_mutex> guard(core_->mutex);
    core_->Receive(message);
}

void VirtualModulePort::ReceiveOnB(std::span<const std::uint8_t> message) {
    std::lock_guard<std::recursive_mutex> guard(core_->mutex);
    // The B side skips input timing, faults, cutting and the input buffer. It sends no replies and
    // does not move inputFreeUs.
    const std::uint64_t arrivalUs = core_->NowUs() + core_->WireUs(message.size());
    core_->traffic.Add({TrafficEntry::Direction::kToModule, core_->clock.NowMs(), arrivalUs,
                        SysExBytes(message.begin(), message.end()), "B"});
    for (const auto& module : core_->modules) {
        module->HandleBSide(message, arrivalUs);
    }
}

void VirtualModulePort::ReceiveController(int channel, int controller, int value) {
    constexpr int kChannelsPerInput = 16;
    // Channels 0 to 15 go to Receive, 16 to 31 to ReceiveOnB, and others are ignored. Channel 17
    // becomes status 0xB1 on B.
    if (channel < 0 || channel >= 2 * kChannelsPerInput) {
        return;
    }
    const std::array<std::uint8_t, 3> message = {
        static_cast<std::uint8_t>(0xB0 | (channel % kChannelsPerInput)),
        static_cast<std::uint8_t>(controller & 0x7F), static_cast<std::uint8_t>(value & 0x7F)};
    if (channel < kChannelsPerInput) {
        Receive(message);
    } else {
        ReceiveOnB(message);
    }
}

TrafficRecord& VirtualModulePort::Traffic() {
    return core_->traffic;
}

std::size_t VirtualModulePort::PendingOutput() const {
    std::lock_guard<std::recursive_mutex> guard(core_->mutex);
    // A held batch counts as one pending entry.
    return core_->queue.size() + (core_->held ? 1 : 0);
}

}  // namespace tonarch::emulator
