// Object names from the module: the name request, and the arp dump for arps of a ROM.
#include "module/link/PortConnection.h"
#include "protocol/ProteusProtocol.h"
#include "protocol/ProteusReplies.h"
#include "protocol/ProteusRequests.h"
#include "protocol/ReplyPrefixes.h"
#include "protocol/SysExValue.h"
#include "services/CallName.h"
#include "services/Logger.h"

namespace tonarch {

namespace {

constexpr std::size_t kNameReplyRest = 17;  // the name and the closing 0xF7
// An arp dump is read for its name only; its steps may run this long.
constexpr std::size_t kArpReplyRest = 4096;

// The name reply echoes the kind, number and ROM it answers: the wait takes only the reply to
// its own request, so names never shift after one reply was lost.
std::vector<std::uint8_t> NameReplyPattern(std::uint8_t deviceId, int kind, std::int32_t number,
                                           std::int32_t romId) {
    // The pattern is the name-reply prefix, then the kind as a data byte, then the number and the
    // ROM id, each as a 14-bit encoded value.
    std::vector<std::uint8_t> pattern = ModuleCommandPrefix(deviceId, ProteusCommand::kNameReply);
    pattern.push_back(DataByte(kind));
    for (const std::int32_t field : {number, romId}) {
        const auto encoded = EncodeValue14(field);
        pattern.insert(pattern.end(), encoded.begin(), encoded.end());
    }
    return pattern;
}

}  // namespace

// The same Read serves both a window plan and a single Request. readable accepts a reply only when
// DecodeNameReply can decode it, which is what lets RequestNameReply dereference the decoded reply
// without a check.
RequestEngine::Read PortConnection::NameRead(int kind, std::int32_t number,
                                             std::int32_t romId) const {
    RequestEngine::Read read;
    read.command = WaitCommand::kName;
    read.request = BuildNameRequest(deviceId_, NameRequest{kind, number, romId});
    read.pattern = NameReplyPattern(deviceId_, kind, number, romId);
    read.shortestRest = kNameReplyRest;
    read.readable = [](std::span<const std::uint8_t> bytes) {
        return DecodeNameReply(bytes).has_value();
    };
    return read;
}

// Does nothing outside a window run. Numbers 0 to count-1 are queued, so a count of 0 plans an
// empty list.
void PortConnection::PlanNameReads(int kind, std::int32_t romId, std::int32_t count) {
    // A ROM's arps are named in their dumps, whose replies echo the arp but not its ROM: they
    // are read one at a time.
    if (!window_.InRun() || (kind == kObjectArp && romId != 0)) {
        return;
    }
    std::vector<RequestEngine::Read> reads;
    for (std::int32_t index = 0; index < count; ++index) {
        reads.push_back(NameRead(kind, index, romId));
    }
    window_.Plan(std::move(reads));
}

bool PortConnection::LowLevelNameRequest(int kind, std::int32_t number, std::int32_t romId,
                                         std::string& name) {
    TONARCH_LOG_CALL(kLogCalls, "(%d, %d, %d)", kind, romId, number);
    return RequestNameReply(kind, number, romId, name) == RequestResult::kAnswered;
}

// name is cleared first, so every outcome but an answer leaves it empty. An unusable connection
// gives kSendFailed with nothing logged. Under the test UI every failure reports kAnswered with an
// empty name and no warning.
PortConnection::RequestResult PortConnection::RequestNameReply(int kind, std::int32_t number,
                                                               std::int32_t romId,
                                                               std::string& name) {
    name.clear();
    if (!IsUsable()) {
        return RequestResult::kSendFailed;
    }
    std::vector<std::uint8_t> reply;
    const RequestResult result = Request(NameRead(kind, number, romId), reply);
    if (result == RequestResult::kAnswered) {
        name = DecodeNameReply(reply)->name;
        return result;
    }
    if (TestUI()) {
        return RequestResult::kAnswered;
    }
    if (!WarningsSuppressed()) {
        const std::string word = ObjectKindWord(kind);
        // One warning per failure kind; any result other than a failed send or an error reply is
        // logged as no response.
        switch (result) {
            case RequestResult::kSendFailed:
                TONARCH_LOG(kLogWarning, "Failed to send Name Request for %s SIMM %d Object %d",
                            word, romId, number);
                break;
            case RequestResult::kErrorReceived:
                TONARCH_LOG(kLogWarning, "Error received for Name Request for %s SIMM %d Object %d",
                            word, romId, number);
                break;
            default:
                TONARCH_LOG(kLogWarning, "No response for Name Request for %s SIMM %d Object %d",
                            word, romId, number);
                break;
        }
    }
    return result;
}

bool PortConnection::GetArpName(std::int32_t romId, std::int32_t number, std::string& name) {
    TONARCH_LOG_CALL(kLogCalls, "(%d, %d)", romId, number);
    return RequestArpName(romId, number, name) == RequestResult::kAnswered;
}

// Unlike a name reply, the dump prefix echoes only the arp number, and the rest may run up to
// kArpReplyRest bytes. Only the header is decoded, for its name.
PortConnection::RequestResult PortConnection::RequestArpName(std::int32_t romId,
                                                             std::int32_t number,
                                                             std::string& name) {
    name.clear();
    if (!IsUsable()) {
        return RequestResult::kSendFailed;
    }
    std::vector<std::uint8_t> reply;
    const RequestResult result = Request(
        WaitCommand::kArpDump, BuildArpDumpRequest(deviceId_, ArpDumpRequest{number, romId}),
        ArpDumpReplyPrefix(deviceId_, number), kArpReplyRest,
        [](std::span<const std::uint8_t> bytes) { return DecodeArpDumpHeader(bytes).has_value(); },
        reply);
    if (result == RequestResult::kAnswered) {
        name = DecodeArpDumpHeader(reply)->name;
        return result;
    }
    // LogRequestFailure picks one of the three messages by the result kind.
    LogRequestFailure(result, "Failed to send Arp Name Request", "No response to Arp Name Request",
                      "Error received for Arp Name Enquiry");
    return result;
}

bool PortConnection::GetObjectName(int kind, std::int32_t romId, std::int32_t number,
                                   std::string& name) {
    TONARCH_LOG_CALL(kLogCalls, "(%d, %d, %d)", kind, romId, number);
    return RequestObjectName(kind, romId, number, name) == RequestResult::kAnswered;
}

// Arps of a ROM (romId not 0) go through the arp dump; user arps and every other kind go through
// the name request. Argument order differs: this method and GetObjectName take the ROM before the
// number, while RequestNameReply takes the number before the ROM.
PortConnection::RequestResult PortConnection::RequestObjectName(int kind, std::int32_t romId,
                                                                std::int32_t number,
                                                                std::string& name) {
    if (kind == kObjectArp && romId != 0) {
        TONARCH_LOG_CALL(kLogCalls, "(%d, %d)", romId, number);
        return RequestArpName(romId, number, name);
    }
    TONARCH_LOG_CALL(kLogCalls, "(%d, %d, %d)", kind, romId, number);
    return RequestNameReply(kind, number, romId, name);
}

}  // namespace tonarch
