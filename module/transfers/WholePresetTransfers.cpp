// Whole-preset downloads and uploads with their handshakes, each tried again from its start when
// a message of it goes missing.
//
// A link loses messages (a busy server graph, a USB interface, a full input buffer), and a whole
// module's backup or restore is thousands of messages: one lost block must cost that preset one
// more try, not the job. A try that went wrong is ended with a CANCEL, what the module still
// sends of it is let pass, and the preset is asked for (or sent) again from its header. A
// download only reads, so asking again is always safe. An upload is safe to send again because
// the module gathers the blocks of a preset dump and writes the preset only when the EOF comes:
// a CANCEL (or a new header) drops what it gathered and leaves the preset as it was.
#include <algorithm>

#include "catalogue/ProteusData.h"
#include "module/link/ModuleLink.h"
#include "module/link/ModuleTexts.h"
#include "module/link/ObjectNumbers.h"
#include "module/link/StackedProgress.h"
#include "module/transfers/DumpTransfers.h"
#include "module/transfers/DumpWitness.h"
#include "module/transfers/UploadConfirmation.h"
#include "module/transfers/UploadReadBack.h"
#include "platform/text/Format.h"
#include "platform/time/Clock.h"
#include "protocol/PresetDumpCodec.h"
#include "protocol/ProteusReplies.h"
#include "protocol/ProteusRequests.h"
#include "services/CallName.h"
#include "services/Logger.h"
#include "services/StringTable.h"

