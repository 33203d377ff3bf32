#include "module/Proteus.h"
#include "services/Logger.h"

namespace tonarch {

Proteus::RequestResult Proteus::Request(int command,
                                        const std::optional<std::vector<std::uint8_t>>& request,
                                        const std::vector<std::uint8_t>& pattern,
                                        std::size_t capacity, std::vector<std::uint8_t>& reply,
                                        bool longWait) {
    reply.clear();
    if (!request || !Send(request->data(), request->size())) {
        return RequestResult::kSendFailed;
    }
    std::vector<std::uint8_t> after(capacity);
    bool ok = false;
    std::size_t copied = 0;
    if (!WaitForResponse(command, *request, pattern, ok, after, longWait, &copied)) {
        return RequestResult::kNoResponse;
    }
    if (!ok) {
        return RequestResult::kErrorReceived;
    }
    reply = pattern;
    reply.insert(reply.end(), after.begin(),
                 after.begin() + static_cast<std::ptrdiff_t>(std::min(copied, after.size())));
    return RequestResult::kAnswered;
}

void Proteus::LogRequestFailure(RequestResult result, const char* sendFailure,
                                const char* noResponse, const char* errorReceived, int errorLevel) {
    if (WarningsSuppressed()) {
        return;
    }
    switch (result) {
        case RequestResult::kSendFailed:
            TONARCH_LOG(kLogWarning, "%s", sendFailure);
            break;
        case RequestResult::kNoResponse:
            TONARCH_LOG(kLogWarning, "%s", noResponse);
            break;
        case RequestResult::kErrorReceived:
            TONARCH_LOG(errorLevel, "%s", errorReceived);
            break;
        case RequestResult::kAnswered:
            break;
    }
}

}  // namespace tonarch
