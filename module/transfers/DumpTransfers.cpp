// Whole-preset downloads and uploads with their handshakes.
#include "module/transfers/DumpTransfers.h"

#include <algorithm>

#include "catalogue/ProteusData.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "module/link/ModuleLink.h"
#include "module/link/ModuleTexts.h"
#include "module/link/ObjectNumbers.h"
#include "module/transfers/DumpWitness.h"
#include "module/transfers/UploadConfirmation.h"
#include "platform/UserMessages.h"
#include "protocol/PresetDumpCodec.h"
#include "protocol/ProteusReplies.h"
#include "protocol/ProteusRequests.h"
#include "protocol/ReplyPrefixes.h"
#include "protocol/SysExFields.h"
#include "protocol/SysExValue.h"
#include "services/CallName.h"
#include "services/Logger.h"
#include "services/ShowMessage.h"
#include "services/StringTable.h"

namespace tonarch {
namespace {

// Replies are read into a buffer of this size.
constexpr std::size_t kReplyCapacity = 4096;
// Byte offsets in a module message: the device id after F0 18 0F, and the command byte after the
// editor byte.
constexpr std::size_t kDeviceIdAt = 3;
constexpr std::size_t kCommandAt = 5;

// Sub-codes that DownloadPreset sends down the whole-preset path; every other one is fetched as a
// single section.
bool IsWholePresetRequest(int subCode) {
    return subCode == PresetDumpSubCode::kHandshakenData ||
           subCode == PresetDumpSubCode::kUnacknowledgedData;
}

// A dump whose first message carries one of these is a whole preset; UploadPreset sends anything
// else as a section.
bool IsHeaderSubCode(int subCode) {
    return subCode == PresetDumpSubCode::kHandshakenHeader ||
           subCode == PresetDumpSubCode::kUnacknowledgedHeader;
}

// The module's first bytes: F0 18 0F, any device id, 0x55.
bool IsModuleMessage(std::span<const std::uint8_t> message) {
    // The size test makes byte 5 readable before callers read the command there; byte 3 is left to
    // callers that compare device ids.
    return message.size() > kCommandAt && message[0] == SysExByte::kStart &&
           message[1] == SysExByte::kManufacturer && message[2] == SysExByte::kFamily &&
           message[4] == SysExByte::kEditorByte;
}

void WriteValue14(std::vector<std::uint8_t>& message, std::size_t at, int value) {
    // Negative values wrap into 14 bits: -1 becomes 0x3FFF, written as 0x7F then 0x7F; 300 is
    // written as 0x2C then 0x02.
    const int encoded = value < 0 ? value + 0x4000 : value;
    message[at] = static_cast<std::uint8_t>(encoded & 0x7F);
    message[at + 1] = static_cast<std::uint8_t>((encoded >> 7) & 0x7F);
}

}  // namespace

DumpTransfers::DumpTransfers(ModuleLink& link, ProteusData& data) : link_(link), data_(data) {}

std::int32_t DumpTransfers::MutedInstrument(int layer) const {
    // Out-of-range layers read as not muted.
    if (layer < 0 || static_cast<std::size_t>(layer) >= muteMemory_.size()) {
        return 0;
    }
    return muteMemory_[static_cast<std::size_t>(layer)];
}

bool DumpTransfers::TakeUnmatched(std::span<const std::uint8_t> message) {
    // Kept only while a TransferScope lives and only when addressed with this link's device id;
    // false leaves the message to the caller.
    if (!transferring_ || !IsModuleMessage(message) || message[kDeviceIdAt] != link_.DeviceId()) {
        return false;
    }
    const std::uint8_t command = message[kCommandAt];
    // Of module commands, only preset dumps and the handshake codes from kHandshakeEof upward
    // belong to a transfer.
    if (command != ProteusCommand::kPresetDump && command < ProteusCommand::kHandshakeEof) {
        return false;
    }
    early_.emplace_back(message.begin(), message.end());
    return true;
}

DumpTransfers::TransferScope::TransferScope(DumpTransfers& transfers)
    : transfers_(transfers), outer_(!transfers.transferring_) {
    transfers_.transferring_ = true;
    transfers_.early_.clear();
}

DumpTransfers::TransferScope::~TransferScope() {
    // An outer scope ends the transfer and an inner one leaves it running, though both empty the
    // queue of early messages.
    transfers_.transferring_ = !outer_;
    transfers_.early_.clear();
}

// Early messages come out first, oldest first; only when none is queued does it wait for a reply
// beginning with the module's header at the current device id.
DumpTransfers::Next DumpTransfers::NextMessage(std::span<const std::uint8_t> trace, bool longWait,
                                               std::vector<std::uint8_t>& message) {
    if (!early_.empty()) {
        message = std::move(early_.front());
        early_.pop_front();
        return Next::kMessage;
    }
    const SysExBytes pattern = ModuleHeaderPrefix(link_.DeviceId());
    std::vector<std::uint8_t> rest(kReplyCapacity);
    bool ok = false;
    std::size_t copied = 0;
    if (!link_.WaitForResponse(WaitCommand::kPresetDump, trace, pattern, ok, rest, longWait,
                               &copied)) {
        return Next::kNoReply;
    }
    if (!ok) {
        return Next::kErrorReply;
    }
    // The wait hands back only what follows the matched prefix, so the prefix is put in front
    // again to rebuild the whole message; the copied count is capped at the buffer's size.
    message = pattern;
    message.insert(message.end(), rest.begin(),
                   rest.begin() + static_cast<std::ptrdiff_t>(std::min(copied, rest.size())));
    return Next::kMessage;
}

// Always returns false so callers can end with return Fail(...); with show set and warnings
// allowed the user sees a box, otherwise the failure is only logged.
bool DumpTransfers::Fail(const char* action, const std::string& reason, bool show) {
    if (show && !link_.WarningsSuppressed()) {
        ShowMessage(nullptr, kMessageBoxOk | kMessageBoxIconExclamation, true, kTextFailedTo,
                    action, reason);
    } else {
        TONARCH_LOG(kLogWarning, "Failed to %s with %s", action, reason);
    }
    return false;
}

bool DumpTransfers::Cancel() {
    return SendHandshake(Handshake::kCancel);
}

bool DumpTransfers::SendHandshake(Handshake code, int packet) {
    TONARCH_LOG_CALL(kLogCalls, "()");
    const auto message = BuildHandshake(link_.DeviceId(), code, packet);
    // BuildHandshake may yield nothing, which counts as a send failure.
    if (!message || !link_.SendToModule(*message)) {
        TONARCH_LOG(kLogWarning, "Failed to send handshake request %d", static_cast<int>(code));
        return false;
    }
    return true;
}

// Without a source, or when it cannot fill the parameter, no preset counts as the channel's;
// otherwise both the preset number and its ROM id must match.
bool DumpTransfers::IsChannelPreset(std::int32_t simmId, std::int32_t preset) {
    Parameter current = data_.FindParameter(MULTIMODE_PRESET);
    if (!channelPreset_ || !channelPreset_(current)) {
        return false;
    }
    return current.value == preset && current.romId == simmId;
}

bool DumpTransfers::DownloadPreset(int subCode, std::int32_t simmId, std::int32_t preset, int layer,
                                   bool showProgress, DumpList& dump) {
    TONARCH_LOG_CALL(kLogCalls, "(%d, %d, %d, %d, )", subCode, simmId, preset, layer);
    TONARCH_LOG(4, "Downloading Preset/Layer (sub-request 0x%x) %s %s (%d)", subCode,
                data_.RomName(simmId), FormatObjectNumber(preset), layer);
    // Whole presets and sections take different paths; the settling read below runs after either
    // and never changes the result.
    const bool result =
        IsWholePresetRequest(subCode)
            ? DownloadWholePreset(subCode, simmId, preset, layer, showProgress, dump)
            : DownloadShortPreset(subCode, simmId, preset, layer, dump);
    constexpr int kLayerFilter = 0x22;
    // Dumping another preset than the channel's leaves the module's edit buffer unsettled; a
    // section of the edit buffer, read and dropped, settles it again.
    // A module that went silent would only make the settling read wait out its tries too.
    const bool silent = !result && IsWholePresetRequest(subCode) && lastDownloadSilent_;
    // The settle is skipped for the edit buffer itself, for the channel's own preset, for modules
    // without section dumps, and after a whole download that failed on silence; its own failures
    // are only logged, since show is false.
    if (!silent && (simmId != 0 || preset != kEditBuffer) &&
        link_.HasCapability(kCapabilitySectionDumps) && !IsChannelPreset(simmId, preset)) {
        DumpList discarded;
        ShortDownload(kLayerFilter, 0, kEditBuffer, 0, discarded, false);
    }
    return result;
}

bool DumpTransfers::DownloadShortPreset(int subCode, std::int32_t simmId, std::int32_t preset,
                                        int layer, DumpList& dump) {
    return ShortDownload(subCode, simmId, preset, layer, dump, true);
}

bool DumpTransfers::ShortDownload(int subCode, std::int32_t simmId, std::int32_t preset, int layer,
                                  DumpList& dump, bool show) {
    if (!link_.HasCapability(kCapabilitySectionDumps) || !link_.IsUsable()) {
        return false;
    }
    TONARCH_LOG_CALL(kLogCalls, "(%d, %d, %d, )", subCode, simmId, preset);
    // Known section sub-codes narrow the expected reply prefix; any other is matched with 0 in
    // that place.
    const bool known = (subCode >= PresetDumpSubCode::kFirstPresetSection &&
                        subCode <= PresetDumpSubCode::kLastPresetSection) ||
                       (subCode >= PresetDumpSubCode::kFirstLayerSection &&
                        subCode <= PresetDumpSubCode::kLastLayerSection);
    const auto request =
        BuildPresetDumpRequest(link_.DeviceId(), PresetDumpRequest{subCode, preset, layer, simmId});
    const SysExBytes pattern =
        PresetSectionReplyPrefix(link_.DeviceId(), known ? subCode : 0, preset, layer);
    std::vector<std::uint8_t> reply;
    // Sections differ in length: the reply may take the whole reply buffer, and one cut short (no
    // closing byte) counts as lost.
    const std::size_t longestRest = kReplyCapacity - RequestEngine::kReplyAllowance;
    const auto whole = [](std::span<const std::uint8_t> message) {
        return !message.empty() && message.back() == SysExByte::kEnd;
    };
    // Each failure of the request maps to its own message through Fail, which returns false; only
    // an answered request adds a block.
    switch (link_.Request(WaitCommand::kPresetDump, request, pattern, longestRest, whole, reply)) {
        case ModuleLink::Result::kSendFailed:
            return Fail("dump preset", "failed to send initial short dump request", show);
        case ModuleLink::Result::kNoResponse:
            return Fail("dump preset", "failed to get short dump request response", show);
        case ModuleLink::Result::kErrorReceived:
            return Fail("reading sysex data", "Failed to recive the incoming dump", show);
        case ModuleLink::Result::kAnswered:
            break;
    }
    // The reply is appended, so dump keeps whatever the caller already held in it.
    dump.push_back(MakeByteBlock(reply));
    return true;
}

bool DumpTransfers::UploadPreset(bool rewrite, std::int32_t preset, int layer, const DumpList& dump,
                                 bool quiet) {
    TONARCH_LOG_CALL(kLogCalls, "(%d, %d)", preset, layer);
    TONARCH_LOG(4, "Uploading Preset/Layer %s %s (%d)", data_.RomName(0),
                FormatObjectNumber(preset), layer);
    if (!link_.IsUsable() || dump.empty()) {
        return false;
    }
    // The caller's dump stays as it is: the copies are rewritten and re-stamped.
    std::vector<std::vector<std::uint8_t>> messages;
    for (const auto& block : dump) {
        // A null entry anywhere rejects the whole dump before anything is sent.
        if (!block) {
            return Fail("upload sysex dump file", StringText(kTextNotADump));
        }
        messages.emplace_back(block->Bytes().begin(), block->Bytes().end());
    }
    auto& first = messages.front();
    if (!IsModuleMessage(first) || first[kCommandAt] != ProteusCommand::kPresetDump) {
        return Fail("upload sysex dump file", StringText(kTextNotADump));
    }
    const int subCode = first[PresetDumpField::kSubCode];
    const bool whole = IsHeaderSubCode(subCode);
    if (rewrite) {
        if (whole) {
            // A header is rewritten in place, so it must have exactly the header's length.
            if (first.size() != PresetDumpField::kHeaderLength) {
                return Fail("upload preset", StringText(kTextBadDumpHeader));
            }
            WriteValue14(first, PresetDumpField::kPreset, preset);
            WriteValue14(first, PresetDumpField::kRomId, 0);  // the dump becomes a user preset
        } else {
            const bool layered = subCode >= PresetDumpSubCode::kFirstLayerSection;
            // Preset and layer lie before the closing byte.
            const std::size_t needed =
                (layered ? PresetDumpField::kLayer : PresetDumpField::kPreset) + 3;
            // The 3 covers the value's two bytes and the closing byte after them.
            if (first.size() < needed) {
                return Fail("upload sysex dump file", StringText(kTextNotADump));
            }
            WriteValue14(first, PresetDumpField::kPreset, preset);
            if (layered) {
                // Layer -1 asks chooseLayer_; with no chooser, or when the user cancels, the
                // upload ends with false and no message.
                if (layer == -1) {
                    const std::optional<int> chosen =
                        chooseLayer_ ? chooseLayer_() : std::optional<int>();
                    if (!chosen) {
                        return false;
                    }
                    layer = *chosen;
                }
                WriteValue14(first, PresetDumpField::kLayer, layer);
            }
        }
    }
    if (!whole) {
        // A section is answered with nothing: a read after it brings an error reply about it.
        std::string reason;
        // Earlier error replies are dropped before the send, so the check after it judges only
        // this section; a send that failed returns false without showing anything.
        ForgetEarlierErrors(link_);
        return UploadShortPreset(first) &&
               (ModuleTookUpload(link_, reason) || Fail("upload preset", reason));
    }
    // The slot for the witness is decoded from the first message as rewritten, before
    // UploadWholePreset, which takes the copies by non-const reference.
    const std::int32_t slot = DecodeValue14(messages.front()[PresetDumpField::kPreset],
                                            messages.front()[PresetDumpField::kPreset + 1]);
    if (!UploadWholePreset(messages, quiet)) {
        return false;
    }
    // Another preset now fills the edit buffer: the instruments remembered for its muted layers
    // belong to the one it replaced, and must never be written into the new one's layers.
    if (rewrite && preset == kEditBuffer) {
        ForgetMutes();
    }
    // The witness gets the caller's dump as given, with ROM id 0 and the slot from the sent
    // header.
    TellDumpWitness(dump, {DumpSighting::Way::kToModule, 0, slot, {}});
    return true;
}

// Stamps the link's current device id into a copy of the message, whatever id it carried; only
// messages from which PresetDumpSubCodeOf yields a sub-code go out.
bool DumpTransfers::UploadShortPreset(std::span<const std::uint8_t> message) {
    TONARCH_LOG_CALL(kLogCalls, "(%d, %d)", 0, 0);
    if (!link_.IsUsable()) {
        return false;
    }
    if (!PresetDumpSubCodeOf(message)) {
        TONARCH_LOG(kLogWarning, "Failed to send upload Preset");
        return false;
    }
    std::vector<std::uint8_t> bytes(message.begin(), message.end());
    bytes[kDeviceIdAt] = link_.DeviceId();
    if (!link_.SendToModule(bytes)) {
        TONARCH_LOG(kLogWarning, "Failed to send upload Preset");
        return false;
    }
    // Marked once the bytes are sent; whether the module accepted them is for the caller to check.
    link_.MarkChangesPending();
    return true;
}

}  // namespace tonarch