namespace tonarch {
namespace {

constexpr std::size_t kHandshakeCommandAt = 5;
constexpr std::size_t kWholeDumpDeviceIdAt = 3;
// A block of an unacknowledged dump shorter than this is its last.
constexpr std::size_t kFullOpenLoopBlock = 255;
// Refusals of one message in a row before a try gives up.
constexpr int kMostRefusalsInATry = 3;
// A module that asks to wait for a block is given this long on the link's clock in all (each wait
// after a WAIT is a long one, ten seconds and more), and at most this many WAITs: one that never
// ends the wait ends the try as lost.
constexpr std::uint32_t kLongestWaitForABlockMs = 60000;
constexpr int kMostWaitsForABlock = 64;
// The quiet time before a later try grows by this factor each time, up to kMostSettleFactor
// times the response time-out: a burst of losses outlasts a short pause.
constexpr std::uint32_t kMostSettleFactor = 8;

bool IsDataSubCode(int subCode) {
    return subCode == PresetDumpSubCode::kHandshakenData ||
           subCode == PresetDumpSubCode::kUnacknowledgedData;
}

}  // namespace

void DumpTransfers::SettleBeforeTry(int attempt) {
    Cancel();
    const std::uint32_t factor =
        std::min(kMostSettleFactor, std::uint32_t{1} << std::clamp(attempt - 2, 0, 3));
    // What the module still sends of the try before is kept aside while the transfer runs, and
    // dropped here.
    link_.LetLineSettle(link_.ResponseTimeout() * factor);
    early_.clear();
}

bool DumpTransfers::RunTries(const std::function<TryEnd()>& once,
                             const std::function<void(int attempt, int tries)>& beforeRetry) {
    const int tries = link_.ReadTries();
    for (int attempt = 1; attempt <= tries; ++attempt) {
        if (attempt > 1) {
            beforeRetry(attempt, tries);
            SettleBeforeTry(attempt);
        }
        const TryEnd end = once();
        if (end == TryEnd::kDone) {
            return true;
        }
        if (end != TryEnd::kLost) {
            break;
        }
    }
    Cancel();
    return false;
}

bool DumpTransfers::DownloadWholePreset(int subCode, std::int32_t simmId, std::int32_t preset,
                                        int layer, bool showProgress, DumpList& dump) {
    lastDownloadSilent_ = false;
    if (!link_.HasCapability(kCapabilityPresetDumps)) {
        return false;
    }
    TONARCH_LOG_CALL(kLogCalls, "(%d, %d, %d, )", subCode, simmId, preset);
    StackedProgress progress(link_, showProgress, 0, 10, "%s %d:%d", StringText(kTextDumpingPreset),
                             simmId, preset);
    if (!link_.IsUsable()) {
        return false;
    }
    const char* action = "dump preset";
    const auto request =
        BuildPresetDumpRequest(link_.DeviceId(), PresetDumpRequest{subCode, preset, layer, simmId});
    if (!request) {
        return Fail(action, "failed to send initial dump request");
    }
    const bool handshaken = subCode == PresetDumpSubCode::kHandshakenData;
    TransferScope transfer(*this);
    const std::size_t kept = dump.size();
    std::string reason;
    bool patient = false;
    const bool whole = RunTries(
        [&] { return DownloadOnce(*request, handshaken, patient, progress, dump, reason); },
        [&](int attempt, int tries) {
            TONARCH_LOG(kLogWarning,
                        "Preset %s %s came incomplete (%s) - dumping it again (try %d of %d)",
                        data_.RomName(simmId), FormatObjectNumber(preset), reason, attempt, tries);
            link_.NoteReadRetry(*request, attempt, tries);
            dump.resize(kept);
            patient = true;
        });
    if (whole) {
        TellDumpWitness(DumpList(dump.begin() + static_cast<std::ptrdiff_t>(kept), dump.end()),
                        {DumpSighting::Way::kFromModule, simmId, preset, {}});
        return true;
    }
    dump.resize(kept);
    return Fail(action, reason);
}

DumpTransfers::TryEnd DumpTransfers::DownloadOnce(std::span<const std::uint8_t> request,
                                                  bool handshaken, bool patient,
                                                  StackedProgress& progress, DumpList& dump,
                                                  std::string& reason) {
    if (!link_.SendToModule(request)) {
        reason = "failed to send initial dump request";
        return TryEnd::kBroken;
    }
    NoteWholePresetDump();
    const int headerCode = handshaken ? PresetDumpSubCode::kHandshakenHeader
                                      : PresetDumpSubCode::kUnacknowledgedHeader;
    std::optional<PresetDumpHeader> header;
    std::vector<std::uint8_t> headerMessage;
    std::uint32_t dataBytes = 0;
    int expectedPacket = 0;
    int refusals = 0;
    std::vector<std::uint8_t> trace(request.begin(), request.end());
    std::vector<std::uint8_t> message;
    lastDownloadSilent_ = false;
    for (;;) {
        // The module spaces the blocks of an unacknowledged dump by its packet delay (up to a
        // second), the edge of the normal wait; a later try waits long for everything.
        const bool longWait = patient || (!handshaken && header.has_value());
        switch (NextMessage(trace, longWait, message)) {
            case Next::kMessage:
                break;
            case Next::kErrorReply:
                // A request damaged on the way is refused too: a refusal on every try fails.
                reason = header ? "invalid dump response" : "failed to get dump request response";
                return TryEnd::kLost;
            case Next::kNoReply:
                reason = "failed to get dump request response";
                lastDownloadSilent_ = true;
                return link_.IsUsable() ? TryEnd::kLost : TryEnd::kBroken;
        }
        const std::uint8_t command = message[kHandshakeCommandAt];
        if (command == ProteusCommand::kHandshakeEof) {
            // Complete only with the header and every data byte it announced.
            if (header && dataBytes >= header->dataLength) {
                return TryEnd::kDone;
            }
            reason = "invalid dump response";
            return TryEnd::kLost;
        }
        if (command == ProteusCommand::kErrorReply) {
            // A request damaged on the way is refused too: a refusal on every try fails.
            reason = "the module refused the dump request";
            return TryEnd::kLost;
        }
        if (command == ProteusCommand::kHandshakeAck || command == ProteusCommand::kHandshakeNak ||
            command == ProteusCommand::kHandshakeWait) {
            continue;  // a late answer to a block of an upload: no message of this dump
        }
        if (command != ProteusCommand::kPresetDump) {
            reason = "invalid dump response code";
            return TryEnd::kLost;
        }
        const auto sub = PresetDumpSubCodeOf(message);
        if (!header) {
            if (sub && IsDataSubCode(*sub)) {
                continue;  // a block of an earlier try, late
            }
            const auto parsed = sub && *sub == headerCode ? ParsePresetDumpHeader(message)
                                                          : std::optional<PresetDumpHeader>();
            if (!parsed) {
                reason = sub && *sub == headerCode ? "invalid dump response"
                                                   : "invalid dump response subcode";
                return TryEnd::kLost;
            }
            header = parsed;
            headerMessage = message;
        } else {
            // A header that came late, after the request was asked again, repeats the one taken.
            if (message == headerMessage) {
                continue;
            }
            if (!sub || !IsDataSubCode(*sub)) {
                reason = "invalid dump response subcode";
                return TryEnd::kLost;
            }
            if (!dump.empty() && std::ranges::equal(message, dump.back()->Bytes())) {
                continue;  // a copy of the block just taken
            }
            const auto block = ParsePresetDataBlock(message);
            if (!block || block->packet != expectedPacket || !block->checksumOk) {
                // The NAK names the packet expected, so the module sends that one again.
                SendHandshake(Handshake::kNak, expectedPacket);
                if (++refusals >= kMostRefusalsInATry) {
                    reason = "invalid dump response";
                    return TryEnd::kLost;
                }
                trace = BuildHandshake(link_.DeviceId(), Handshake::kNak, expectedPacket)
                            .value_or(trace);
                continue;
            }
            dataBytes += static_cast<std::uint32_t>(block->data.size());
        }
        refusals = 0;
        if (handshaken) {
            SendHandshake(Handshake::kAck, expectedPacket);
            trace =
                BuildHandshake(link_.DeviceId(), Handshake::kAck, expectedPacket).value_or(trace);
        }
        dump.push_back(MakeByteBlock(message));
        progress.Step();
        if (!handshaken && dump.size() >= 2 &&
            (message.size() < kFullOpenLoopBlock || dataBytes >= header->dataLength)) {
            return TryEnd::kDone;
        }
        ++expectedPacket;
    }
}

bool DumpTransfers::UploadWholePreset(std::vector<std::vector<std::uint8_t>>& messages,
                                      bool quiet) {
    const char* action = "upload preset";
    // Every message is checked before the first goes out, so that a damaged dump never leaves
    // the module with half a preset.
    std::optional<PresetDumpHeader> header;
    std::uint32_t carried = 0;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        auto& message = messages[i];
        if (message.size() <= PresetDumpField::kSubCode) {
            return Fail(action, StringText(i == 0 ? kTextBadDumpHeader : kTextBadDumpBlock));
        }
        std::uint8_t& sub = message[PresetDumpField::kSubCode];
        if (i == 0) {
            if (sub == PresetDumpSubCode::kUnacknowledgedHeader) {
                sub = PresetDumpSubCode::kHandshakenHeader;
            }
            header = ParsePresetDumpHeader(message);
            if (!header || header->subCode != PresetDumpSubCode::kHandshakenHeader) {
                return Fail(action, StringText(kTextBadDumpHeader));
            }
        } else {
            if (sub == PresetDumpSubCode::kUnacknowledgedData) {
                sub = PresetDumpSubCode::kHandshakenData;
            }
            const auto block = ParsePresetDataBlock(message);
            if (!block || block->subCode != PresetDumpSubCode::kHandshakenData) {
                return Fail(action, StringText(kTextBadDumpBlock));
            }
            carried += static_cast<std::uint32_t>(block->data.size());
        }
        message[kWholeDumpDeviceIdAt] = link_.DeviceId();
    }
    // The module stores a preset only once the blocks brought all the header announced: a dump
    // cut short would be refused after the last block, and a longer one is not what its header
    // says.
    if (carried != header->dataLength) {
        return Fail(action, Format("the dump's blocks carry %u bytes of preset data where its "
                                   "header announces %u",
                                   carried, header->dataLength));
    }
    TransferScope transfer(*this);
    std::string reason;
    const bool whole =
        RunTries([&] { return UploadOnce(messages, reason); },
                 [&](int attempt, int tries) {
                     TONARCH_LOG(kLogWarning,
                                 "Preset %s went out incomplete (%s) - sending it "
                                 "again (try %d of %d)",
                                 FormatObjectNumber(header->preset), reason, attempt, tries);
                     link_.NoteReadRetry(messages.front(), attempt, tries);
                 });
    if (!whole) {
        // The module left the transfer and keeps its preset as it was.
        return Fail(action, reason);
    }
    if (!quiet) {
        link_.MarkChangesPending();
    }
    return true;
}

