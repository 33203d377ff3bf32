// Requests and their replies: the wait, the matching of incoming messages, the module's error
// replies and the input errors of the driver.
#include <algorithm>
#include <cstring>

#include "module/Proteus.h"
#include "protocol/ProteusProtocol.h"
#include "protocol/ProteusReplies.h"
#include "protocol/SysExFraming.h"
#include "services/Logger.h"

namespace tonarch {

namespace {

constexpr std::size_t kTraceBytes = 9;
constexpr int kTraceLevel = 9;

std::string RequestText(std::span<const std::uint8_t> request) {
    std::string text;
    for (const std::uint8_t byte : request) {
        text += Format("0x%02x ", byte);
    }
    return text;
}

}  // namespace

void Proteus::TraceMessage(const char* label, std::span<const std::uint8_t> bytes) {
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

bool Proteus::WaitForResponse(int command, std::span<const std::uint8_t> request,
                              std::span<const std::uint8_t> pattern, bool& ok,
                              std::span<std::uint8_t> response, bool longWait,
                              std::size_t* copied) {
    TraceMessage("Proteus::WaitForResponse", request);
    TPtr<_ExpectedResponse> expected(new _ExpectedResponse(command, pattern, response));
    expectedResponses_.push_back(expected);
    ok = false;

    // The record leaves the queue on every way out, so a late reply never finds it.
    struct Removal {
        Proteus& proteus;
        const _ExpectedResponse* record;
        ~Removal() {
            auto& queue = proteus.expectedResponses_;
            queue.erase(std::remove_if(queue.begin(), queue.end(),
                                       [this](const TPtr<_ExpectedResponse>& item) {
                                           return item.get() == record;
                                       }),
                        queue.end());
        }
    } removal{*this, expected.get()};

    const bool result = WaitLoop(*expected, request, longWait);
    if (result) {
        ok = expected->ok;
    }
    if (copied != nullptr) {
        *copied = expected->copied;
    }
    return result;
}

bool Proteus::WaitLoop(_ExpectedResponse& expected, std::span<const std::uint8_t> request,
                       bool longWait) {
    Clock& clock = GetClock();
    const std::uint32_t start = clock.NowMs();
    std::uint32_t limit = ConnectTimeout();
    if (longWait) {
        limit = std::max(limit, kLongWaitMs);
    }
    if (!PumpMessages()) {
        return false;
    }
    bool result = false;
    for (;;) {
        ForEachListener([](ProteusEvents& listener) { listener.OnWaiting(); });
        if (repaintHook_) {
            repaintHook_();
        }
        if (expected.received) {
            TONARCH_LOG(8, "%s - Found response %d", "Proteus::WaitForResponse", expected.ok);
            result = true;
            break;
        }
        if (TicksBetween(start, clock.NowMs()) > limit) {
            if (!suppressWarnings_ && !TestUI()) {
                TONARCH_LOG(kLogWarning, "Timeout waiting for response to %s",
                            RequestText(request));
            }
            TONARCH_LOG(8, "%s - Timed out", "Proteus::WaitForResponse");
            break;
        }
        if (!PumpMessages()) {
            return false;
        }
    }
    if (sysExDelay_ != 0) {
        clock.SleepMs(sysExDelay_);
    }
    return result;
}

void Proteus::OnIncomingMessage() {
    TPtr<_MidiBuffer> buffer;
    while (GetIncomingMessage(buffer)) {
        std::span<const std::uint8_t> rest = buffer->Recorded();
        while (!rest.empty()) {
            const std::size_t taken = CheckResponse(rest);
            rest = rest.subspan(std::min(taken, rest.size()));
        }
        ReleaseIncomingMessage(buffer);
    }
}

void Proteus::OnIncomingError() {
    TONARCH_LOG(8, "%s()", "Proteus::OnIncomingError");
    TONARCH_LOG(kLogWarning, "Error received on MIDI input port");
    TPtr<_MidiBuffer> buffer;
    while (GetIncomingError(buffer)) {
        ReleaseIncomingMessage(buffer);
    }
    // Every wait in progress ends with a failure.
    for (auto& expected : expectedResponses_) {
        expected->received = true;
        expected->ok = false;
    }
}

std::size_t Proteus::CheckResponse(std::span<const std::uint8_t> bytes) {
    const MessageSpan span = NextMessage(bytes);
    if (span.length == 0) {
        return bytes.empty() ? 0 : 1;
    }
    const auto message = bytes.first(span.length);
    if (enumerating_) {
        CollectIdentity(message);
        return span.length;
    }
    TraceMessage("Proteus::CheckResponse", message);
    if (span.complete && (MatchExpected(message) || dumpTransfers_.TakeUnmatched(message))) {
        return span.length;
    }
    TONARCH_LOG(8, "%s - Not an expected response - check for module error",
                "Proteus::CheckResponse");
    CheckModuleError(span.complete ? message : std::span<const std::uint8_t>());
    return span.length;
}

bool Proteus::MatchExpected(std::span<const std::uint8_t> message) {
    for (auto& expected : expectedResponses_) {
        if (expected->received) {
            continue;  // already answered; a second reply goes to the next waiter
        }
        const auto& pattern = expected->pattern;
        if (message.size() < pattern.size() ||
            !std::equal(pattern.begin(), pattern.end(), message.begin())) {
            continue;
        }
        TONARCH_LOG(8, "CheckResponse - Response found");
        const auto rest = message.subspan(pattern.size());
        const std::size_t count = std::min(rest.size(), expected->response.size());
        std::copy_n(rest.begin(), count, expected->response.begin());
        expected->copied = count;
        expected->received = true;
        expected->ok = true;
        return true;
    }
    return false;
}

void Proteus::CheckModuleError(std::span<const std::uint8_t> message) {
    const auto header = ReadModuleHeader(message);
    const auto error = header && header->deviceId == deviceId_ ? DecodeErrorReply(message)
                                                               : std::optional<ErrorReply>();
    if (!error) {
        TONARCH_LOG(8, "%s - Found unexpected response - not a module error",
                    "Proteus::CheckResponse");
        return;
    }
    const bool quiet = suppressWarnings_ || TestUI();
    for (auto& expected : expectedResponses_) {
        // A wait that already has its answer is passed over, like a reply.
        if (expected->command == error->command && !expected->received) {
            expected->received = true;
            expected->ok = false;
            if (!quiet) {
                TONARCH_LOG(kLogInfo, "Error received for cmd %d (sub:%d)", error->command,
                            error->subCode);
            }
            TONARCH_LOG(8, "%s - Found error on expected response", "Proteus::CheckResponse");
            return;
        }
    }
    if (!quiet) {
        TONARCH_LOG(kLogWarning, "Error received for unexpected cmd %d (sub:%d)", error->command,
                    error->subCode);
    }
}

void Proteus::BeginEnumeration() {
    enumeratedDevices_.clear();
    enumerating_ = true;
}

std::vector<Proteus::EnumeratedDevice> Proteus::EndEnumeration() {
    enumerating_ = false;
    return std::exchange(enumeratedDevices_, {});
}

void Proteus::CollectIdentity(std::span<const std::uint8_t> message) {
    const auto identity = DecodeIdentityReply(message);
    if (!identity || identity->manufacturer != SysExByte::kManufacturer ||
        identity->family != kModuleFamilyCode) {
        return;
    }
    // Duplicates are kept: two modules may answer with the same id.
    enumeratedDevices_.push_back({identity->deviceId, identity->member, identity->revision, {}});
}

}  // namespace tonarch
