#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/threads/RefCounted.h"
#include "platform/time/Clock.h"
#include "protocol/ProteusMessages.h"

namespace tonarch {

// What the request engine needs from the module object around it: the port it talks through,
// the views that are told while a request waits, and the option that runs without a module.
class RequestHost {
public:
    virtual ~RequestHost() = default;
    // Hands one complete SysEx message to the output; false when it did not go out.
    virtual bool SendRequest(std::span<const std::uint8_t> bytes) = 0;
    // One round of the port's own messages (at most about 100 ms); false when the port's window
    // went away.
    virtual bool PumpRequestMessages() = 0;
    // The same for at most ms (a window of reads waits for its next send).
    virtual bool PumpRequestMessagesFor(std::uint32_t ms) {
        (void)ms;
        return PumpRequestMessages();
    }
    virtual std::uint32_t ResponseTimeout() const = 0;
    virtual Clock& RequestClock() = 0;
    // Each round of a wait: the views hear of it and the main window is repainted.
    virtual void OnWaitRound() = 0;
    // Requests that fail count as success and warn nobody (the option TestUI).
    virtual bool RunsWithoutModule() const = 0;
    // The device id of this module: only its error replies end a wait.
    virtual std::uint8_t ModuleDeviceId() const = 0;
    // The outermost transaction closed after changes were made.
    virtual void OnChangesCommitted() = 0;
    // A complete message that no wait took: true when the host keeps it (the blocks of a dump
    // that arrive together, before the next wait begins).
    virtual bool TakeUnmatchedMessage(std::span<const std::uint8_t> message) {
        (void)message;
        return false;
    }
};

// Requests to the module and their replies: the waits in progress, the matching of incoming
// messages against them, the module's error replies, the input errors of the driver, the
// grouping of changes into transactions and the silencing of warnings.
//
// Real MIDI links lose messages (a USB interface under load, a busy server, a loose cable), so a
// request that only reads is sent again when its reply does not come in time. Nothing that
// changes the module goes through Read: an edit, a copy or a button press sent twice may do
// its work twice.
class RequestEngine {
public:
    // One wait in progress: the bytes its reply starts with and where the rest of the reply goes.
    class _ExpectedResponse : public RefCountedObject {
    public:
        _ExpectedResponse(int awaited, std::span<const std::uint8_t> replyPattern,
                          std::span<std::uint8_t> replyBuffer)
            : command(awaited),
              pattern(replyPattern.begin(), replyPattern.end()),
              response(replyBuffer) {}

        const int command;  // an error reply naming it ends the wait; -1: no module command
        bool received = false;
        bool ok = false;
        const std::vector<std::uint8_t> pattern;
        const std::span<std::uint8_t> response;
        std::size_t copied = 0;  // bytes of the reply copied into response
        // The driver reported an input error: the reply may have been the message it lost.
        bool inputError = false;
        // Earlier tries of the same read that timed out: their replies may still come.
        int lateCopies = 0;
        // Late copies of an earlier read's reply dropped while an earlier try of this read
        // waited: each may have been that try's own reply.
        std::vector<std::vector<std::uint8_t>> droppedCopies;
        // When the first try of this read went out (the request sent ahead, for a wait that
        // Expect registered).
        std::uint32_t firstTryMs = 0;
    };

    // A module that answered a broadcast identity request.
    struct EnumeratedDevice {
        int deviceId = 0;
        int member = 0;
        std::string revision;
        std::vector<std::int32_t> simmIds;  // its ROMs and the user bank (0)
    };

    enum class Result { kSendFailed, kNoResponse, kErrorReceived, kAnswered };

    // A request whose reply only reads the module.
    struct Read {
        int command = 0;  // the number an error reply names
        std::optional<std::vector<std::uint8_t>> request;
        std::vector<std::uint8_t> pattern;  // the leading bytes of its reply
        // Bytes after the pattern in the shortest reply, its closing 0xF7 included. A reply may
        // be up to kReplyAllowance bytes longer; its fields are read by position.
        std::size_t shortestRest = 0;
        bool longWait = false;
        // Whether a reply can be read; one that cannot counts as lost. Empty: any reply can.
        std::function<bool(std::span<const std::uint8_t>)> readable;
        // The same request already went out this many times unanswered (sent ahead in a window
        // that timed out): those replies may still come and are dropped after the answer.
        int earlierTries = 0;
        // When the first of those earlier tries went out.
        std::uint32_t earlierTryMs = 0;
    };

