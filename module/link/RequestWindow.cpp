// Reads sent ahead of their replies, inside a run of reads, with the fallback to one at a time.
#include "module/link/RequestWindow.h"

#include <algorithm>

#include "platform/text/Format.h"
#include "services/CallName.h"
#include "services/Logger.h"

namespace tonarch {

namespace {

// A wait with nothing to send meanwhile pumps this long at most, as the request engine does.
constexpr std::uint32_t kPumpMs = 100;

std::string WindowRequestText(std::span<const std::uint8_t> request) {
    std::string text;
    for (const std::uint8_t byte : request) {
        text += Format("0x%02x ", byte);
    }
    return text;
}

bool SameRead(const RequestEngine::Read& planned, const RequestEngine::Read& read) {
    return planned.request && read.request && *planned.request == *read.request &&
           planned.pattern == read.pattern && planned.command == read.command;
}

}  // namespace

void RequestWindow::SetSettings(const Settings& settings) {
    settings_.depth = std::clamp(settings.depth, 1, kMostDepth);
    settings_.spacingMs = std::min(settings.spacingMs, kMostSpacingMs);
}

void RequestWindow::BeginRun() {
    ++runDepth_;
}

void RequestWindow::EndRun() {
    if (runDepth_ == 0 || --runDepth_ > 0) {
        return;
    }
    DropAll();
    fellBack_ = false;
}

std::size_t RequestWindow::InFlight() const {
    return static_cast<std::size_t>(std::count_if(planned_.begin(), planned_.end(),
                                                  [](const Entry& entry) { return entry.sent; }));
}

std::uint32_t RequestWindow::Spacing() const {
    // A delay the user asked for before every request holds here too.
    return std::max(settings_.spacingMs, engine_.SysExDelay());
}

void RequestWindow::Plan(std::vector<RequestEngine::Read> reads) {
    if (!Active()) {
        return;
    }
    for (RequestEngine::Read& read : reads) {
        if (read.request) {
            planned_.push_back(Entry{std::move(read), {}, {}, 0, false});
        }
    }
}

void RequestWindow::Send(Entry& entry) {
    const RequestEngine::Read& read = entry.read;
    entry.buffer.assign(read.shortestRest + RequestEngine::kReplyAllowance, 0);
    entry.record = engine_.Expect(read.command, read.pattern, entry.buffer);
    RequestEngine::TraceMessage(TONARCH_FUNCTION_NAME, *read.request);
    if (!host_.SendRequest(*read.request)) {
        engine_.Withdraw(entry.record.get());
        entry.record = {};
        FallBack("Failed to send", *read.request);
        return;
    }
    const std::uint32_t now = host_.RequestClock().NowMs();
    entry.sent = true;
    entry.sentAtMs = now;
    lastSendMs_ = now;
    sentBefore_ = true;
    ++sentAhead_;
}

std::uint32_t RequestWindow::Fill() {
    while (Active()) {
        // Sent requests stay counted until their reads take them, answered or not: a reply that
        // came early frees no room, so the module never holds more than depth of them.
        std::size_t next = 0;
        while (next < planned_.size() && planned_[next].sent) {
            ++next;
        }
        if (next == planned_.size() || next >= static_cast<std::size_t>(settings_.depth)) {
            return 0;
        }
        const std::uint32_t spacing = Spacing();
        if (sentBefore_ && spacing != 0) {
            const std::uint32_t elapsed = TicksBetween(lastSendMs_, host_.RequestClock().NowMs());
            if (elapsed < spacing) {
                return spacing - elapsed;
            }
        }
        Send(planned_[next]);
    }
    return 0;
}

void RequestWindow::Drop(Entry& entry) {
    if (entry.sent) {
        // Its reply is still on its way: dropped when it comes, not taken by a later read.
        engine_.Withdraw(entry.record.get(), entry.read.pattern);
    }
    entry.record = {};
    entry.sent = false;
}

void RequestWindow::DropAll() {
    for (Entry& entry : planned_) {
        Drop(entry);
    }
    planned_.clear();
}

void RequestWindow::Invalidate() {
    for (Entry& entry : planned_) {
        Drop(entry);
    }
}

void RequestWindow::FallBack(const char* why, std::span<const std::uint8_t> request) {
    if (!fellBack_) {
        ++fallbacks_;
        TONARCH_LOG(kLogWarning, "%s to %s- reading one request at a time for the rest of this run",
                    why, WindowRequestText(request));
    }
    fellBack_ = true;
    // Requests already sent are still answered; those not sent are read one at a time. The
    // first is kept: it may be the one being read.
    const auto firstUnsent =
        std::find_if(planned_.begin() + (planned_.empty() ? 0 : 1), planned_.end(),
                     [](const Entry& entry) { return !entry.sent; });
    planned_.erase(firstUnsent, planned_.end());
}

RequestEngine::Outcome RequestWindow::Read(const RequestEngine::Read& read) {
    if (!InRun() || planned_.empty() || !read.request) {
        return engine_.ReadFromModule(read);
    }
    const auto found = std::find_if(planned_.begin(), planned_.end(), [&read](const Entry& entry) {
        return SameRead(entry.read, read);
    });
    if (found == planned_.end()) {
        return engine_.ReadFromModule(read);
    }
    // Planned reads the caller skipped: their requests were wasted, their replies are dropped.
    for (auto skipped = std::distance(planned_.begin(), found); skipped > 0; --skipped) {
        Drop(planned_.front());
        planned_.pop_front();
    }
    return Serve(planned_.front());
}

RequestEngine::Outcome RequestWindow::Serve(Entry& entry) {
    Clock& clock = host_.RequestClock();
    std::uint32_t limit = host_.ResponseTimeout();
    if (entry.read.longWait) {
        limit = std::max(limit, RequestEngine::kLongWaitMs);
    }
    bool timedOut = false;
    bool gone = false;
    // A request sent ahead may be older than the time-out by the time its read comes (the
    // caller was slow with the replies before it) while its reply waits in the port's queue:
    // the messages that came are looked at once before it counts as unanswered.
    bool pumped = false;
    for (;;) {
        const std::uint32_t due = Fill();
        if (!entry.sent) {
            if (!Active()) {
                break;  // fell back before it went out: read on its own below
            }
        } else {
            host_.OnWaitRound();
            if (entry.record->received) {
                break;
            }
            if (pumped && TicksBetween(entry.sentAtMs, clock.NowMs()) > limit) {
                timedOut = true;
                break;
            }
        }
        if (!host_.PumpRequestMessagesFor(due != 0 ? due : kPumpMs)) {
            gone = true;
            break;
        }
        pumped = true;
    }
    Entry taken = std::move(entry);
    planned_.pop_front();
    RequestEngine::Outcome outcome;
    outcome.tries = 1;
    if (!taken.sent) {
        return engine_.ReadFromModule(taken.read);
    }
    engine_.Withdraw(taken.record.get());
    if (gone) {
        outcome.result = RequestEngine::Result::kNoResponse;
        return outcome;
    }
    const std::span<const std::uint8_t> request(*taken.read.request);
    RequestEngine::Read again = taken.read;
    if (timedOut || taken.record->inputError) {
        // The reply may still come: the read made again drops it after its own answer.
        FallBack(timedOut ? "No reply" : "Input error", request);
        again.earlierTries = timedOut ? 1 : 0;
        again.earlierTryMs = taken.sentAtMs;
        engine_.NoteRetry(request, 2, engine_.ReadTries() + 1);
        return engine_.ReadFromModule(again);
    }
    if (!taken.record->ok) {
        // The error reply is this request's (the request engine gives one that several
        // requests in flight may own only to the one left without a reply): the answer, as one
        // request alone would have got it.
        FallBack("Error reply", request);
        outcome.result = RequestEngine::Result::kErrorReceived;
        return outcome;
    }
    std::vector<std::uint8_t> reply = taken.read.pattern;
    reply.insert(reply.end(), taken.buffer.begin(),
                 taken.buffer.begin() + static_cast<std::ptrdiff_t>(taken.record->copied));
    if (taken.read.readable && !taken.read.readable(reply)) {
        FallBack("Unreadable reply", request);
        engine_.NoteRetry(request, 2, engine_.ReadTries() + 1);
        return engine_.ReadFromModule(again);
    }
    outcome.result = RequestEngine::Result::kAnswered;
    outcome.reply = std::move(reply);
    Fill();
    return outcome;
}

}  // namespace tonarch
