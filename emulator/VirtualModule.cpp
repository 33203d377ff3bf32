/*
 * Emulates one module of the family receiving MIDI from an editor. Handle sorts each message three
 * ways: channel messages go to the voice table and the model; universal SysEx goes to identity and
 * tuning handling; module SysEx addressed to this device goes through HandleModule, which
 * dispatches on the command byte. Replies are not sent directly but appended to the caller's out
 * vector, each with a delay relative to the message before it. A FaultPlan can replace answers
 * with injected errors or values. The edit lock, the time of the last edit, the session flag and
 * any dump in progress persist between calls. The device id is read from the model on every use,
 * so a stored setup changes which messages are accepted.
 */
#include "emulator/VirtualModule.h"

#include "emulator/dumps/SetupDump.h"
#include "emulator/model/TuningTable.h"
#include "protocol/ProteusProtocol.h"
#include "protocol/ProteusReplies.h"
#include "protocol/ProteusReplyBuilders.h"
#include "protocol/ProteusRequestDecoders.h"
#include "protocol/ProteusRequests.h"
#include "protocol/SysExFraming.h"

namespace tonarch::emulator {
namespace {

// Relies on the copy commands being numbered contiguously from kCopyPreset to kCopySetup; any
// command outside the range falls through HandleModule's default with no reply.
bool IsCopyCommand(std::uint8_t command) {
    return command >= ProteusCommand::kCopyPreset && command <= ProteusCommand::kCopySetup;
}

}  // namespace

VirtualModule::VirtualModule(ModuleProfile profile, std::uint8_t deviceId)
    : model_(std::move(profile)) {
    // The id lives in the model rather than here, because DeviceId() reads it back from the model
    // and a later setup dump can replace it.
    model_.SetHomeDeviceId(deviceId);
}

// A builder that returns nullopt produces no message at all. delayUs is measured from the message
// appended before this one, not from arrival.
void VirtualModule::Send(std::vector<OutgoingMessage>& out, std::optional<SysExBytes> bytes,
                         std::uint32_t delayUs) {
    if (bytes) {
        out.push_back({std::move(*bytes), delayUs});
    }
}

// The reply always carries the current device id, so after a setup dump changes the id, errors go
// out under the new one.
void VirtualModule::SendError(std::vector<OutgoingMessage>& out, int command, int subCode) {
    Send(out, BuildErrorReply(DeviceId(), ErrorReply{command, subCode}));
}

void VirtualModule::Handle(std::span<const std::uint8_t> message, std::uint64_t arrivalUs,
                           FaultPlan& faults, std::vector<OutgoingMessage>& out) {
    if (message.empty()) {
        return;
    }
    // Anything not starting with F0 is treated as a channel message on the A input (channel offset
    // 0). Both the voice table and the model see it, in that order.
    if (message[0] != SysExByte::kStart) {
        voices_.Handle(message, 0, arrivalUs);
        model_.ShortMessage(message);
        return;
    }
    // The size check guarantees that message[2], the device id byte read by HandleUniversal,
    // exists.
    if (message.size() > 2 && (message[1] == SysExByte::kUniversalNonRealTime ||
                               message[1] == SysExByte::kUniversalRealTime)) {
        HandleUniversal(message, faults, out);
        return;
    }
    const auto header = ReadModuleHeader(message);
    // A header that fails to parse, or one for another device, is dropped silently. The broadcast
    // id is honoured only for universal messages, not here.
    if (!header || header->deviceId != DeviceId()) {
        return;
    }
    // The bytes after the command, without the closing F7.
    constexpr std::size_t kFirstDataByte = 6;
    // For example, a 9-byte message gives a 2-byte span (bytes 6 and 7). A message of 7 bytes or
    // fewer holds nothing but F7 after the command, so it gets an empty span.
    const auto data = message.size() > kFirstDataByte + 1
                          ? message.subspan(kFirstDataByte, message.size() - kFirstDataByte - 1)
                          : std::span<const std::uint8_t>();
    // The fault check comes before dispatch. An injected error therefore replaces the handler's
    // answer entirely, and the model is left untouched.
    if (const auto subCode = faults.TakeRequestError(header->command, data)) {
        SendError(out, header->command, *subCode);
        return;
    }
    HandleModule(message, header->command, arrivalUs, faults, out);
}

void VirtualModule::HandleBSide(std::span<const std::uint8_t> message, std::uint64_t arrivalUs) {
    // SysEx arriving on the B input is ignored, as is an empty message.
    if (!message.empty() && message[0] != SysExByte::kStart) {
        // The B input carries channels 16 to 31 with the low four bits of their numbers.
        voices_.Handle(message, 16, arrivalUs);
        model_.ShortMessage(message, 16);
    }
}

void VirtualModule::HandleUniversal(std::span<const std::uint8_t> message, FaultPlan& faults,
                                    std::vector<OutgoingMessage>& out) {
    // Accepts its own id or the broadcast id. Anything else is ignored, even an identity request.
    const std::uint8_t addressed = message[2];
    if (addressed != DeviceId() && addressed != kBroadcastDeviceId) {
        return;
    }
    // The decoders are tried in order and the first match wins. A message that matches none of
    // them is dropped without a reply.
    if (DecodeIdentityRequest(message)) {
        Send(out, BuildIdentityReply(model_.Identity()));
        return;
    }
    if (const auto request = DecodeTuningDumpRequest(message)) {
        // Returns before the fault plan is consulted, so a queued tuning fault stays unused while
        // this behaviour is on.
        if (behaviours_.silentTuningDumps) {
            return;
        }
        // The module's error reply names the tuning request as command 0.
        if (const auto subCode = faults.TakeRequestError(SysExByte::kBulkTuningDumpRequest)) {
            SendError(out, SysExByte::kBulkTuningDumpRequest, *subCode);
            return;
        }
        Send(out, BuildTuningDump(DeviceId(), request->program, model_.TuningAt(request->program)));
        return;
    }
    if (const auto tuning = ParseTuningDump(message)) {
        // With checking off, a dump with a bad checksum is stored as well. A rejected dump draws
        // no reply.
        if (!behaviours_.checkTuningChecksums || TuningChecksumMatches(message)) {
            model_.StoreTuning(tuning->program, tuning->table);
        }
        return;
    }
    // Read-modify-write of the whole table for one program. The changes are applied in message
    // order, so a later change to the same note overwrites an earlier one.
    if (const auto change = DecodeSingleNoteTuningChange(message)) {
        TuningTable table = model_.TuningAt(change->program);
        for (const TuningChange& one : change->changes) {
            ApplyTuningChange(table, one);
        }
        model_.StoreTuning(change->program, table);
    }
}

void VirtualModule::HandleModule(std::span<const std::uint8_t> message, std::uint8_t command,
                                 std::uint64_t arrivalUs, FaultPlan& faults,
                                 std::vector<OutgoingMessage>& out) {
    const std::uint8_t id = DeviceId();
    // Every case returns after its handler. Commands that only set state (randomise, remote
    // session, dumps received) send nothing on success.
    switch (command) {
        case ProteusCommand::kParameterValue:
            HandleEdits(message, arrivalUs, out);
            return;
        case ProteusCommand::kParameterRequestMessage:
            HandleParameterRequest(message, faults, out);
            return;
        case ProteusCommand::kParameterMinMaxRequest:
            HandleMinMaxRequest(message, out);
            return;
        case ProteusCommand::kHardwareConfigRequest:
            Send(out, BuildHardwareConfigReply(id, model_.Hardware()));
            return;
        case ProteusCommand::kNameRequest:
            HandleNameRequest(message, out);
            return;
        case ProteusCommand::kPresetDumpRequest:
            HandlePresetDumpRequest(message, faults, out);
            return;
        case ProteusCommand::kPresetDump:
            HandlePresetDump(message, faults, out);
            return;
        case ProteusCommand::kBankMapRequest:
            Send(out, BuildBankMap(id, model_.Banks()));
            return;
        case ProteusCommand::kBankMap:
            HandleBankMap(message, out);
            return;
        case ProteusCommand::kArpDumpRequest:
            HandleArpDumpRequest(message, out);
            return;
        case ProteusCommand::kArpDump:
            HandleArpDump(message, out);
            return;
        case ProteusCommand::kScreenDumpRequest:
            // A module that does not allow LCD interrogation stays silent.
            if (model_.Profile().lcdInterrogation) {
                // The panel renders the screen from the current model state at the moment of the
                // request.
                Send(out, BuildScreenDumpReply(id, panel_.ScreenBytes(model_)));
            }
            return;
        case ProteusCommand::kSetupDumpRequest:
            Send(out, BuildSetupDump(id, model_.CurrentSetup(), model_.Profile()));
            return;
        case ProteusCommand::kSetupDump:
            HandleSetupDump(message, out);
            return;
        case ProteusCommand::kRemoteControl:
            HandleRemoteControl(message, out);
            return;
        case ProteusCommand::kRandomise:
            model_.Randomise();
            return;
        // All five handshake codes go to one handler, which decides from whether a download or an
        // upload is in progress.
        case ProteusCommand::kHandshakeEof:
        case ProteusCommand::kHandshakeWait:
        case ProteusCommand::kHandshakeCancel:
        case ProteusCommand::kHandshakeNak:
        case ProteusCommand::kHandshakeAck:
            HandleHandshake(message, faults, out);
            return;
        default:
            if (IsCopyCommand(command)) {
                HandleCopy(message, command, out);
            }
            // Anything else is not a request this family answers.
            return;
    }
}

void VirtualModule::HandleEdits(std::span<const std::uint8_t> message, std::uint64_t arrivalUs,
                                std::vector<OutgoingMessage>& out) {
    // A message that does not decode as parameter edits is dropped without an error.
    const auto pairs = DecodeParameterEdits(message);
    if (!pairs) {
        return;
    }
    // lastEditUs_ is updated even for dropped edits. With the default 20000 us window, edits at 0,
    // 15000 and 30000 keep only the first: the second is 15000 after 0, and the third is 15000
    // after the dropped second.
    if (behaviours_.dropFastEdits) {
        const bool tooFast = lastEditUs_ && arrivalUs - *lastEditUs_ < behaviours_.fastEditWindowUs;
        lastEditUs_ = arrivalUs;
        if (tooFast) {
            return;
        }
    }
    bool unknown = false;
    // Unknown ids are skipped while the other pairs in the same message are still applied. At most
    // one error reply is sent per message, however many ids were unknown.
    for (const ParameterPair& pair : *pairs) {
        if (!model_.Spec(pair.id)) {
            unknown = true;
            continue;
        }
        // An edit refused because of the lock is dropped without any error reply.
        if (AcceptEdit(pair)) {
            model_.Write(pair.id, pair.value);
        }
    }
    if (unknown) {
        SendError(out, ProteusCommand::kParameterValue, ModuleError::kUnknownParameter);
    }
}

// Returns whether the edit may be written. While locked, only the three reselection edits pass,
// and each is written to the model like any other edit.
bool VirtualModule::AcceptEdit(const ParameterPair& pair) {
    if (!editsLocked_) {
        return true;
    }
    // The reselection that ends the lock: the channel, its ROM id 0, then the edit buffer.
    const bool unlocking = pair.id == ParameterNumber::kChannelSelect ||
                           (pair.id == ParameterNumber::kChannelPresetRomId && pair.value == 0) ||
                           (pair.id == ParameterNumber::kPresetSelect && pair.value == -1);
    if (!unlocking) {
        return false;
    }
    // The set is keyed by parameter id, so a repeated edit counts once and the three may arrive in
    // any order. The edit that completes the set is itself accepted.
    unlockSeen_.insert(pair.id);
    if (unlockSeen_.size() == 3) {
        editsLocked_ = false;
        unlockSeen_.clear();
    }
    return true;
}

// Clearing unlockSeen_ here discards any partial reselection made before a new dump.
void VirtualModule::LockEdits() {
    if (behaviours_.lockEditsAfterPresetDump) {
        editsLocked_ = true;
        unlockSeen_.clear();
    }
}

void VirtualModule::HandleParameterRequest(std::span<const std::uint8_t> message,
                                           const FaultPlan& faults,
                                           std::vector<OutgoingMessage>& out) {
    const auto id = DecodeParameterRequest(message);
    if (!id) {
        return;
    }
    // A parameter the model cannot read gets an unknown-parameter error rather than silence.
    const auto value = model_.Read(*id);
    if (!value) {
        SendError(out, ProteusCommand::kParameterRequestMessage, ModuleError::kUnknownParameter);
        return;
    }
    // A value answer queued in the fault plan for this id replaces the model's value in the reply
    // only. The model keeps its own value.
    const std::int32_t answered = faults.TakeValueAnswer(*id).value_or(*value);
    Send(out, BuildParameterEdit(DeviceId(), *id, answered));
}

void VirtualModule::HandleMinMaxRequest(std::span<const std::uint8_t> message,
                                        std::vector<OutgoingMessage>& out) {
    const auto id = DecodeMinMaxRequest(message);
    if (!id) {
        return;
    }
    const auto spec = model_.Spec(*id);
    if (!spec) {
        SendError(out, ProteusCommand::kParameterMinMaxRequest, ModuleError::kUnknownParameter);
        return;
    }
    // The reply carries range, default and read-only flag straight from the model's spec for that
    // id.
    Send(out, BuildMinMaxReply(DeviceId(), ParameterRange{*id, spec->minimum, spec->maximum,
                                                          spec->defaultValue, spec->readOnly}));
}

void VirtualModule::HandleNameRequest(std::span<const std::uint8_t> message,
                                      std::vector<OutgoingMessage>& out) {
    const auto request = DecodeNameRequest(message);
    if (!request) {
        return;
    }
    // Lookup is by kind, SIMM id and number. Any miss is reported as kNoSuchObject.
    const auto name = model_.NameOf(request->kind, request->simmId, request->number);
    if (!name) {
        SendError(out, ProteusCommand::kNameRequest, ModuleError::kNoSuchObject);
        return;
    }
    Send(out, BuildNameReply(DeviceId(),
                             ObjectName{request->kind, request->number, request->simmId, *name}));
}

void VirtualModule::HandleRemoteControl(std::span<const std::uint8_t> message,
                                        std::vector<OutgoingMessage>& out) {
    const auto request = DecodeRemoteControl(message);
    if (!request) {
        return;
    }
    // Opening and closing a session only set the flag and send no reply.
    switch (request->action) {
        case RemoteControlRequest::Action::kOpenSession:
            sessionOpen_ = true;
            return;
        case RemoteControlRequest::Action::kCloseSession:
            sessionOpen_ = false;
            return;
        case RemoteControlRequest::Action::kButton:
            panel_.Button(request->button);
            if (!behaviours_.silentButtons) {
                // The echo is the exact bytes received, not a rebuilt message.
                Send(out, SysExBytes(message.begin(), message.end()));
            }
            return;
    }
}

void VirtualModule::HandleCopy(std::span<const std::uint8_t> message, std::uint8_t command,
                               std::vector<OutgoingMessage>& out) {
    bool done = false;
    bool decoded = false;
    // The decoders are tried in this order and the first that decodes wins.
    if (const auto copy = DecodePresetCopy(message)) {
        decoded = true;
        done = model_.CopyPresetPart(*copy);
    } else if (const auto layer = DecodeLayerCopy(message)) {
        decoded = true;
        done = model_.CopyLayerPart(*layer);
    } else if (const auto arp = DecodeArpCopy(message)) {
        decoded = true;
        // On a profile without arps the copy is not attempted and is reported as kNoSuchObject.
        done = model_.Profile().arps && model_.CopyArp(*arp);
    } else if (const auto setup = DecodeSetupCopy(message)) {
        decoded = true;
        done = model_.CopySetup(*setup);
    }
    // A message that none of the decoders accepts gets no reply. A decoded copy the model refuses
    // gets an error under the command byte actually received.
    if (decoded && !done) {
        SendError(out, command, ModuleError::kNoSuchObject);
    }
}

}  // namespace tonarch::emulator