    struct Outcome {
        Result result = Result::kSendFailed;
        // On kAnswered: the pattern and the bytes after it, as the module sent them.
        std::vector<std::uint8_t> reply;
        int tries = 0;  // how many times the request went out
    };

    // A module that adds bytes to a reply (a later firmware) is still understood, up to this
    // many more than the shortest reply.
    static constexpr std::size_t kReplyAllowance = 64;
    // A wait of a long operation lasts at least this long, whatever the response time-out.
    static constexpr std::uint32_t kLongWaitMs = 10000;
    // The number of times a read is sent again: the option's default and the most it may say.
    static constexpr int kDefaultRetries = 2;
    static constexpr int kMostRetries = 10;
    static constexpr std::uint32_t kMostWaitFactor = 8;

    explicit RequestEngine(RequestHost& host) : host_(host) {}
    RequestEngine(const RequestEngine&) = delete;
    RequestEngine& operator=(const RequestEngine&) = delete;

    // Sends a read and waits for its reply; sends it again after a time-out (or a reply that
    // cannot be read, or an input error) up to the number of retries. Each retry waits twice as
    // long as the try before (up to kMostWaitFactor times the response time-out): a busy link
    // loses messages in bursts, and a retry inside the same burst would be lost too. The last
    // time-out warns as every time-out of a single wait does; each retry before it is one warning
    // naming the request's bytes. A send failure or the module's error reply ends it at once.
    Outcome ReadFromModule(const Read& read);

    // Waits for the reply to a request already sent: true when a reply or an error reply for
    // command came (ok tells which), false on time-out or when the port's window went away. The
    // bytes after the pattern are copied into response (at most its size).
    bool WaitForResponse(int command, std::span<const std::uint8_t> request,
                         std::span<const std::uint8_t> pattern, bool& ok,
                         std::span<std::uint8_t> response = {}, bool longWait = false,
                         std::size_t* copied = nullptr);

    // A wait registered ahead of its reply, for a request sent without waiting (a window of
    // reads in flight). It is matched like any other until Withdraw.
    TPtr<_ExpectedResponse> Expect(int command, std::span<const std::uint8_t> pattern,
                                   std::span<std::uint8_t> response);
    // Ends a wait registered by Expect. With lateReply, a reply still to come for it (a message
    // starting with those bytes) is dropped once when it comes within the time it has waited
    // and one response time-out more, so that no later request takes it for its own.
    void Withdraw(const _ExpectedResponse* record, std::span<const std::uint8_t> lateReply = {});
    std::uint32_t SysExDelay() const { return sysExDelay_; }

    // Matches one message against the waits in progress; returns how many bytes it took.
    std::size_t CheckResponse(std::span<const std::uint8_t> bytes);
    // The driver reported an input error: every wait in progress ends with a failure.
    void FailEveryWait();

    // Logs label, count and up to the first nine bytes at level 9, only when that level is on.
    static void TraceMessage(std::string_view label, std::span<const std::uint8_t> bytes);

    // Enumeration of the modules on the port by a broadcast identity request: while it runs,
    // identity replies are collected and nothing else is matched.
    void BeginEnumeration();
    std::vector<EnumeratedDevice> EndEnumeration();

    void OpenTransaction();
    void CloseTransaction();
    void MarkChangesPending() { changesPending_ = true; }

    void SetWarningsSuppressed(bool suppressed) { suppressWarnings_ = suppressed; }
    bool WarningsSuppressed() const { return suppressWarnings_; }

    void SetSysExDelay(std::uint32_t ms) { sysExDelay_ = ms; }
    // How many times a read may go out in all: the first try and its retries (none without a
    // module, where nothing answers).
    int ReadTries() const { return 1 + (host_.RunsWithoutModule() ? 0 : retries_); }
    // A read whose caller waits for the reply itself (a dump request before any of its data
    // came) is asked again: the retry is logged and counted like those of ReadFromModule.
    void NoteRetry(std::span<const std::uint8_t> request, int nextTry, int tries) {
        LogRetry(request, "No reply", nextTry, tries);
    }

