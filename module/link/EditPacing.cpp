/*
 * Paces live parameter edits against a model of the MIDI wire. Submit sends an edit at once when
 * nothing waits and the next slot has come; otherwise it queues the edit, folding a repeat of the
 * last queued parameter into that entry, and arms a single clock timer. The timer posts the wake
 * message to the hidden window, and OnWakeUp, run when that message arrives, sends whatever is
 * due. BeforeSend runs for every outgoing message: it advances the wire-free time and first
 * flushes the queue unless the message is itself a waiting edit. Time is kept as a 64-bit
 * microsecond count built from 32-bit millisecond ticks.
 */
#include "module/link/EditPacing.h"

#include <algorithm>
#include <mutex>
#include <optional>

#include "platform/threads/HiddenWindow.h"
#include "services/Logger.h"

namespace tonarch {

namespace {
constexpr std::uint64_t kMicrosPerMilli = 1000;
}  // namespace

// Shared with timer callbacks through a weak_ptr. The mutex guards both window and timer.
struct EditPacing::WakeLine {
    std::mutex mutex;
    HiddenWindow* window = nullptr;
    std::optional<TimerId> timer;
};

EditPacing::EditPacing(EditPacingHost& host, Clock& clock, HiddenWindow& window,
                       std::uint32_t wakeMessage)
    : host_(host),
      clock_(clock),
      wakeMessage_(wakeMessage),
      wakeLine_(std::make_shared<WakeLine>()),
      lastMs_(clock.NowMs()) {
    wakeLine_->window = &window;
}

// Clearing window under the lock means a callback that is already running posts nothing. Cancel is
// called only after the lock is released.
EditPacing::~EditPacing() {
    std::optional<TimerId> timer;
    {
        std::lock_guard<std::mutex> guard(wakeLine_->mutex);
        wakeLine_->window = nullptr;
        timer = wakeLine_->timer;
        wakeLine_->timer.reset();
    }
    if (timer) {
        clock_.Cancel(*timer);
    }
}

std::uint64_t EditPacing::NowUs() {
    const std::uint32_t now = clock_.NowMs();
    // Each tick difference is added to the 64-bit total; for example, 3 ms since the last call
    // adds 3,000 us to the result.
    elapsedMs_ += TicksBetween(lastMs_, now);
    lastMs_ = now;
    return elapsedMs_ * kMicrosPerMilli;
}

bool EditPacing::SlotFree(std::uint64_t nowUs) const {
    return nowUs >= NextSlotUs();
}

std::uint64_t EditPacing::NextSlotUs() const {
    const std::uint64_t gapEnd =
        anyEditSent_ ? lastEditUs_ + static_cast<std::uint64_t>(gapMs_) * kMicrosPerMilli : 0;
    return std::max(wireFreeUs_, gapEnd);
}

bool EditPacing::Submit(std::string_view name, std::int32_t number,
                        std::vector<std::uint8_t> message) {
    // Disabled pacing flushes everything waiting, so an edit sent at once never overtakes an older
    // one.
    if (enabled_) {
        SendDue();
    } else {
        SendWaiting();
    }
    // An edit is sent at once only with an empty queue, so order is kept.
    if (!enabled_ || (waiting_.empty() && SlotFree(NowUs()))) {
        // While sendingWaiting_ is set, the host's send that comes back through BeforeSend only
        // advances the wire and does not flush.
        sendingWaiting_ = true;
        const bool sent = host_.SendWaitingEdit(message);
        sendingWaiting_ = false;
        NoteEditSent();
        return sent;
    }
    // Only the last entry is replaced. Edits A1, A2 leave one entry holding A2's bytes, but A1, B,
    // A2 leave three entries.
    if (!waiting_.empty() && waiting_.back().number == number) {
        waitingBytes_ -= waiting_.back().message.size();
        waitingBytes_ += message.size();
        waiting_.back().message = std::move(message);
    } else {
        waitingBytes_ += message.size();
        waiting_.push_back({name, number, std::move(message)});
    }
    ScheduleWakeUp();
    return true;
}

void EditPacing::BeforeSend(std::size_t count) {
    if (!sendingWaiting_) {
        SendWaiting();
    }
    const std::uint64_t nowUs = NowUs();
    // The wire model starts from now when it is idle. At 1,000,000 us, a 3-byte message makes the
    // wire free at 1,000,960.
    wireFreeUs_ = std::max(wireFreeUs_, nowUs) + count * kWireByteUs;
}

void EditPacing::NoteEditSent() {
    lastEditUs_ = NowUs();
    anyEditSent_ = true;
}

void EditPacing::SendWaiting() {
    while (!waiting_.empty()) {
        SendFront();
    }
}

void EditPacing::SendDue() {
    while (!waiting_.empty() && SlotFree(NowUs())) {
        SendFront();
    }
}

bool EditPacing::SendFront() {
    Waiting front = std::move(waiting_.front());
    waiting_.pop_front();
    waitingBytes_ -= front.message.size();
    sendingWaiting_ = true;
    // A failed send is logged by name, and the queue continues to be sent.
    const bool sent = host_.SendWaitingEdit(front.message);
    sendingWaiting_ = false;
    NoteEditSent();
    if (!sent) {
        TONARCH_LOG(kLogWarning, "Failed to send Parameter Edit %s", front.name);
    }
    return sent;
}

void EditPacing::OnWakeUp() {
    SendDue();
    if (!waiting_.empty()) {
        ScheduleWakeUp();
    }
}

void EditPacing::ScheduleWakeUp() {
    std::lock_guard<std::mutex> guard(wakeLine_->mutex);
    // One wake-up at a time: the next free slot only moves later, and the wake-up that finds
    // edits still waiting asks again.
    if (wakeLine_->timer || wakeLine_->window == nullptr) {
        return;
    }
    const std::uint64_t nowUs = NowUs();
    const std::uint64_t dueUs = NextSlotUs();
    // The wait is rounded up to whole milliseconds and is never below 1: 1,500 us waits 2 ms, and
    // 0 waits 1 ms.
    const std::uint64_t waitUs = dueUs > nowUs ? dueUs - nowUs : 0;
    const auto waitMs = static_cast<std::uint32_t>(
        std::max<std::uint64_t>((waitUs + kMicrosPerMilli - 1) / kMicrosPerMilli, 1));
    // The callback captures only the weak pointer and the message id. It clears timer so that the
    // next ScheduleWakeUp can arm again.
    std::weak_ptr<WakeLine> weak = wakeLine_;
    const std::uint32_t message = wakeMessage_;
    wakeLine_->timer = clock_.CallAfter(waitMs, [weak, message] {
        if (auto line = weak.lock()) {
            std::lock_guard<std::mutex> inner(line->mutex);
            line->timer.reset();
            if (line->window != nullptr) {
                line->window->Post(message, 0, 0);
            }
        }
    });
}

// Only the queue is cleared; the wire model and the last-edit time stay as they are.
std::size_t EditPacing::DropWaiting() {
    const std::size_t dropped = waiting_.size();
    if (dropped > 0) {
        TONARCH_LOG(kLogWarning, "Dropped %d edits waiting to be sent: the module is gone",
                    dropped);
    }
    waiting_.clear();
    waitingBytes_ = 0;
    return dropped;
}

EditPacing::Backlog EditPacing::CurrentBacklog() {
    const std::uint64_t nowUs = NowUs();
    const std::uint64_t wireUs = wireFreeUs_ > nowUs ? wireFreeUs_ - nowUs : 0;
    // Wire time is converted to bytes, rounded up, and added to the queued bytes: with wireUs 500
    // and 6 bytes waiting, the result is 8 bytes and 2,420 us.
    return {waitingBytes_ + static_cast<std::size_t>((wireUs + kWireByteUs - 1) / kWireByteUs),
            wireUs + waitingBytes_ * kWireByteUs};
}

}  // namespace tonarch
