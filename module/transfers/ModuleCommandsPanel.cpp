// The front panel from afar: buttons, the audition phrase, reading the display and bringing it
// back to its normal screen.
#include <algorithm>
#include <cctype>
#include <vector>

#include "catalogue/ProteusData.h"
#include "module/link/ModuleLink.h"
#include "module/transfers/ModuleCommands.h"
#include "protocol/ProteusRequests.h"
#include "protocol/ReplyPrefixes.h"
#include "services/CallName.h"
#include "services/Logger.h"

namespace tonarch {
namespace {

// After H 1A 01: the row count, the characters per row, the length of the character map and the
// map; the rows follow the map, each kRowStride bytes from the one before.
constexpr std::size_t kWidthAt = 1;
constexpr std::size_t kMapLengthAt = 2;
constexpr std::size_t kMapAt = 3;
constexpr int kRowStride = 24;
constexpr int kRows = 2;
// Codes below this are custom characters, drawn as their map entry says.
constexpr std::uint8_t kCustomCharacters = 8;
// A custom character whose map entry did not arrive.
constexpr char kUnknownCharacter = '?';
// The shortest reply carries the row count and the width; the module sends at most 66 bytes
// after the prefix.
constexpr std::size_t kShortestScreenRest = 2;

// A reply is read when it carries at least the row count, the width and the map length; one
// longer than the wait takes is read as far as it was taken.
bool Readable(std::span<const std::uint8_t> reply) {
    return reply.size() > ReplyPrefixLength::kScreenDump + kMapLengthAt;
}

// The text of a display row as the reply holds it: only bytes that arrived are read, a row no
// wider than the stride, custom characters through the map when it has them.
std::string RowText(std::span<const std::uint8_t> body, int count, int row, int column) {
    if (body.size() <= kMapLengthAt) {
        return {};
    }
    const int width = std::min<int>(body[kWidthAt], kRowStride);
    const std::size_t mapLength = body[kMapLengthAt];
    const int positions = std::min(count, width - column + 1);
    std::string text;
    const std::size_t rowAt = kMapAt + mapLength + static_cast<std::size_t>(row * kRowStride);
    // The last position is the terminator.
    for (int i = 0; i + 1 < positions; ++i) {
        const std::size_t at = rowAt + static_cast<std::size_t>(column + i);
        if (at >= body.size()) {
            break;
        }
        std::uint8_t code = body[at];
        if (code < kCustomCharacters) {
            const std::size_t entry = kMapAt + code;
            code = code < mapLength && entry < body.size()
                       ? body[entry]
                       : static_cast<std::uint8_t>(kUnknownCharacter);
        }
        text += static_cast<char>(code);
    }
    return text;
}

bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

bool IsLetter(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

ModuleCommands::ButtonSent ModuleCommands::SendButton(int button, bool pressed) {
    const auto message = BuildButton(link_.DeviceId(), ButtonEvent{button, pressed});
    if (!SendBytes(message)) {
        TONARCH_LOG(kLogWarning,
                    pressed ? "Failed to send Button Down %d" : "Failed to send Button Up %d",
                    button);
        return ButtonSent::kNotSent;
    }
    if (echo_ == Echo::kSilent) {
        return ButtonSent::kDone;
    }
    // The module answers with the same bytes.
    bool ok = false;
    if (link_.WaitForResponse(WaitCommand::kRemoteButton, *message, *message, ok) && ok) {
        echo_ = Echo::kEchoes;
        return ButtonSent::kDone;
    }
    if (echo_ == Echo::kUnknown && pressed) {
        // Some units never echo: the first press of a connection tells, and from then on a
        // button that went out counts as done.
        TONARCH_LOG(kLogInfo,
                    "The module does not echo button messages; buttons sent count as done");
        echo_ = Echo::kSilent;
        return ButtonSent::kDone;
    }
    TONARCH_LOG(kLogWarning,
                pressed ? "No response to Button Down %d" : "No response to Button Up %d", button);
    return ButtonSent::kNoEcho;
}

bool ModuleCommands::ClickButton(int button) {
    TONARCH_LOG_CALL(kLogCalls, "(%d)", button);
    if (!link_.IsUsable()) {
        return false;
    }
    TONARCH_LOG(4, "Clicking Button %d", button);
    const ButtonSent press = SendButton(button, true);
    if (press == ButtonSent::kNotSent) {
        return false;
    }
    // A press that went out is always released, echoed or not: a unit left with a button held
    // down would act on it again.
    const ButtonSent release = SendButton(button, false);
    return press == ButtonSent::kDone && release == ButtonSent::kDone;
}

bool ModuleCommands::PlayAudition() {
    TONARCH_LOG_CALL(kLogCalls, "()");
    if (!link_.IsUsable()) {
        return false;
    }
    if (!SendBytes(BuildOpenSession(link_.DeviceId()))) {
        TONARCH_LOG(kLogWarning, "Failed to send Open Session");
        return false;
    }
    // The session is closed on every way out once it is open.
    const bool clicked = ClickButton(kAuditionButton);
    if (!SendBytes(BuildCloseSession(link_.DeviceId()))) {
        TONARCH_LOG(kLogWarning, "Failed to send Close Session");
    }
    return clicked;
}

bool ModuleCommands::ScreenDump(std::string& text, int count, int row, int column) {
    TONARCH_LOG_CALL(kLogCalls, "(%d, %d, %d)", count, row, column);
    if (!link_.IsUsable()) {
        return false;
    }
    text.clear();
    if (count < 1 || row < 0 || row >= kRows || column < 0) {
        TONARCH_LOG(kLogWarning,
                    "Screen Dump outside the display - character count %d, row %d, col %d", count,
                    row, column);
        return false;
    }
    const std::uint8_t id = link_.DeviceId();
    std::vector<std::uint8_t> reply;
    const auto result =
        link_.Request(WaitCommand::kScreenDump, BuildScreenDumpRequest(id),
                      ScreenDumpReplyPrefix(id), kShortestScreenRest, Readable, reply);
    switch (result) {
        case ModuleLink::Result::kSendFailed:
            TONARCH_LOG(kLogWarning,
                        "Failed to send Screen Dump command - character count %d, row %d, col %d",
                        count, row, column);
            return false;
        case ModuleLink::Result::kNoResponse:
            TONARCH_LOG(kLogWarning,
                        "No response to Screen Dump command - character count %d, row %d, col %d",
                        count, row, column);
            return false;
        case ModuleLink::Result::kErrorReceived:
            TONARCH_LOG(kLogInfo,
                        "Error received for ScreenDump - character count %d, row %d, col %d", count,
                        row, column);
            return false;
        case ModuleLink::Result::kAnswered:
            break;
    }
    // The body runs from after the prefix to before the closing byte, or to the end of what
    // was taken.
    std::span<const std::uint8_t> body =
        std::span<const std::uint8_t>(reply).subspan(ReplyPrefixLength::kScreenDump);
    if (!body.empty() && body.back() == SysExByte::kEnd) {
        body = body.first(body.size() - 1);
    }
    text = RowText(body, count, row, column);
    return true;
}

bool ModuleCommands::IsNormalScreen(const std::string& text) const {
    if (text.rfind("Bank", 0) == 0) {
        return true;
    }
    if (text.size() < 3 || text[0] != 'C' || !IsDigit(text[1]) || !IsDigit(text[2])) {
        return false;
    }
    // A 32-channel module names the side after the channel.
    return !link_.HasCapability(kCapability32Channels) || (text.size() > 3 && IsLetter(text[3]));
}

bool ModuleCommands::CheckMode() {
    TONARCH_LOG_CALL(kLogCalls, "()");
    if (!link_.HasCapability(kCapabilityLcd)) {
        return true;
    }
    if (!link_.IsUsable()) {
        return false;
    }
    if (!SendBytes(BuildOpenSession(link_.DeviceId()))) {
        TONARCH_LOG(kLogWarning, "Failed to send Open Session (Mode Check)");
        return false;
    }
    constexpr int kLooks = 4;
    constexpr int kLookedAt = 5;  // "C01A" or "Bank" and the terminator
    bool normal = false;
    bool failed = false;
    for (int look = 0; look < kLooks && !normal && !failed; ++look) {
        std::string text;
        if (!ScreenDump(text, kLookedAt, 0, 0)) {
            failed = true;
        } else if (IsNormalScreen(text)) {
            normal = true;
        } else if (!ClickButton(kHomeButton)) {
            failed = true;
        }
    }
    // The session is closed on every way out once it is open.
    if (!SendBytes(BuildCloseSession(link_.DeviceId()))) {
        TONARCH_LOG(kLogWarning, "Failed to send Close Session (Mode Check)");
    }
    if (failed) {
        return false;
    }
    if (!normal) {
        TONARCH_LOG(kLogWarning, "Failed to Force Screen Mode to Normal");
        return false;
    }
    return true;
}

}  // namespace tonarch