    // Limited to 0..kMostRetries.
    void SetRetries(int retries);
    int Retries() const { return retries_; }
    // Requests sent again since the engine was made.
    std::uint64_t RetryCount() const { return retryCount_; }

    std::size_t PendingWaits() const { return expectedResponses_.size(); }

    // This module's error replies that no wait took (an upload or a copy has no reply of its
    // own to wait for), oldest first, at most kMostUnclaimedErrors; taking them empties the list.
    static constexpr std::size_t kMostUnclaimedErrors = 32;
    std::vector<ErrorReply> TakeUnclaimedErrors() { return std::exchange(unclaimedErrors_, {}); }

private:
    enum class WaitEnd { kEnded, kTimedOut, kWindowGone };
    // A read answered after a time-out may still get the reply of an earlier try, the same
    // bytes as the answer it took. Until that many came, or patienceMs has passed since the
    // answer, such a copy is dropped, so that no later request takes it for its own (a value
    // read again after an edit would otherwise get the old value).
    struct LateReply {
        std::vector<std::uint8_t> reply;
        int expected = 0;
        std::uint32_t since = 0;
        std::uint32_t patienceMs = 0;
    };
    // The late copies of a read answered (or given up) now whose first try went out at
    // firstTryMs. Each comes about as long after its try as the answer came after the first,
    // and the last try went out less than that long after the first: they all come within that
    // time and one response time-out more.
    LateReply LateCopies(std::span<const std::uint8_t> reply, int expected,
                         std::uint32_t firstTryMs) const;

    // How a wait ends and how long it lasts: limitMs 0 is the response time-out.
    struct WaitRules {
        bool longWait = false;
        bool warnOnTimeout = true;
        int lateCopies = 0;
        const std::vector<std::vector<std::uint8_t>>* droppedCopies = nullptr;
        std::uint32_t firstTryMs = 0;
        std::uint32_t limitMs = 0;
    };
    WaitEnd Wait(_ExpectedResponse& expected, std::span<const std::uint8_t> request,
                 const WaitRules& rules);
    WaitEnd WaitRegistered(int command, std::span<const std::uint8_t> request,
                           std::span<const std::uint8_t> pattern, std::span<std::uint8_t> response,
                           const WaitRules& rules, TPtr<_ExpectedResponse>& record);
    bool Quiet() const { return suppressWarnings_ || host_.RunsWithoutModule(); }
    bool DropLateReply(std::span<const std::uint8_t> message);
    bool MatchExpected(std::span<const std::uint8_t> message);
    void CheckModuleError(std::span<const std::uint8_t> message);
    void EndWithError(_ExpectedResponse& expected, const ErrorReply& error);
    // Gives each uncertain error reply to the one wait left without a reply, and forgets those
    // that can no longer be told.
    void SettleUncertainErrors();
    void CollectIdentity(std::span<const std::uint8_t> message);
    void LogRetry(std::span<const std::uint8_t> request, const char* why, int nextTry, int tries);

    RequestHost& host_;
    std::uint32_t sysExDelay_ = 0;
    bool suppressWarnings_ = false;
    std::deque<TPtr<_ExpectedResponse>> expectedResponses_;
    std::vector<LateReply> lateReplies_;
    std::uint64_t droppedLateReplies_ = 0;
    std::vector<std::uint8_t> lastDroppedReply_;
    bool enumerating_ = false;
    std::vector<EnumeratedDevice> enumeratedDevices_;
    std::atomic<int> transactionDepth_{0};
    bool changesPending_ = false;
    int retries_ = kDefaultRetries;
    std::uint64_t retryCount_ = 0;
    std::vector<ErrorReply> unclaimedErrors_;
    // An error reply that came while several waits had its command: it is one of theirs.
    struct UncertainError {
        ErrorReply error;
        std::vector<TPtr<_ExpectedResponse>> candidates;
    };
    std::vector<UncertainError> uncertainErrors_;
};

}  // namespace tonarch
