// The log of a failed request, the same for every part.
#include "module/link/ModuleLink.h"

#include "catalogue/parameters/Parameter.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "platform/time/Clock.h"
#include "protocol/ProteusProtocol.h"
#include "services/Logger.h"

namespace tonarch {

ModuleLink::Result ModuleLink::Request(int command,
                                       const std::optional<std::vector<std::uint8_t>>& request,
                                       const std::vector<std::uint8_t>& pattern,
                                       std::size_t shortestRest, const Readable& readable,
                                       std::vector<std::uint8_t>& reply, bool longWait) {
    RequestEngine::Read read;
    read.command = command;
    read.request = request;
    read.pattern = pattern;
    read.shortestRest = shortestRest;
    read.longWait = longWait;
    read.readable = readable;
    return Request(read, reply);
}

void ModuleLink::LetLineSettle(std::uint32_t quietMs) {
    // Nothing the module sends starts with this, so each wait only lets messages in.
    static const std::vector<std::uint8_t> kNeverAnswered = {SysExByte::kStart, 0x00, 0x00, 0x00};
    Clock& clock = LinkClock();
    const std::uint32_t start = clock.NowMs();
    // The waits' time-outs are expected here, not worth a warning each.
    const bool quietBefore = WarningsSuppressed();
    SetWarningsSuppressed(true);
    while (IsUsable() && TicksBetween(start, clock.NowMs()) < quietMs) {
        const std::uint32_t before = clock.NowMs();
        bool ok = false;
        (void)WaitForResponse(WaitCommand::kNothing, kNeverAnswered, kNeverAnswered, ok);
        if (clock.NowMs() == before) {
            break;  // the wait ended at once: the port's window went away
        }
    }
    SetWarningsSuppressed(quietBefore);
}

bool ModuleLink::OnceMoreAfterAStall(const char* what, const std::function<bool()>& step) {
    const bool quietBefore = WarningsSuppressed();
    SetWarningsSuppressed(true);
    const bool done = step();
    SetWarningsSuppressed(quietBefore);
    if (done || !IsUsable()) {
        return done;  // a port that went away is the caller's to tell
    }
    TONARCH_LOG(kLogWarning, "%s failed on the link - trying it once more when the link is quiet",
                what);
    LetLineSettle(ResponseTimeout() * kStallQuietFactor);
    return step();
}

bool ModuleLink::SelectConfirmed(Parameter& selector) {
    // A beat part is selected through the layer selector, which is what the module answers.
    const std::int32_t asked =
        selector.number == BEAT_LAYER_SELECT ? LAYER_SELECT : selector.number;
    for (int attempt = 1; attempt <= kSelectTries; ++attempt) {
        if (!ParameterEdit(selector)) {
            return false;
        }
        if (TestUI()) {
            return true;  // nothing answers: there is nothing to confirm
        }
        std::int32_t held = 0;
        if (!LowLevelParameterRequest(asked, held)) {
            TONARCH_LOG(kLogWarning, "%s %d could not be read back from the module", selector.name,
                        selector.value);
            return false;
        }
        if (held == selector.value) {
            return true;
        }
        TONARCH_LOG(kLogWarning, "The module holds %s %d after it was set to %d (try %d of %d)",
                    selector.name, held, selector.value, attempt, kSelectTries);
    }
    TONARCH_LOG(kLogWarning, "The module did not take %s %d", selector.name, selector.value);
    return false;
}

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