DumpTransfers::TryEnd DumpTransfers::UploadOnce(
    const std::vector<std::vector<std::uint8_t>>& messages, std::string& reason) {
    // What the module refused long ago is not an answer to this dump.
    link_.TakeUnclaimedErrors();
    NoteWholePresetDump();
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const TryEnd end = SendAndAwait(messages[i], i == 0, reason);
        if (end != TryEnd::kDone) {
            return link_.IsUsable() ? end : TryEnd::kBroken;
        }
    }
    if (!SendHandshake(Handshake::kEof)) {
        reason = "Failed to send EOF";
        return TryEnd::kBroken;
    }
    TONARCH_LOG(5, "Sent EOF");
    // The module answers the EOF with nothing; a read after it brings its refusal, if any.
    switch (HowModuleTookUpload(link_, reason)) {
        case UploadTaken::kTaken:
            break;
        case UploadTaken::kRefused:
            return link_.IsUsable() ? TryEnd::kRefused : TryEnd::kBroken;
        case UploadTaken::kUnanswered:
            return link_.IsUsable() ? TryEnd::kLost : TryEnd::kBroken;
    }
    return ReadPresetBack(messages, reason);
}

DumpTransfers::TryEnd DumpTransfers::ReadPresetBack(
    const std::vector<std::vector<std::uint8_t>>& messages, std::string& reason) {
    // An EOF lost on the way leaves the module with the preset it had, and it answers the read
    // above all the same: only the preset it now holds tells. It is read whole, so that no value
    // is left unseen; one that differs is sent again from its header.
    if (link_.TestUI()) {
        return TryEnd::kDone;
    }
    const auto header = ParsePresetDumpHeader(messages.front());
    const auto request =
        header ? BuildPresetDumpRequest(link_.DeviceId(),
                                        PresetDumpRequest{PresetDumpSubCode::kHandshakenData,
                                                          header->preset, -1, header->romId})
               : std::nullopt;
    if (!request) {
        reason = "the preset sent cannot be read back";
        return TryEnd::kRefused;
    }
    // What the module still sent of the upload is no part of the dump asked for.
    early_.clear();
    StackedProgress progress(link_, false, 0, 10, "%s", StringText(kTextDumpingPreset));
    DumpList back;
    std::string why;
    const TryEnd end = DownloadOnce(*request, true, false, progress, back, why);
    if (end != TryEnd::kDone) {
        reason = Format("preset %s could not be read back (%s)", FormatObjectNumber(header->preset),
                        why);
        return end == TryEnd::kBroken ? TryEnd::kBroken : TryEnd::kLost;
    }
    if (!SamePresetValues(messages, back)) {
        reason = Format("the module does not hold preset %s as it was sent",
                        FormatObjectNumber(header->preset));
        return TryEnd::kLost;
    }
    return TryEnd::kDone;
}

