// Requests and their replies: the wait, the retries of reads, the matching of incoming messages,
// the module's error replies and the input errors of the driver.
#include "module/link/RequestEngine.h"

#include <algorithm>

#include "platform/text/Format.h"
#include "protocol/ProteusProtocol.h"
#include "protocol/ProteusReplies.h"
#include "protocol/SysExFraming.h"
#include "services/CallName.h"
#include "services/Logger.h"

namespace tonarch {

namespace {

// At most this many leading bytes of a message are written into a trace line; the length shown is
// still the full size.
constexpr std::size_t kTraceBytes = 9;
// Traces are written only when the logger's level is at least this, and they are logged at this
// level.
constexpr int kTraceLevel = 9;

// Writes each byte as two lowercase hex digits with a 0x prefix and a trailing space, so {0xF0,
// 0x18} gives "0xf0 0x18 ". The warnings place this text directly before a dash.
std::string RequestText(std::span<const std::uint8_t> request) {
    std::string text;
    for (const std::uint8_t byte : request) {
        text += Format("0x%02x ", byte);
    }
    return text;
}

// True when message begins with every byte of pattern. An empty pattern matches any message, and a
// message shorter than the pattern never matches.
bool StartsWith(std::span<const std::uint8_t> message, const std::vector<std::uint8_t>& pattern) {
    return message.size() >= pattern.size() &&
           std::equal(pattern.begin(), pattern.end(), message.begin());
}

}  // namespace

// Builds one printf-style format: a %s label, the full length as a long, then one hex field per
// shown byte. The argument list goes to LogV, and the level check comes first so no string is
// built while tracing is off.
void RequestEngine::TraceMessage(std::string_view label, std::span<const std::uint8_t> bytes) {
    if (GetLogger().GetLevel() < kTraceLevel) {
        return;
    }
    // A message shorter than nine bytes shows only the bytes it has.
    std::string format = "%s (%ld) - ";
    const std::size_t shown = std::min(bytes.size(), kTraceBytes);
    std::vector<FormatArg> args = {FormatArg(label), FormatArg(static_cast<long>(bytes.size()))};
    for (std::size_t i = 0; i < shown; ++i) {
        format += " 0x%02x";
        args.emplace_back(bytes[i]);
    }
    GetLogger().LogV(kTraceLevel, __FILE__, __LINE__, format, args);
}

// A negative count becomes 0 and anything above kMostRetries becomes kMostRetries, so
// SetRetries(-2) keeps 0.
void RequestEngine::SetRetries(int retries) {
    retries_ = std::clamp(retries, 0, kMostRetries);
}

// Sends the request up to ReadTries() times, each try on its own registered record. Returns on the
// first readable answer, an error reply, a failed send or a vanished window. Otherwise the outcome
// keeps the result of the last try and the number of tries made.
RequestEngine::Outcome RequestEngine::ReadFromModule(const Read& read) {
    Outcome outcome;
    // A read with no request bytes sends nothing and returns the outcome as constructed, with no
    // tries counted.
    if (!read.request) {
        return outcome;
    }
    const std::span<const std::uint8_t> request(*read.request);
    // Without a module nothing answers: asking again would only make the wait longer.
    const int tries = ReadTries();
    int lost = read.earlierTries;  // tries whose reply never came: it may still come late
    // Late copies of an earlier read's reply dropped while a try of this one waited.
    std::vector<std::vector<std::uint8_t>> droppedCopies;
    // Carried over from earlier tries, so the patience given to late copies is counted from the
    // oldest send that may still be answered.
    std::uint32_t firstTryMs = read.earlierTryMs;
    for (int attempt = 1; attempt <= tries; ++attempt) {
        outcome.tries = attempt;
        // The clock restarts only while no earlier try is still owed a reply. Otherwise late
        // copies are judged from the oldest send.
        if (lost == 0 && droppedCopies.empty()) {
            firstTryMs = host_.RequestClock().NowMs();
        }
        if (!host_.SendRequest(request)) {
            outcome.result = Result::kSendFailed;
            return outcome;
        }
        // Only the last try warns on a time-out, so a retried read logs one retry line per failed
        // try and at most one time-out warning.
        const bool last = attempt == tries;
        // Room for the reply's bytes past the pattern: shortestRest plus kReplyAllowance.
        // MatchExpected cuts anything longer to this size.
        std::vector<std::uint8_t> after(read.shortestRest + kReplyAllowance);
        TPtr<_ExpectedResponse> record;
        WaitRules rules;
        rules.longWait = read.longWait;
        rules.warnOnTimeout = last;
        // Tries already lost are handed on, so a matching answer registers that many late copies
        // to drop afterwards.
        rules.lateCopies = lost;
        rules.droppedCopies = &droppedCopies;
        rules.firstTryMs = firstTryMs;
        // The limit doubles per try up to the fourth and is capped by kMostWaitFactor. Tries 1 to
        // 4 wait 1, 2, 4 and 8 times ResponseTimeout (less if the cap is lower), and later tries
        // stay at the fourth's limit.
        rules.limitMs = host_.ResponseTimeout() *
                        std::min(kMostWaitFactor, std::uint32_t{1} << std::min(attempt - 1, 3));
        // Snapshot of the drop count, used to learn whether DropLateReply threw a message away
        // while this try waited.
        const std::uint64_t droppedBefore = droppedLateReplies_;
        const WaitEnd end =
            WaitRegistered(read.command, request, read.pattern, after, rules, record);
        if (end == WaitEnd::kWindowGone) {
            outcome.result = Result::kNoResponse;
            return outcome;
        }
        // An input error ends the wait, because FailEveryWait marks the record received. It is
        // then handled like silence and tried again, but it adds nothing to lost.
        if (end == WaitEnd::kTimedOut || record->inputError) {
            outcome.result = Result::kNoResponse;
            // A reply dropped as the late copy of an earlier read's try may have been this
            // try's own (that try's reply was lost, not late): counted as lost, it would make
            // the next read of the same value drop its reply too, and so on, a time-out each.
            // It is counted once the answer shows otherwise (MatchExpected).
            if (end == WaitEnd::kTimedOut) {
                if (droppedLateReplies_ == droppedBefore) {
                    ++lost;
                } else {
                    // lastDroppedReply_ holds the most recent dropped message; MatchExpected later
                    // compares it with the real answer.
                    droppedCopies.push_back(lastDroppedReply_);
                }
            }
            if (!last) {
                LogRetry(request, end == WaitEnd::kTimedOut ? "No reply" : "Input error",
                         attempt + 1, tries);
            }
            continue;
        }
        // Received but not ok means the module sent an error reply, and the read ends without
        // further tries.
        if (!record->ok) {
            outcome.result = Result::kErrorReceived;
            return outcome;
        }
        // The full reply is the pattern followed by the bytes copied after it; a 4-byte pattern
        // and 6 copied bytes give a 10-byte reply.
        std::vector<std::uint8_t> reply = read.pattern;
        reply.insert(reply.end(), after.begin(),
                     after.begin() + static_cast<std::ptrdiff_t>(record->copied));
        // A reply that the caller's check rejects is retried like a lost one. Unlike a time-out,
        // it adds nothing to lost.
        if (read.readable && !read.readable(reply)) {
            outcome.result = Result::kNoResponse;
            if (!last) {
                LogRetry(request, "Unreadable reply", attempt + 1, tries);
            }
            continue;
        }
        outcome.result = Result::kAnswered;
        outcome.reply = std::move(reply);
        return outcome;
    }
    // Reached when every try timed out, hit an input error or gave an unreadable reply, or when no
    // try was made at all.
    return outcome;
}

// Each retry is counted in retryCount_ and logged as a warning. nextTry is counted from 1.
void RequestEngine::LogRetry(std::span<const std::uint8_t> request, const char* why, int nextTry,
                             int tries) {
    ++retryCount_;
    TONARCH_LOG(kLogWarning, "%s to %s- asking again (try %d of %d)", why, RequestText(request),
                nextTry, tries);
}

// Registers a wait without running it: the record joins the queue stamped with the current time,
// so the caller can send and pump on its own. Withdraw is what takes it out.
TPtr<RequestEngine::_ExpectedResponse> RequestEngine::Expect(int command,
                                                             std::span<const std::uint8_t> pattern,
                                                             std::span<std::uint8_t> response) {
    TPtr<_ExpectedResponse> record(new _ExpectedResponse(command, pattern, response));
    record->firstTryMs = host_.RequestClock().NowMs();
    expectedResponses_.push_back(record);
    return record;
}

// Builds a drop entry for up to expected further copies of reply. Patience is the time since the
// first try plus one more ResponseTimeout, counted from now: a first try sent 700 ms ago with a
// 500 ms time-out gives 1200 ms.
RequestEngine::LateReply RequestEngine::LateCopies(std::span<const std::uint8_t> reply,
                                                   int expected, std::uint32_t firstTryMs) const {
    const std::uint32_t now = host_.RequestClock().NowMs();
    return {std::vector<std::uint8_t>(reply.begin(), reply.end()), expected, now,
            TicksBetween(firstTryMs, now) + host_.ResponseTimeout()};
}

// Takes an Expect record off the queue. If the record never got its answer and lateReply bytes are
// given, one later message starting with those bytes will be dropped.
void RequestEngine::Withdraw(const _ExpectedResponse* record,
                             std::span<const std::uint8_t> lateReply) {
    const auto found = std::find_if(
        expectedResponses_.begin(), expectedResponses_.end(),
        [record](const TPtr<_ExpectedResponse>& item) { return item.get() == record; });
    if (found == expectedResponses_.end()) {
        return;
    }
    const bool answered = (*found)->received;
    const std::uint32_t firstTryMs = (*found)->firstTryMs;
    expectedResponses_.erase(found);
    if (!answered && !lateReply.empty()) {
        lateReplies_.push_back(LateCopies(lateReply, 1, firstTryMs));
    }
    // Removing a record can leave an uncertain error with one open candidate, or with a candidate
    // that is gone, so the list is settled again.
    SettleUncertainErrors();
}

// Runs one wait with default rules and returns true only when the record was answered. ok then
// tells an answer from an error, and copied receives the number of bytes placed in response.
bool RequestEngine::WaitForResponse(int command, std::span<const std::uint8_t> request,
                                    std::span<const std::uint8_t> pattern, bool& ok,
                                    std::span<std::uint8_t> response, bool longWait,
                                    std::size_t* copied) {
    ok = false;
    TPtr<_ExpectedResponse> record;
    WaitRules rules;
    rules.longWait = longWait;
    const WaitEnd end = WaitRegistered(command, request, pattern, response, rules, record);
    if (end == WaitEnd::kEnded) {
        ok = record->ok;
    }
    if (copied != nullptr) {
        *copied = record ? record->copied : 0;
    }
    return end == WaitEnd::kEnded;
}

// Creates the record, queues it, then waits. The shared TPtr lets the caller read the record's
// results after the queue has dropped it.
RequestEngine::WaitEnd RequestEngine::WaitRegistered(
    int command, std::span<const std::uint8_t> request, std::span<const std::uint8_t> pattern,
    std::span<std::uint8_t> response, const WaitRules& rules, TPtr<_ExpectedResponse>& record) {
    TraceMessage(TONARCH_FUNCTION_NAME, request);
    record = TPtr<_ExpectedResponse>(new _ExpectedResponse(command, pattern, response));
    // Carried on the record because MatchExpected, which runs from the message pump during Wait,
    // uses them to decide how many late copies to register.
    record->lateCopies = rules.lateCopies;
    if (rules.droppedCopies != nullptr) {
        record->droppedCopies = *rules.droppedCopies;
    }
    record->firstTryMs = rules.firstTryMs;
    expectedResponses_.push_back(record);

    // The record leaves the queue on every way out, so a late reply never finds it.
    struct Removal {
        std::deque<TPtr<_ExpectedResponse>>& queue;
        const _ExpectedResponse* record;
        // Removes by pointer identity, so other records stay, including those added during the
        // wait.
        ~Removal() {
            queue.erase(std::remove_if(queue.begin(), queue.end(),
                                       [this](const TPtr<_ExpectedResponse>& item) {
                                           return item.get() == record;
                                       }),
                        queue.end());
        }
    } removal{expectedResponses_, record.get()};

    return Wait(*record, request, rules);
}

// Polls in rounds: OnWaitRound, then the received check, then the time limit, then a pump.
// CheckResponse fills the record during the pump, so a reply taken on the final pump is still seen
// before the limit is tested.
RequestEngine::WaitEnd RequestEngine::Wait(_ExpectedResponse& expected,
                                           std::span<const std::uint8_t> request,
                                           const WaitRules& rules) {
    Clock& clock = host_.RequestClock();
    const std::uint32_t start = clock.NowMs();
    // A zero limitMs means the plain ResponseTimeout. longWait raises the limit to at least
    // kLongWaitMs and never lowers it.
    std::uint32_t limit = rules.limitMs != 0 ? rules.limitMs : host_.ResponseTimeout();
    if (rules.longWait) {
        limit = std::max(limit, kLongWaitMs);
    }
    // One pump before the loop, so replies already queued are taken before the first check. A
    // failed pump stops the wait without the SysEx delay.
    if (!host_.PumpRequestMessages()) {
        return WaitEnd::kWindowGone;
    }
    WaitEnd end = WaitEnd::kTimedOut;
    for (;;) {
        host_.OnWaitRound();
        if (expected.received) {
            TONARCH_LOG_CALL(kLogCalls, " - Found response %d", expected.ok);
            end = WaitEnd::kEnded;
            break;
        }
        // Strictly greater, so a wait that has lasted exactly limit ms still gets one more round.
        if (TicksBetween(start, clock.NowMs()) > limit) {
            if (rules.warnOnTimeout && !Quiet()) {
                TONARCH_LOG(kLogWarning, "Timeout waiting for response to %s",
                            RequestText(request));
            }
            TONARCH_LOG_CALL(kLogCalls, " - Timed out");
            break;
        }
        if (!host_.PumpRequestMessages()) {
            return WaitEnd::kWindowGone;
        }
    }
    // Slept after each wait that did not lose the window, whether answered or timed out, to space
    // out the messages sent to the module.
    if (sysExDelay_ != 0) {
        clock.SleepMs(sysExDelay_);
    }
    return end;
}

// Marks every queued wait as answered with an input error, so each waiting loop ends on its next
// round. The records stay queued; their own waits remove them.
void RequestEngine::FailEveryWait() {
    for (auto& expected : expectedResponses_) {
        expected->received = true;
        expected->ok = false;
        expected->inputError = true;
    }
}

// Returns how many input bytes were consumed: one whole message, 1 to skip a byte that starts no
// message, or 0 on empty input.
std::size_t RequestEngine::CheckResponse(std::span<const std::uint8_t> bytes) {
    const MessageSpan span = NextMessage(bytes);
    if (span.length == 0) {
        return bytes.empty() ? 0 : 1;
    }
    const auto message = bytes.first(span.length);
    // During enumeration each message is read only as a possible identity reply, and no wait is
    // matched.
    if (enumerating_) {
        CollectIdentity(message);
        return span.length;
    }
    TraceMessage(TONARCH_FUNCTION_NAME, message);
    // A complete message is offered in turn to the late-reply filter, the waiting records and the
    // host, and the first that takes it ends the search. A late copy is therefore never taken as a
    // fresh answer.
    if (span.complete &&
        (DropLateReply(message) || MatchExpected(message) || host_.TakeUnmatchedMessage(message))) {
        return span.length;
    }
    TONARCH_LOG_CALL(kLogCalls, " - Not an expected response - check for module error");
    // An incomplete message is still consumed, but an empty span is passed, so none of its bytes
    // are read as an error reply.
    CheckModuleError(span.complete ? message : std::span<const std::uint8_t>());
    return span.length;
}

// Expired entries go first: those owed no more copies and those past their patience. Then the
// first entry whose bytes the message starts with takes it and uses up one copy.
bool RequestEngine::DropLateReply(std::span<const std::uint8_t> message) {
    const std::uint32_t now = host_.RequestClock().NowMs();
    std::erase_if(lateReplies_, [now](const LateReply& late) {
        return late.expected <= 0 || TicksBetween(late.since, now) > late.patienceMs;
    });
    for (auto& late : lateReplies_) {
        if (StartsWith(message, late.reply)) {
            --late.expected;
            ++droppedLateReplies_;
            lastDroppedReply_.assign(message.begin(), message.end());
            TONARCH_LOG_CALL(kLogCalls, " - Late reply to an earlier try dropped");
            return true;
        }
    }
    return false;
}

// Gives the message to the oldest unanswered record whose pattern it starts with.
bool RequestEngine::MatchExpected(std::span<const std::uint8_t> message) {
    for (auto& expected : expectedResponses_) {
        if (expected->received) {
            continue;  // already answered; a second reply goes to the next waiter
        }
        if (!StartsWith(message, expected->pattern)) {
            continue;
        }
        TONARCH_LOG(kLogCalls, "CheckResponse - Response found");
        const auto rest = message.subspan(expected->pattern.size());
        // Bytes beyond response's size are cut off, and copied records how many fit.
        const std::size_t count = std::min(rest.size(), expected->response.size());
        std::copy_n(rest.begin(), count, expected->response.begin());
        expected->copied = count;
        expected->received = true;
        expected->ok = true;
        // A copy dropped while a try waited that differs from the answer was not that try's
        // own reply: that one is still to come.
        const int copies = expected->lateCopies +
                           static_cast<int>(std::count_if(
                               expected->droppedCopies.begin(), expected->droppedCopies.end(),
                               [message](const std::vector<std::uint8_t>& dropped) {
                                   // The four-iterator std::equal also compares lengths, so a
                                   // dropped copy longer or shorter than the answer counts as
                                   // different.
                                   return !std::equal(dropped.begin(), dropped.end(),
                                                      message.begin(), message.end());
                               }));
        // With lateCopies 1 and two dropped copies, one of them equal to the answer, 2 copies are
        // registered to drop.
        if (copies > 0) {
            // Copies may follow at once, in the same input buffer.
            lateReplies_.push_back(LateCopies(message, copies, expected->firstTryMs));
        }
        // An answer may leave an uncertain error with one open candidate, which then takes the
        // error.
        SettleUncertainErrors();
        return true;
    }
    return false;
}

// Only an error reply that carries this module's device id counts; anything else is logged and
// ignored.
void RequestEngine::CheckModuleError(std::span<const std::uint8_t> message) {
    const auto header = ReadModuleHeader(message);
    const auto error = header && header->deviceId == host_.ModuleDeviceId()
                           ? DecodeErrorReply(message)
                           : std::optional<ErrorReply>();
    if (!error) {
        TONARCH_LOG_CALL(kLogCalls, " - Found unexpected response - not a module error");
        return;
    }
    // A wait that already has its answer is passed over, like a reply.
    std::vector<TPtr<_ExpectedResponse>> candidates;
    for (auto& expected : expectedResponses_) {
        if (expected->command == error->command && !expected->received) {
            candidates.push_back(expected);
        }
    }
    // A single unanswered waiter with that command gets the error as its own.
    if (candidates.size() == 1) {
        EndWithError(*candidates.front(), *error);
        return;
    }
    if (candidates.size() > 1) {
        // Several requests with that command wait (a window of reads), and the error reply names
        // none of them. The module answers in order, but the oldest may be one whose reply was
        // lost: the error belongs to the one left when the others have their replies. A read
        // still unsure when it times out is asked again alone, where an error reply is its own.
        TONARCH_LOG_CALL(kLogCalls, " - Error for one of %d waits",
                         static_cast<int>(candidates.size()));
        // Candidates are held by shared pointer, so their answered state can still be read after
        // their waits have left the queue.
        uncertainErrors_.push_back({*error, std::move(candidates)});
        return;
    }
    if (!Quiet()) {
        TONARCH_LOG(kLogWarning, "Error received for unexpected cmd %d (sub:%d)", error->command,
                    error->subCode);
    }
    // Kept for whoever sent something that waits for nothing and asks afterwards.
    if (unclaimedErrors_.size() < kMostUnclaimedErrors) {
        unclaimedErrors_.push_back(*error);
    }
}

// Ends the wait as refused, received without ok, which ReadFromModule reports as kErrorReceived.
void RequestEngine::EndWithError(_ExpectedResponse& expected, const ErrorReply& error) {
    expected.received = true;
    expected.ok = false;
    if (!Quiet()) {
        TONARCH_LOG(kLogInfo, "Error received for cmd %d (sub:%d)", error.command, error.subCode);
    }
    TONARCH_LOG_CALL(kLogCalls, " - Found error on expected response");
}

// Revisits each uncertain error. It is dropped when an open candidate has left the queue, kept
// while two or more are open, given to the only open one, and dropped when none is open. For
// example, with three reads of the same command and one error, once two get replies the third
// takes the error.
void RequestEngine::SettleUncertainErrors() {
    const auto registered = [this](const _ExpectedResponse* record) {
        return std::any_of(
            expectedResponses_.begin(), expectedResponses_.end(),
            [record](const TPtr<_ExpectedResponse>& item) { return item.get() == record; });
    };
    std::erase_if(uncertainErrors_, [&](const UncertainError& uncertain) {
        std::vector<_ExpectedResponse*> open;
        for (const auto& candidate : uncertain.candidates) {
            if (!candidate->received) {
                open.push_back(candidate.get());
            }
        }
        // A wait that ended without its reply may have been the one refused: nothing tells.
        if (std::any_of(open.begin(), open.end(),
                        [&](const _ExpectedResponse* record) { return !registered(record); })) {
            return true;
        }
        if (open.size() > 1) {
            return false;
        }
        if (open.size() == 1) {
            EndWithError(*open.front(), uncertain.error);
        }
        return true;
    });
}

// Clears any earlier results. While enumerating_ holds, CheckResponse routes every message to
// CollectIdentity.
void RequestEngine::BeginEnumeration() {
    enumeratedDevices_.clear();
    enumerating_ = true;
}

std::vector<RequestEngine::EnumeratedDevice> RequestEngine::EndEnumeration() {
    enumerating_ = false;
    // Hands over the collected list and leaves an empty one behind.
    return std::exchange(enumeratedDevices_, {});
}

// Keeps only identity replies from the expected manufacturer and family. The last field of each
// entry starts empty.
void RequestEngine::CollectIdentity(std::span<const std::uint8_t> message) {
    const auto identity = DecodeIdentityReply(message);
    if (!identity || identity->manufacturer != SysExByte::kManufacturer ||
        identity->family != kModuleFamilyCode) {
        return;
    }
    // Duplicates are kept: two modules may answer with the same id.
    enumeratedDevices_.push_back({identity->deviceId, identity->member, identity->revision, {}});
}

// Only the outermost open resets changesPending_, so changes made in nested transactions build up
// until the outermost one closes.
void RequestEngine::OpenTransaction() {
    if (transactionDepth_.fetch_add(1) == 0) {
        changesPending_ = false;
    }
}

// The host is told once, when the depth drops from 1 to 0 with changes pending. The flag is
// cleared before the call.
void RequestEngine::CloseTransaction() {
    if (transactionDepth_.fetch_sub(1) == 1 && changesPending_) {
        changesPending_ = false;
        host_.OnChangesCommitted();
    }
}

}  // namespace tonarch
