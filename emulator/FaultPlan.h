#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <vector>

#include "protocol/ProteusMessages.h"

namespace tonarch::emulator {

// What can happen to a message the module sends.
enum class ReplyFault {
    kDrop,          // never sent
    kDelay,         // sent delayMs later (and everything after it, as on a serial wire)
    kDuplicate,     // sent twice
    kCorrupt,       // one data byte changed (the module's checksums then no longer match)
    kJoinWithNext,  // arrives in the same input buffer as the message after it
    kShorten,       // its last two data bytes left out: a reply of the wrong length
};

// Applies fault to count messages starting with prefix (empty: any), after skipping skip of
// them.
struct ReplyFaultRule {
    ReplyFault fault = ReplyFault::kDrop;
    SysExBytes prefix;
    int skip = 0;
    int count = 1;
    std::uint32_t delayMs = 0;
    std::size_t corruptAt = 9;  // byte index, moved inside the message's data when too far
};

// What can happen to a message the editor sends before the module has it.
enum class IncomingFault {
    kLose,     // the module never sees it
    kCorrupt,  // one data byte changed (a dump's checksum then no longer matches)
};

// Applies fault to count of the editor's messages starting with prefix (empty: any), after
// skipping skip of them. corruptAt counts from the end: 2 is the last data byte, where the dumps
// keep their checksums.
struct IncomingFaultRule {
    IncomingFault fault = IncomingFault::kLose;
    SysExBytes prefix = {};
    int skip = 0;
    int count = 1;
    std::size_t corruptFromEnd = 2;
};

// Answers count requests with this command byte (after skip of them) with an error reply
// instead of what the module would do. With data, only the requests whose bytes after the
// command start with it count: one section of one layer (11 21 7F 7F 01), a dump's header
// (10 01).
struct RequestErrorRule {
    std::uint8_t command = 0;
    int subCode = 1;
    int skip = 0;
    int count = 1;
    SysExBytes data = {};
};

// During a dump the editor uploads, the module answers block (0 the header, then the packet
// numbers) with code instead of ACK: NAK (count times, then ACK), WAIT (count times, waitMs
// apart, then ACK waitMs later) or
// CANCEL (the upload ends). In a dump the module sends, CANCEL replaces the block.
struct HandshakeFaultRule {
    Handshake code = Handshake::kNak;
    int block = 1;
    int count = 1;
    std::uint32_t waitMs = 0;
};

// Answers every request for the value of parameter with value instead of what the module
// holds, as a firmware may answer a value outside the range it reports for that parameter. Only
// the value requests: dumps carry what the module holds.
struct ValueAnswerRule {
    std::int32_t parameter = 0;
    std::int32_t value = 0;
};

// Faults switched on by tests. Not thread-safe by itself: the port that owns it serialises use.
class FaultPlan {
public:
    void AddReplyFault(ReplyFaultRule rule) { replyRules_.push_back({std::move(rule), 0}); }
    void FailRequests(RequestErrorRule rule) { requestRules_.push_back({std::move(rule), 0}); }
    void AddHandshakeFault(HandshakeFaultRule rule) { handshakeRules_.push_back({rule, 0}); }
    void AnswerValue(ValueAnswerRule rule) { valueRules_.push_back(rule); }
    void AddIncomingFault(IncomingFaultRule rule) {
        incomingRules_.push_back({std::move(rule), 0});
    }
    // The transport disconnects after the module has sent this many more messages; with a
    // prefix, counted from the first message starting with it (that one is the first counted).
    void DisconnectAfter(int messages, SysExBytes countFrom = {}) {
        disconnectAfter_ = messages;
        disconnectCountFrom_ = std::move(countFrom);
    }
    // Drops about one message in oneIn, at places drawn from seed: the same places on every run
    // that sends the same messages. Rules above take precedence.
    void DropAtRandom(std::uint32_t seed, std::uint32_t oneIn);
    // Loses about one message from the editor in oneIn before the module acts on it, in the same
    // way. Its draws are its own (a stream derived from seed), so that the places lost on one
    // side do not move with the traffic on the other, nor fall on each request's reply.
    void LoseIncomingAtRandom(std::uint32_t seed, std::uint32_t oneIn);
    void Clear();

    // The messages lost at random since DropAtRandom and LoseIncomingAtRandom, each way.
    struct RandomLosses {
        std::uint64_t incoming = 0;
        std::uint64_t outgoing = 0;
    };
    RandomLosses RandomLossCounts() const { return {incomingLoss_.lost, replyLoss_.lost}; }

    // The fault for the next outgoing message, if a rule takes it.
    std::optional<ReplyFaultRule> TakeReplyFault(std::span<const std::uint8_t> message);
    // The fault for the next message from the editor, if a rule takes it.
    std::optional<IncomingFaultRule> TakeIncomingFault(std::span<const std::uint8_t> message);
    // The error reply sub-code for a request with this command and these bytes after it, if a
    // rule takes it.
    std::optional<int> TakeRequestError(std::uint8_t command,
                                        std::span<const std::uint8_t> data = {});
    // The value a rule answers for a request of parameter's value, if one does.
    std::optional<std::int32_t> TakeValueAnswer(std::int32_t parameter) const;
    // The handshake fault for this block of a dump, if a rule takes it.
    std::optional<HandshakeFaultRule> TakeHandshakeFault(int block);
    // Counts one sent message; true once when the disconnect is due.
    bool CountSentForDisconnect(std::span<const std::uint8_t> message);

private:
    template <typename Rule>
    struct Armed {
        Rule rule;
        int seen = 0;
    };
    // One message in oneIn, drawn message by message; off until seeded.
    struct RandomLoss {
        std::optional<std::mt19937> draws;
        std::uint32_t oneIn = 0;
        std::uint64_t lost = 0;

        bool Draw();
    };

    std::vector<Armed<ReplyFaultRule>> replyRules_;
    std::vector<Armed<RequestErrorRule>> requestRules_;
    std::vector<Armed<HandshakeFaultRule>> handshakeRules_;
    std::vector<Armed<IncomingFaultRule>> incomingRules_;
    std::vector<ValueAnswerRule> valueRules_;
    std::optional<int> disconnectAfter_;
    SysExBytes disconnectCountFrom_;
    RandomLoss replyLoss_;
    RandomLoss incomingLoss_;
};

}  // namespace tonarch::emulator
