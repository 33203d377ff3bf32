// Downloads and uploads of the single-message dumps: the multi setup, arp patterns, tuning tables
// and the bank map.
#include "module/transfers/OtherDumps.h"

#include "catalogue/ProteusData.h"
#include "module/link/ModuleLink.h"
#include "module/link/ModuleTexts.h"
#include "module/link/ObjectNumbers.h"
#include "module/setup/SetupDumpLayout.h"
#include "module/transfers/DumpWitness.h"
#include "module/transfers/UploadConfirmation.h"
#include "platform/UserMessages.h"
#include "platform/text/Format.h"
#include "protocol/ProteusProtocol.h"
#include "protocol/ProteusRequests.h"
#include "protocol/ReplyPrefixes.h"
#include "protocol/SysExValue.h"
#include "services/CallName.h"
#include "services/Logger.h"
#include "services/ShowMessage.h"
#include "services/StringTable.h"

namespace tonarch {
namespace {

// Tells the witness of the dump's last message (a download appends its message to what the list
// held before); true, so that it ends a chain of steps that went well.
bool WitnessedDump(const DumpList& dump, const DumpSighting& sighting) {
    if (!dump.empty()) {
        TellDumpWitness(DumpList{dump.back()}, sighting);
    }
    return true;
}

// Progress of long operations and the dumps' own lines.
constexpr int kLogSteps = 4;
// Replies are read into a buffer of this size.
constexpr std::size_t kDumpReplyCapacity = 4096;
constexpr std::size_t kDumpDeviceIdAt = 3;
constexpr std::size_t kDumpCommandAt = 5;
constexpr std::size_t kArpNumberAt = 6;
constexpr std::size_t kArpStepWidthAt = 8;
constexpr std::size_t kArpStepCountAt = 10;
constexpr std::size_t kArpStepsAt = 26;
constexpr std::size_t kTuningDeviceIdAt = 2;
constexpr std::size_t kTuningProgramAt = 5;
constexpr std::size_t kTuningChecksumAt = 406;
constexpr std::size_t kBankMapValuesAt = 6;
constexpr int kHighestTuningProgram = 127;

// The module's first bytes and a command: F0 18 0F, any device id, 0x55, command.
bool IsModuleDump(std::span<const std::uint8_t> message, std::uint8_t command) {
    return message.size() > kDumpCommandAt + 1 && message[0] == SysExByte::kStart &&
           message[1] == SysExByte::kManufacturer && message[2] == SysExByte::kFamily &&
           message[4] == SysExByte::kEditorByte && message[kDumpCommandAt] == command &&
           message.back() == SysExByte::kEnd;
}

bool IsTuningDump(std::span<const std::uint8_t> message) {
    return message.size() == kTuningDumpLength && message[0] == SysExByte::kStart &&
           message[1] == SysExByte::kUniversalNonRealTime && message[3] == SysExByte::kMidiTuning &&
           message[4] == SysExByte::kBulkTuningDump && message.back() == SysExByte::kEnd;
}

void PutValue14(std::vector<std::uint8_t>& message, std::size_t at, int value) {
    const auto bytes = EncodeValue14(value);
    message[at] = bytes[0];
    message[at + 1] = bytes[1];
}

// A count of a header: never negative.
std::uint32_t Count14(std::span<const std::uint8_t> message, std::size_t at) {
    return static_cast<std::uint32_t>(message[at] & 0x7F) |
           (static_cast<std::uint32_t>(message[at + 1] & 0x7F) << 7);
}

// Where an arp dump's field after the steps lies, when it lies inside the message before the
// closing byte: a dump that lost a byte on the wire ends before it.
std::optional<std::size_t> ArpTrailerAt(std::span<const std::uint8_t> message) {
    if (!IsModuleDump(message, ProteusCommand::kArpDump) || message.size() < kArpStepsAt + 1) {
        return std::nullopt;
    }
    const std::uint64_t trailer =
        kArpStepsAt + 2ull * Count14(message, kArpStepWidthAt) * Count14(message, kArpStepCountAt);
    const std::uint64_t closing = message.size() - 1;
    if (trailer + 2 > closing) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(trailer);
}

std::vector<std::uint8_t> Copy(const TPtr<_ByteBlock>& block) {
    return {block->Bytes().begin(), block->Bytes().end()};
}

}  // namespace

OtherDumps::OtherDumps(ModuleLink& link, ProteusData& data) : link_(link), data_(data) {}

bool OtherDumps::Fail(const char* action, const char* reason) {
    lastFailure_ = reason;
    // While the capability probe asks, failures are expected: they are logged only.
    if (!link_.WarningsSuppressed()) {
        ShowMessage(nullptr, kMessageBoxOk | kMessageBoxIconExclamation, true, kTextFailedTo,
                    action, reason);
    } else {
        TONARCH_LOG(kLogWarning, "Failed to %s with %s", action, reason);
    }
    return false;
}

bool OtherDumps::Send(std::span<const std::uint8_t> message) {
    ForgetEarlierErrors(link_);
    return link_.SendToModule(message);
}

ReadBack OtherDumps::Confirm(
    std::span<const std::uint8_t> sent, const std::function<bool(DumpList&)>& download,
    const std::function<bool(std::span<const std::uint8_t>, std::span<const std::uint8_t>)>& same) {
    if (link_.TestUI()) {
        return ReadBack::kHolds;
    }
    // The module answers a read only after what was sent before it: an error reply about the
    // upload has come by the round trip's answer, and is not taken for one about the download.
    std::string reason;
    switch (HowModuleTookUpload(link_, reason)) {
        case UploadTaken::kTaken:
            break;
        case UploadTaken::kRefused:
            return ReadBack::kRefused;
        case UploadTaken::kUnanswered:
            return ReadBack::kUnanswered;
    }
    // A read-back that fails is tried again with the upload, or its failure is told as the
    // upload's: it shows nothing of its own.
    DumpList back;
    const bool quietBefore = link_.WarningsSuppressed();
    link_.SetWarningsSuppressed(true);
    const bool read = download(back);
    link_.SetWarningsSuppressed(quietBefore);
    if (!read || back.size() != 1 || !back.front()) {
        return ReadBack::kUnanswered;
    }
    return same(sent, back.front()->Bytes()) ? ReadBack::kHolds : ReadBack::kDiffers;
}

bool OtherDumps::SendConfirmed(const char* action, const std::string& object,
                               const std::function<bool()>& send,
                               const std::function<ReadBack()>& confirm) {
    lastFailure_.clear();
    const int tries = std::max(1, link_.ReadTries());
    for (int attempt = 1;; ++attempt) {
        if (!send()) {
            return false;
        }
        const char* why = "it read back different from what was sent";
        switch (confirm()) {
            case ReadBack::kHolds:
                return true;
            case ReadBack::kRefused:
                return Fail(action, "the module answered with an error");
            case ReadBack::kUnanswered:
                why = "it could not be read back";
                break;
            case ReadBack::kDiffers:
                break;
        }
        if (!link_.IsUsable()) {
            return Fail(action,
                        Format("the port was lost before %s was read back", object).c_str());
        }
        if (attempt >= tries) {
            return Fail(action, Format("the module does not hold %s as it was sent (%s on each of "
                                       "%d tries)",
                                       object, why, tries)
                                    .c_str());
        }
        TONARCH_LOG(kLogWarning, "%s: %s - sending it again (try %d of %d)", object, why,
                    attempt + 1, tries);
    }
}

bool OtherDumps::Download(int command, const std::optional<std::vector<std::uint8_t>>& request,
                          const std::vector<std::uint8_t>& pattern, const FailureTexts& texts,
                          DumpList& dump,
                          const std::function<bool(std::span<const std::uint8_t>)>& check) {
    // Dumps differ in length: the reply may take the whole reply buffer, and one cut short (no
    // closing byte) counts as lost.
    const std::size_t longestRest = kDumpReplyCapacity - RequestEngine::kReplyAllowance;
    // A damaged reply (or another object's) is lost too, and asked for again.
    const auto whole = [&check](std::span<const std::uint8_t> message) {
        return !message.empty() && message.back() == SysExByte::kEnd && (!check || check(message));
    };
    std::vector<std::uint8_t> reply;
    switch (link_.Request(command, request, pattern, longestRest, whole, reply)) {
        case ModuleLink::Result::kSendFailed:
            return Fail(texts.sendAction, texts.sendReason);
        case ModuleLink::Result::kNoResponse:
            return Fail(texts.noReplyAction, texts.noReplyReason);
        case ModuleLink::Result::kErrorReceived:
            return Fail(texts.errorAction, texts.errorReason);
        case ModuleLink::Result::kAnswered:
            break;
    }
    dump.push_back(MakeByteBlock(reply));
    return true;
}

bool OtherDumps::DownloadSetup(DumpList& dump) {
    if (!link_.HasCapability(kCapabilitySetupDumps)) {
        return false;
    }
    TONARCH_LOG_CALL(kLogCalls, "()");
    TONARCH_LOG(kLogSteps, "%s", "Downloading Setup");
    if (!link_.IsUsable()) {
        return false;
    }
    static constexpr FailureTexts kTexts{
        "dump setup",         "failed to send initial dump request",
        "dump preset",        "failed to get dump request response",
        "reading sysex data", "Failed to recive the incoming dump"};
    const std::uint8_t id = link_.DeviceId();
    // A dump that lost a byte on the wire ends before what its header counts announce: it is
    // asked for again, as the upload of it would refuse it.
    const auto check = [](std::span<const std::uint8_t> message) {
        return CheckSetupDump(message).fault == SetupDumpFault::kNone;
    };
    // The whole command prefix: an error reply or any other module message is not the dump.
    return Download(WaitCommand::kSetupDump, BuildSetupDumpRequest(id),
                    ModuleCommandPrefix(id, ProteusCommand::kSetupDump), kTexts, dump, check) &&
           WitnessedDump(dump, {DumpSighting::Way::kFromModule, 0, -1, {}});
}

bool OtherDumps::UploadSetup(const DumpList& dump, bool keepDeviceId) {
    if (!link_.HasCapability(kCapabilitySetupDumps)) {
        return false;
    }
    TONARCH_LOG_CALL(kLogCalls, "(%d)", keepDeviceId);
    TONARCH_LOG(kLogSteps, "%s", "Uploading Setup");
    if (!link_.IsUsable()) {
        return false;
    }
    if (dump.size() != 1 || !dump.front() ||
        !IsModuleDump(dump.front()->Bytes(), ProteusCommand::kSetupDump)) {
        TONARCH_LOG(kLogWarning, "%s", "The setup to send is not one setup dump");
        return false;
    }
    std::vector<std::uint8_t> message = Copy(dump.front());
    // Only a dump whose sections are all there, its device id among them, is sent.
    const auto idAt = SetupDumpDeviceIdOffset(message);
    if (!idAt) {
        TONARCH_LOG(kLogWarning, "%s", "The setup to send is not a valid setup dump");
        return false;
    }
    const int current = link_.DeviceId();
    message[kDumpDeviceIdAt] = static_cast<std::uint8_t>(current);
    int carried = current;
    if (keepDeviceId) {
        PutValue14(message, *idAt, current);
    } else {
        carried = DecodeValue14(message[*idAt], message[*idAt + 1]);
        if (carried < 0 || static_cast<std::uint32_t>(carried) > kHighestDeviceId) {
            TONARCH_LOG(kLogWarning, "The setup carries device id %d, which no module answers to",
                        carried);
            return false;
        }
    }
    if (!Send(message)) {
        return Fail("dump setup", "failed to send dump data");
    }
    // The module answers to the setup's device id from now on; adopted only once it was sent.
    if (carried != current) {
        link_.SetDeviceId(carried);
        link_.LinkClock().SleepMs(link_.ResponseTimeout());
    }
    link_.MarkChangesPending();
    return WitnessedDump(dump, {DumpSighting::Way::kToModule, 0, -1, {}});
}

ReadBack OtherDumps::ConfirmSetup(std::span<const std::uint8_t> sent) {
    return Confirm(
        sent, [this](DumpList& back) { return DownloadSetup(back); }, SameSetupDump);
}

bool OtherDumps::UploadSetupConfirmed(const DumpList& dump, bool keepDeviceId) {
    if (dump.size() != 1 || !dump.front()) {
        return UploadSetup(dump, keepDeviceId);
    }
    const std::uint8_t start = link_.DeviceId();
    const auto send = [&] {
        // A setup that moves the module to its own id moves the module object as it goes out:
        // one lost on the way left the module at the id it had, where the next send must go.
        if (link_.DeviceId() != start) {
            link_.SetDeviceId(start);
        }
        return UploadSetup(dump, keepDeviceId);
    };
    return SendConfirmed("dump setup", "the current setup", send,
                         [&] { return ConfirmSetup(dump.front()->Bytes()); });
}

bool OtherDumps::DownloadArp(std::int32_t simmId, std::int32_t arp, DumpList& dump) {
    if (!link_.HasCapability(kCapabilityArps)) {
        return false;
    }
    TONARCH_LOG_CALL(kLogCalls, "(%d, %d, )", simmId, arp);
    TONARCH_LOG(kLogSteps, "Downloading Arp %s %s", data_.RomName(simmId), FormatObjectNumber(arp));
    if (!link_.IsUsable()) {
        return false;
    }
    static constexpr FailureTexts kTexts{
        "dump arp",           "failed to send initial arp dump request",
        "dump arp",           "failed to get dump request response",
        "reading sysex data", "Failed to receive the incoming dump"};
    const std::uint8_t id = link_.DeviceId();
    // A dump that lost a byte on the wire no longer holds its trailer where its counts put it:
    // it is asked for again, as the upload of it would refuse it.
    const auto check = [](std::span<const std::uint8_t> message) {
        return ArpTrailerAt(message).has_value();
    };
    return Download(WaitCommand::kArpDump, BuildArpDumpRequest(id, ArpDumpRequest{arp, simmId}),
                    ArpDumpReplyPrefix(id, arp), kTexts, dump, check) &&
           WitnessedDump(dump, {DumpSighting::Way::kFromModule, simmId, arp, {}});
}

bool OtherDumps::UploadArp(std::int32_t destination, const DumpList& dump) {
    if (!link_.HasCapability(kCapabilityArps)) {
        return false;
    }
    TONARCH_LOG_CALL(kLogCalls, "(%d, )", destination);
    TONARCH_LOG(kLogSteps, "Uploading Arp %s", FormatObjectNumber(destination));
    if (!link_.IsUsable()) {
        return false;
    }
    const char* action = "upload sysex dump file";
    const auto trailer = dump.size() == 1 && dump.front() ? ArpTrailerAt(dump.front()->Bytes())
                                                          : std::optional<std::size_t>();
    // The field after the steps is cleared for a user arp: it must lie inside the message, and
    // the destination must be one of the user arps.
    std::int32_t userArps = 0;
    const SimmTable& simms = data_.Simms();
    for (std::size_t i = 0; i < simms.count; ++i) {
        if (simms.rows[i].id == 0) {
            userArps = simms.rows[i].arps;
        }
    }
    if (!trailer || destination < 0 || destination >= userArps) {
        return Fail(action, StringText(kTextNotADump).c_str());
    }
    std::vector<std::uint8_t> message = Copy(dump.front());
    PutValue14(message, kArpNumberAt, destination);
    PutValue14(message, *trailer, 0);
    message[kDumpDeviceIdAt] = link_.DeviceId();
    const auto send = [&] {
        message[kDumpDeviceIdAt] = link_.DeviceId();
        if (!Send(message)) {
            return Fail("dump arp", "failed to send dump data");
        }
        link_.MarkChangesPending();
        return true;
    };
    // The module sends the arp back as it took it: its new number and the cleared trailer.
    const auto confirm = [&] {
        return Confirm(
            message, [&](DumpList& back) { return DownloadArp(0, destination, back); },
            [](std::span<const std::uint8_t> sent, std::span<const std::uint8_t> back) {
                return SameAfterDeviceId(sent, back, kDumpDeviceIdAt);
            });
    };
    return SendConfirmed("dump arp", Format("user arp %s", FormatObjectNumber(destination)), send,
                         confirm) &&
           WitnessedDump(dump, {DumpSighting::Way::kToModule, 0, destination, {}});
}

bool OtherDumps::DownloadTuning(int program, DumpList& dump) {
    if (!link_.HasCapability(kCapabilityTuningDumps)) {
        return false;
    }
    TONARCH_LOG_CALL(kLogCalls, "(%d, )", program);
    TONARCH_LOG(kLogSteps, "Downloading Tuning %s", std::to_string(program));
    if (!link_.IsUsable()) {
        return false;
    }
    static constexpr FailureTexts kTexts{
        "dump setup",         "failed to send initial dump request",
        "dump preset",        "failed to get dump request response",
        "reading sysex data", "Failed to recive the incoming dump"};
    const std::uint8_t id = link_.DeviceId();
    // The dump names its program and carries a checksum: a reply about another program (the
    // request damaged on its way) or with bytes changed on the wire is not this tuning.
    const auto check = [program](std::span<const std::uint8_t> message) {
        return IsTuningDump(message) && message[kTuningProgramAt] == program &&
               message[kTuningChecksumAt] == TuningDumpChecksum(message);
    };
    return Download(WaitCommand::kTuningDump, BuildTuningDumpRequest(id, program),
                    TuningDumpReplyPrefix(id, program), kTexts, dump, check) &&
           WitnessedDump(dump, {DumpSighting::Way::kFromModule, 0, program, {}});
}

bool OtherDumps::UploadTuning(int program, const DumpList& dump) {
    if (!link_.HasCapability(kCapabilityTuningDumps)) {
        return false;
    }
    TONARCH_LOG_CALL(kLogCalls, "(%d, )", program);
    TONARCH_LOG(kLogSteps, "Uploading Tuning %d", program);
    if (!link_.IsUsable()) {
        return false;
    }
    if (dump.size() != 1 || !dump.front() || !IsTuningDump(dump.front()->Bytes()) || program < 0 ||
        program > kHighestTuningProgram) {
        TONARCH_LOG(kLogWarning, "%s", "The tuning to send is not one bulk tuning dump");
        return false;
    }
    std::vector<std::uint8_t> message = Copy(dump.front());
    message[kTuningProgramAt] = static_cast<std::uint8_t>(program);
    const auto send = [&] {
        message[kTuningDeviceIdAt] = link_.DeviceId();
        // The checksum covers both bytes just written.
        message[kTuningChecksumAt] = TuningDumpChecksum(message);
        if (!Send(message)) {
            return Fail("dump setup", "failed to send tuning data");
        }
        link_.MarkChangesPending();
        return true;
    };
    const auto confirm = [&] {
        return Confirm(
            message, [&](DumpList& back) { return DownloadTuning(program, back); },
            [](std::span<const std::uint8_t> sent, std::span<const std::uint8_t> back) {
                // The checksum covers the device id: it is the one byte besides it that may
                // differ.
                return sent.size() == back.size() &&
                       SameAfterDeviceId(sent.first(kTuningChecksumAt),
                                         back.first(kTuningChecksumAt), kTuningDeviceIdAt);
            });
    };
    return SendConfirmed("dump tuning", Format("tuning %d", program), send, confirm) &&
           WitnessedDump(dump, {DumpSighting::Way::kToModule, 0, program, {}});
}

bool OtherDumps::DownloadBankMap(DumpList& dump) {
    if (!link_.HasCapability(kCapabilityBankMapDumps)) {
        return false;
    }
    TONARCH_LOG_CALL(kLogCalls, "()");
    TONARCH_LOG(kLogSteps, "%s", "Downloading Bank Map");
    if (!link_.IsUsable()) {
        return false;
    }
    const std::uint8_t id = link_.DeviceId();
    const auto request = BuildBankMapRequest(id);
    // A bank map is 519 bytes: one that lost a byte on the wire is asked for again, as the upload
    // of it would refuse it.
    const auto whole = [](std::span<const std::uint8_t> message) {
        return DecodeBankMapValues(message).has_value();
    };
    std::vector<std::uint8_t> reply;
    const std::size_t longestRest = kDumpReplyCapacity - RequestEngine::kReplyAllowance;
    const auto result =
        link_.Request(WaitCommand::kBankMap, request,
                      ModuleCommandPrefix(id, ProteusCommand::kBankMap), longestRest, whole, reply);
    switch (result) {
        case ModuleLink::Result::kSendFailed:
            TONARCH_LOG(kLogWarning, "%s", "Failed to send Bank Map Request");
            return false;
        case ModuleLink::Result::kNoResponse:
            TONARCH_LOG(kLogWarning, "%s", "No response to Bank Map Request");
            return false;
        case ModuleLink::Result::kErrorReceived:
            TONARCH_LOG(kLogWarning, "%s", "Error received for Bank Map Request");
            return false;
        case ModuleLink::Result::kAnswered:
            break;
    }
    dump.push_back(MakeByteBlock(reply));
    return true;
}

bool OtherDumps::UploadBankMap(const DumpList& dump) {
    if (!link_.HasCapability(kCapabilityBankMapDumps)) {
        return false;
    }
    TONARCH_LOG_CALL(kLogCalls, "()");
    TONARCH_LOG(kLogSteps, "%s", "Uploading Bank Map");
    if (!link_.IsUsable()) {
        return false;
    }
    if (dump.size() != 1 || !dump.front() || !DecodeBankMapValues(dump.front()->Bytes())) {
        TONARCH_LOG(kLogWarning, "%s", "The bank map to send is not one bank map message");
        return false;
    }
    std::vector<std::uint8_t> message = Copy(dump.front());
    const auto send = [&] {
        message[kDumpDeviceIdAt] = link_.DeviceId();
        if (!Send(message)) {
            TONARCH_LOG(kLogWarning, "%s", "Failed to send Bank Map Upload");
            return false;
        }
        link_.MarkChangesPending();
        return true;
    };
    const auto confirm = [&] {
        return Confirm(
            message, [this](DumpList& back) { return DownloadBankMap(back); },
            [](std::span<const std::uint8_t> sent, std::span<const std::uint8_t> back) {
                return SameAfterDeviceId(sent, back, kDumpDeviceIdAt);
            });
    };
    return SendConfirmed("dump bank map", "the bank map", send, confirm);
}

bool OtherDumps::GetBankMap(BankMapValues& values) {
    TONARCH_LOG_CALL(kLogCalls, "()");
    if (link_.TestUI()) {
        // Without a module: the first table maps each bank to itself, the second to 0.
        for (std::size_t i = 0; i < values.size(); ++i) {
            values[i] = i < kBankMapEntries ? static_cast<std::int32_t>(i) : 0;
        }
        return true;
    }
    if (!link_.IsUsable()) {
        return false;
    }
    DumpList dump;
    if (!DownloadBankMap(dump) || dump.size() != 1) {
        return false;
    }
    const auto decoded = DecodeBankMapValues(dump.front()->Bytes());
    if (!decoded) {
        TONARCH_LOG(kLogWarning, "The bank map reply has %u bytes, not %u", dump.front()->Length(),
                    MessageLength::kBankMap);
        return false;
    }
    values = *decoded;
    return true;
}

bool OtherDumps::SetBankMap(const BankMapValues& values) {
    TONARCH_LOG_CALL(kLogCalls, "()");
    if (!link_.IsUsable()) {
        return false;
    }
    DumpList dump{MakeByteBlock(EncodeBankMapValues(link_.DeviceId(), values))};
    return UploadBankMap(dump);
}

std::optional<BankMapValues> DecodeBankMapValues(std::span<const std::uint8_t> message) {
    if (message.size() != MessageLength::kBankMap ||
        !IsModuleDump(message, ProteusCommand::kBankMap)) {
        return std::nullopt;
    }
    BankMapValues values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::size_t at = kBankMapValuesAt + 2 * i;
        values[i] = DecodeValue14(message[at], message[at + 1]);
    }
    return values;
}

std::vector<std::uint8_t> EncodeBankMapValues(std::uint8_t deviceId, const BankMapValues& values) {
    std::vector<std::uint8_t> message = {SysExByte::kStart,      SysExByte::kManufacturer,
                                         SysExByte::kFamily,     deviceId,
                                         SysExByte::kEditorByte, ProteusCommand::kBankMap};
    for (const std::int32_t value : values) {
        // Negative values through the one encoder: value + 16384, never a byte of 0x80 or more.
        const auto bytes = EncodeValue14(value);
        message.insert(message.end(), bytes.begin(), bytes.end());
    }
    message.push_back(SysExByte::kEnd);
    return message;
}

std::uint8_t TuningDumpChecksum(std::span<const std::uint8_t> dump) {
    std::uint8_t sum = 0;
    for (std::size_t i = 1; i < kTuningChecksumAt && i < dump.size(); ++i) {
        sum ^= dump[i];
    }
    return static_cast<std::uint8_t>(sum & 0x7F);
}

}  // namespace tonarch
