/*
 * Holds the faults a test arms against the emulated module and decides, message by message, which
 * one applies. Every rule is stored with a counter of the messages it has matched, and the Take
 * methods advance these counters as the port calls them. The skip and count fields of a rule
 * therefore pick a window of matching occurrences. Seeded random loss is a fallback used only when
 * no rule takes the message. Clear resets all rules, counters and random state.
 */
#include "emulator/FaultPlan.h"

#include <algorithm>

namespace tonarch::emulator {
namespace {

bool StartsWith(std::span<const std::uint8_t> message, const SysExBytes& prefix) {
    return message.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), message.begin());
}

// True when this matching occurrence falls inside the rule's window.
template <typename Armed>
bool Fire(Armed& armed, int skip, int count) {
    // The post-increment numbers matching occurrences from 0. With skip 2 and count 1, occurrences
    // 0 and 1 pass, 2 fires, and 3 onwards pass again.
    const int index = armed.seen++;
    return index >= skip && index < skip + count;
}

}  // namespace

void FaultPlan::Clear() {
    replyRules_.clear();
    requestRules_.clear();
    handshakeRules_.clear();
    incomingRules_.clear();
    valueRules_.clear();
    disconnectAfter_.reset();
    disconnectCountFrom_.clear();
    replyLoss_ = {};
    incomingLoss_ = {};
}

// Returns false until seeded. Each message draws one value in 0..oneIn-1, and only 0 loses it, so
// the chance is 1 in oneIn; with oneIn 1, every message is lost.
bool FaultPlan::RandomLoss::Draw() {
    if (!draws) {
        return false;
    }
    std::uniform_int_distribution<std::uint32_t> draw(0, oneIn - 1);
    if (draw(*draws) != 0) {
        return false;
    }
    ++lost;
    return true;
}

void FaultPlan::DropAtRandom(std::uint32_t seed, std::uint32_t oneIn) {
    replyLoss_.draws.emplace(seed);
    // The clamp keeps the distribution's upper bound oneIn - 1 from wrapping around when oneIn is
    // 0.
    replyLoss_.oneIn = std::max<std::uint32_t>(oneIn, 1);
}

void FaultPlan::LoseIncomingAtRandom(std::uint32_t seed, std::uint32_t oneIn) {
    // The stream number keeps these draws apart from the replies' under the same seed.
    constexpr std::uint32_t kIncomingStream = 1;
    // Mixing a fixed stream number into the seed gives the incoming draws a generator state
    // distinct from the replies' under the same seed.
    std::seed_seq sequence{seed, kIncomingStream};
    incomingLoss_.draws.emplace(sequence);
    incomingLoss_.oneIn = std::max<std::uint32_t>(oneIn, 1);
}

// Every rule counts every message it matches, so skips count messages, not earlier faults; the
// first rule that fires decides.
std::optional<ReplyFaultRule> FaultPlan::TakeReplyFault(std::span<const std::uint8_t> message) {
    std::optional<ReplyFaultRule> taken;
    for (auto& armed : replyRules_) {
        if (StartsWith(message, armed.rule.prefix) &&
            Fire(armed, armed.rule.skip, armed.rule.count) && !taken) {
            taken = armed.rule;
        }
    }
    // Short-circuiting means no random draw is used up when a rule fired, so rule hits do not
    // shift where the random drops fall.
    if (!taken && replyLoss_.Draw()) {
        taken = ReplyFaultRule{ReplyFault::kDrop, {}, 0, 1, 0, 9};
    }
    return taken;
}

std::optional<std::int32_t> FaultPlan::TakeValueAnswer(std::int32_t parameter) const {
    // The first rule for the parameter wins, and nothing is counted, so it answers every request.
    for (const ValueAnswerRule& rule : valueRules_) {
        if (rule.parameter == parameter) {
            return rule.value;
        }
    }
    return std::nullopt;
}

std::optional<IncomingFaultRule> FaultPlan::TakeIncomingFault(
    std::span<const std::uint8_t> message) {
    std::optional<IncomingFaultRule> taken;
    for (auto& armed : incomingRules_) {
        if (StartsWith(message, armed.rule.prefix) &&
            Fire(armed, armed.rule.skip, armed.rule.count) && !taken) {
            taken = armed.rule;
        }
    }
    if (!taken && incomingLoss_.Draw()) {
        taken = IncomingFaultRule{IncomingFault::kLose};
    }
    return taken;
}

std::optional<int> FaultPlan::TakeRequestError(std::uint8_t command,
                                               std::span<const std::uint8_t> data) {
    std::optional<int> taken;
    for (auto& armed : requestRules_) {
        if (armed.rule.command == command && StartsWith(data, armed.rule.data) &&
            Fire(armed, armed.rule.skip, armed.rule.count) && !taken) {
            taken = armed.rule.subCode;
        }
    }
    return taken;
}

std::optional<HandshakeFaultRule> FaultPlan::TakeHandshakeFault(int block) {
    for (auto& armed : handshakeRules_) {
        if (armed.rule.block == block && armed.seen < armed.rule.count) {
            // WAIT is answered count times in one go.
            armed.seen = armed.rule.code == Handshake::kWait ? armed.rule.count : armed.seen + 1;
            return armed.rule;
        }
    }
    return std::nullopt;
}

bool FaultPlan::CountSentForDisconnect(std::span<const std::uint8_t> message) {
    if (!disconnectAfter_) {
        return false;
    }
    // Until a message starts with the prefix, nothing is counted. Clearing the prefix makes every
    // later message count, the matching one included.
    if (!disconnectCountFrom_.empty()) {
        if (!StartsWith(message, disconnectCountFrom_)) {
            return false;
        }
        disconnectCountFrom_.clear();
    }
    // After DisconnectAfter(2), the first counted message leaves 1 and returns false; the second
    // reaches 0 and returns true. The reset makes it fire only once, and a count of 1 or less
    // fires on the first counted message.
    if (--*disconnectAfter_ > 0) {
        return false;
    }
    disconnectAfter_.reset();
    return true;
}

}  // namespace tonarch::emulator
