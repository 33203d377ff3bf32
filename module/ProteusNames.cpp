// Object names from the module: the name request, and the arp dump for arps of a ROM.
#include "module/Proteus.h"
#include "protocol/ProteusProtocol.h"
#include "protocol/ProteusReplies.h"
#include "protocol/ProteusRequests.h"
#include "protocol/ReplyPrefixes.h"
#include "protocol/SysExValue.h"
#include "services/Logger.h"

namespace tonarch {

namespace {

constexpr std::size_t kNameReplyCapacity = 17;  // the name and the closing 0xF7
constexpr std::size_t kArpReplyCapacity = 4096;

// The name reply echoes the kind, number and ROM it answers: the wait takes only the reply to
// its own request, so names never shift after one reply was lost.
std::vector<std::uint8_t> NameReplyPattern(std::uint8_t deviceId, int kind, std::int32_t number,
                                           std::int32_t romId) {
    std::vector<std::uint8_t> pattern = ModuleCommandPrefix(deviceId, ProteusCommand::kNameReply);
    pattern.push_back(DataByte(kind));
    for (const std::int32_t field : {number, romId}) {
        const auto encoded = EncodeValue14(field);
        pattern.insert(pattern.end(), encoded.begin(), encoded.end());
    }
    return pattern;
}

}  // namespace

bool Proteus::LowLevelNameRequest(int kind, std::int32_t number, std::int32_t romId,
                                  std::string& name) {
    TONARCH_LOG(kLogCalls, "%s(%d, %d, %d)", "Proteus::LowLevelNameRequest", kind, romId, number);
    name.clear();
    lastRequestResult_ = RequestResult::kSendFailed;
    if (!IsUsable()) {
        return false;
    }
    std::vector<std::uint8_t> reply;
    lastRequestResult_ =
        Request(WaitCommand::kName, BuildNameRequest(deviceId_, NameRequest{kind, number, romId}),
                NameReplyPattern(deviceId_, kind, number, romId), kNameReplyCapacity, reply);
    if (lastRequestResult_ == RequestResult::kAnswered) {
        if (const auto decoded = DecodeNameReply(reply)) {
            name = decoded->name;
            return true;
        }
        lastRequestResult_ = RequestResult::kNoResponse;
    }
    if (TestUI()) {
        return true;
    }
    if (!WarningsSuppressed()) {
        const std::string word = ObjectKindWord(kind);
        switch (lastRequestResult_) {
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
    return false;
}

bool Proteus::GetArpName(std::int32_t romId, std::int32_t number, std::string& name) {
    TONARCH_LOG(kLogCalls, "%s(%d, %d)", "Proteus::GetArpName", romId, number);
    name.clear();
    lastRequestResult_ = RequestResult::kSendFailed;
    if (!IsUsable()) {
        return false;
    }
    std::vector<std::uint8_t> reply;
    lastRequestResult_ = Request(
        WaitCommand::kArpDump, BuildArpDumpRequest(deviceId_, ArpDumpRequest{number, romId}),
        ModuleCommandPrefix(deviceId_, ProteusCommand::kArpDump), kArpReplyCapacity, reply);
    if (lastRequestResult_ == RequestResult::kAnswered) {
        if (const auto header = DecodeArpDumpHeader(reply)) {
            name = header->name;
            return true;
        }
        lastRequestResult_ = RequestResult::kNoResponse;
    }
    LogRequestFailure(lastRequestResult_, "Failed to send Arp Name Request",
                      "No response to Arp Name Request", "Error received for Arp Name Enquiry");
    return false;
}

bool Proteus::GetObjectName(int kind, std::int32_t romId, std::int32_t number, std::string& name) {
    TONARCH_LOG(kLogCalls, "%s(%d, %d, %d)", "Proteus::GetObjectName", kind, romId, number);
    if (kind == kObjectArp && romId != 0) {
        return GetArpName(romId, number, name);
    }
    return LowLevelNameRequest(kind, number, romId, name);
}

}  // namespace tonarch