DumpTransfers::TryEnd DumpTransfers::SendAndAwait(const std::vector<std::uint8_t>& message,
                                                  bool header, std::string& reason) {
    // Every wait here is long: the module may take its time to write a block.
    // The module acknowledges the header as packet 0 and each block by its packet number.
    const int packet = header ? 0 : ParsePresetDataBlock(message)->packet;
    int resends = 0;
    int waits = 0;
    bool send = true;
    std::vector<std::uint8_t> reply;
    Clock& clock = link_.LinkClock();
    const std::uint32_t start = clock.NowMs();
    for (;;) {
        if (send) {
            if (!link_.SendToModule(message)) {
                reason = "failed to send block";
                return TryEnd::kBroken;
            }
            TONARCH_LOG(6, "Preset %s block sent", header ? "header" : "data");
            send = false;
        }
        const Next next = NextMessage(message, true, reply);
        if (next == Next::kErrorReply) {
            // A message damaged on the way is refused too: a refusal on every try fails.
            reason = "failed to receive a valid response";
            return TryEnd::kLost;
        }
        if (next == Next::kNoReply) {
            reason = "failed to wait for response";
            return TryEnd::kLost;
        }
        const std::uint8_t command = reply[kHandshakeCommandAt];
        TONARCH_LOG(6, "Response byte 0x%x received", command);
        const auto handshake = DecodeHandshake(reply);
        switch (command) {
            case ProteusCommand::kHandshakeWait:
                // The module asks for time; one that never ends the wait has lost the block.
                if (++waits > kMostWaitsForABlock ||
                    TicksBetween(start, clock.NowMs()) > kLongestWaitForABlockMs) {
                    reason = "the module kept asking to wait for a block";
                    return TryEnd::kLost;
                }
                continue;
            case ProteusCommand::kHandshakeAck:
                // A duplicated or stale ACK must not skip a block.
                if (handshake && handshake->packet && *handshake->packet != packet) {
                    continue;
                }
                return TryEnd::kDone;
            case ProteusCommand::kHandshakeNak:
                // The NAK names the block refused: a late one about another block must not send
                // this one again.
                if (handshake && handshake->packet && *handshake->packet != packet) {
                    continue;
                }
                if (++resends > kMostRefusalsInATry) {
                    reason = "module NAkd more than three times on a single block";
                    return TryEnd::kLost;
                }
                send = true;
                continue;
            case ProteusCommand::kHandshakeCancel:
                reason = "module cancelled upload";
                return TryEnd::kLost;
            case ProteusCommand::kErrorReply:
                // A message damaged on the way is refused too: a refusal on every try fails.
                reason = "failed to receive a valid response";
                return TryEnd::kLost;
            default:
                if (++resends > kMostRefusalsInATry) {
                    reason = "failed to receive a valid response";
                    return TryEnd::kLost;
                }
                send = true;
                continue;
        }
    }
}

}  // namespace tonarch
