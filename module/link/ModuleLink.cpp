// The log of a failed request, the same for every part.
#include "module/link/ModuleLink.h"

#include "services/Logger.h"

namespace tonarch {

void ModuleLink::LogRequestFailure(Result result, const char* sendFailure, const char* noResponse,
                                   const char* errorReceived, int errorLevel) const {
    if (WarningsSuppressed()) {
        return;
    }
    switch (result) {
        case Result::kSendFailed:
            TONARCH_LOG(kLogWarning, "%s", sendFailure);
            break;
        case Result::kNoResponse:
            TONARCH_LOG(kLogWarning, "%s", noResponse);
            break;
        case Result::kErrorReceived:
            TONARCH_LOG(errorLevel, "%s", errorReceived);
            break;
        case Result::kAnswered:
            break;
    }
}

}  // namespace tonarch
