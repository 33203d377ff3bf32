// The module's dumps: whole presets with their handshakes in both directions, single sections,
// arp patterns, the setup and the bank map.
#include <algorithm>

#include "emulator/VirtualModule.h"
#include "emulator/dumps/SetupDump.h"
#include "protocol/ProteusProtocol.h"
#include "protocol/ProteusReplies.h"
#include "protocol/ProteusReplyBuilders.h"
#include "protocol/ProteusRequestDecoders.h"
#include "protocol/ProteusRequests.h"

namespace tonarch::emulator {
namespace {

// Converts millisecond parameters and fault waits into the microsecond delays of OutgoingMessage.
constexpr std::uint32_t kMicrosPerMilli = 1000;
// The name every empty arp slot reports.
constexpr const char* kNoArp = "(not instld)";

// Only these two sub-codes start a whole-preset dump; every other non-section sub-code is answered
// kNotSupported.
bool IsWholeDumpRequest(int subCode) {
    return subCode == PresetDumpSubCode::kHandshakenData ||
           subCode == PresetDumpSubCode::kUnacknowledgedData;
}

// Two inclusive ranges: the preset sections and the layer sections.
bool IsSection(int subCode) {
    return (subCode >= PresetDumpSubCode::kFirstPresetSection &&
            subCode <= PresetDumpSubCode::kLastPresetSection) ||
           (subCode >= PresetDumpSubCode::kFirstLayerSection &&
            subCode <= PresetDumpSubCode::kLastLayerSection);
}

}  // namespace

void VirtualModule::HandlePresetDumpRequest(std::span<const std::uint8_t> message,
                                            FaultPlan& faults, std::vector<OutgoingMessage>& out) {
    const auto request = DecodePresetDumpRequest(message);
    if (!request) {
        return;
    }
    // The preset is looked up first, so a missing preset yields kNoSuchObject even when the
    // sub-code would also be unsupported.
    const auto preset = model_.PresetAt(request->simmId, request->preset);
    if (!preset) {
        SendError(out, ProteusCommand::kPresetDumpRequest, ModuleError::kNoSuchObject);
        return;
    }
    const std::uint8_t id = DeviceId();
    if (IsSection(request->subCode)) {
        auto section = BuildSectionDump(id, request->subCode, request->preset, request->layer,
                                        request->simmId, *preset, model_.Profile());
        // A section the builder cannot produce for this profile yields nullopt, reported as
        // kNotSupported.
        if (!section) {
            SendError(out, ProteusCommand::kPresetDumpRequest, ModuleError::kNotSupported);
            return;
        }
        Send(out, std::move(section));
        return;
    }
    if (!IsWholeDumpRequest(request->subCode)) {
        SendError(out, ProteusCommand::kPresetDumpRequest, ModuleError::kNotSupported);
        return;
    }
    const PresetDumpCounts counts = CountsFor(model_.Profile());
    const SysExBytes data = PresetDumpData(*preset, counts);
    const PresetDumpHeader header{0, request->preset, static_cast<std::uint32_t>(data.size()),
                                  counts, request->simmId};
    const bool handshaken = request->subCode == PresetDumpSubCode::kHandshakenData;
    std::vector<SysExBytes> messages = BuildWholePresetDump(id, handshaken, header, data);
    // Edits lock as soon as a whole dump starts, before any acknowledgement, so a download that is
    // later cancelled still leaves them locked.
    LockEdits();
    if (handshaken) {
        // Message 0 is the header. awaiting then advances one ACK at a time.
        download_ = Download{std::move(messages), 0};
        SendDownloadMessage(faults, out);
        return;
    }
    // With spacing on and a packet delay of 30, each block after the first is delayed 30000 us. An
    // unreadable parameter gives 0.
    const auto spacing = behaviours_.spaceOpenLoopPackets
                             ? static_cast<std::uint32_t>(
                                   model_.Read(ParameterNumber::kSysExPacketDelay).value_or(0)) *
                                   kMicrosPerMilli
                             : 0u;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        Send(out, std::move(messages[i]), i == 0 ? 0u : spacing);
    }
}

// Sends the message numbered awaiting. Of the faults queued for that block, only a CANCEL has an
// effect here; it ends the download before anything is sent.
void VirtualModule::SendDownloadMessage(FaultPlan& faults, std::vector<OutgoingMessage>& out) {
    const int block = static_cast<int>(download_->awaiting);
    if (const auto fault = faults.TakeHandshakeFault(block);
        fault && fault->code == Handshake::kCancel) {
        Send(out, BuildHandshake(DeviceId(), Handshake::kCancel));
        download_.reset();
        return;
    }
    Send(out, download_->messages[download_->awaiting]);
}

void VirtualModule::HandleHandshake(std::span<const std::uint8_t> message, FaultPlan& faults,
                                    std::vector<OutgoingMessage>& out) {
    const auto handshake = DecodeHandshake(message);
    if (!handshake) {
        return;
    }
    if (download_) {
        switch (handshake->code) {
            case Handshake::kAck:
                // The header is packet 0 and block k packet k: only the number of the message
                // just sent moves the dump on.
                if (handshake->packet != static_cast<int>(download_->awaiting)) {
                    // Recorded for tests; the dump neither advances nor resends.
                    ignoredAcks_.push_back(*handshake);
                    return;
                }
                // With a header and 3 blocks there are 4 messages. The ACK of packet 3 makes
                // awaiting 4, so the download ends with an EOF.
                if (++download_->awaiting >= download_->messages.size()) {
                    download_.reset();
                    Send(out, BuildHandshake(DeviceId(), Handshake::kEof));
                    return;
                }
                SendDownloadMessage(faults, out);
                return;
            case Handshake::kNak:
                // A NAK resends the current message whatever packet number it names.
                Send(out, download_->messages[download_->awaiting]);
                return;
            case Handshake::kCancel:
                download_.reset();
                return;
            case Handshake::kWait:
            // WAIT and EOF from the editor change nothing. No timer is kept.
            case Handshake::kEof:
                return;
        }
    }
    // Every download case returns, so upload handshakes are seen only when no download is in
    // progress.
    if (upload_) {
        // For a handshaken upload, the editor's EOF is what stores the preset.
        if (handshake->code == Handshake::kEof) {
            FinishUpload(out);
        } else if (handshake->code == Handshake::kCancel) {
            upload_.reset();
        }
    }
}

// With no fault the block is acknowledged under its own number.
void VirtualModule::AnswerUploadBlock(int block, std::optional<HandshakeFaultRule> fault,
                                      std::vector<OutgoingMessage>& out) {
    const std::uint8_t id = DeviceId();
    if (!fault) {
        Send(out, BuildHandshake(id, Handshake::kAck, block));
        return;
    }
    switch (fault->code) {
        case Handshake::kCancel:
            Send(out, BuildHandshake(id, Handshake::kCancel));
            upload_.reset();
            return;
        case Handshake::kWait:
            // The unit asks for time (count times, waitMs apart), then takes the block.
            for (int i = 0; i < std::max(fault->count, 1); ++i) {
                Send(out, BuildHandshake(id, Handshake::kWait),
                     i == 0 ? 0u : fault->waitMs * kMicrosPerMilli);
            }
            Send(out, BuildHandshake(id, Handshake::kAck, block), fault->waitMs * kMicrosPerMilli);
            return;
        default:
            // Any other code, such as a NAK, is sent carrying the block number.
            Send(out, BuildHandshake(id, fault->code, block));
            return;
    }
}

void VirtualModule::HandlePresetDump(std::span<const std::uint8_t> message, FaultPlan& faults,
                                     std::vector<OutgoingMessage>& out) {
    const std::uint8_t id = DeviceId();
    // A message is tried as a header, then as a data block, then as a section dump.
    if (const auto header = ParsePresetDumpHeader(message)) {
        // A new header always replaces any upload already in progress, and expects packet 1 next.
        upload_ = Upload{header->subCode == PresetDumpSubCode::kHandshakenHeader, *header, {}, 1};
        if (upload_->handshaken) {
            // A NAK of the header leaves the session waiting for the header again.
            AnswerUploadBlock(0, faults.TakeHandshakeFault(0), out);
        } else if (header->dataLength == 0) {
            FinishUpload(out);
        }
        return;
    }
    if (const auto block = ParsePresetDataBlock(message)) {
        if (!upload_) {
            SendError(out, ProteusCommand::kPresetDump, ModuleError::kBadDump);
            return;
        }
        // Open-loop blocks are appended with no check of packet number or checksum. The upload
        // finishes once the header's length is reached.
        if (!upload_->handshaken) {
            upload_->data.insert(upload_->data.end(), block->data.begin(), block->data.end());
            if (upload_->data.size() >= upload_->header.dataLength) {
                FinishUpload(out);
            }
            return;
        }
        // A wrong packet number or a bad checksum is NAKed with the block's own number. The data
        // is not kept and expectedPacket is unchanged.
        const bool valid = block->packet == upload_->expectedPacket && block->checksumOk;
        if (!valid) {
            Send(out, BuildHandshake(id, Handshake::kNak, block->packet));
            return;
        }
        const auto fault = faults.TakeHandshakeFault(block->packet);
        // The block is not kept and expectedPacket does not move, so the resent copy is accepted.
        if (fault && fault->code == Handshake::kNak) {
            // Refused: the editor sends the same block again.
            AnswerUploadBlock(block->packet, fault, out);
            return;
        }
        // Under any other fault (WAIT, CANCEL) the block is kept before the answer is sent. A
        // CANCEL then discards the whole upload.
        upload_->data.insert(upload_->data.end(), block->data.begin(), block->data.end());
        ++upload_->expectedPacket;
        AnswerUploadBlock(block->packet, fault, out);
        return;
    }
    // A section dump always edits the preset at SIMM 0. It is applied to a copy, which is stored
    // only if the whole section applies.
    if (const auto target = PeekSectionDump(message); target && IsSection(target->subCode)) {
        auto preset = model_.PresetAt(0, target->preset);
        if (!preset || !ApplySectionDump(message, model_.Profile(), *preset)) {
            SendError(out, ProteusCommand::kPresetDump, ModuleError::kBadDump);
            return;
        }
        model_.StorePreset(target->preset, *preset);
        return;
    }
    SendError(out, ProteusCommand::kPresetDump, ModuleError::kBadDump);
}

void VirtualModule::FinishUpload(std::vector<OutgoingMessage>& out) {
    // The upload is taken out and cleared before validation, so every outcome, success or error,
    // leaves no upload pending.
    const Upload upload = std::move(*upload_);
    upload_.reset();
    auto preset = model_.PresetAt(0, upload.header.preset);
    if (!preset || upload.header.romId != 0) {
        SendError(out, ProteusCommand::kPresetDump, ModuleError::kNoSuchObject);
        return;
    }
    // Short data is rejected. Data longer than the header states is passed to ApplyPresetDumpData
    // as it is.
    if (upload.data.size() < upload.header.dataLength ||
        !ApplyPresetDumpData(*preset, upload.header.counts, upload.data)) {
        SendError(out, ProteusCommand::kPresetDump, ModuleError::kBadDump);
        return;
    }
    model_.StorePreset(upload.header.preset, *preset);
    // Only a stored upload locks edits; a failed one leaves them as they were.
    LockEdits();
}

void VirtualModule::HandleArpDumpRequest(std::span<const std::uint8_t> message,
                                         std::vector<OutgoingMessage>& out) {
    const auto request = DecodeArpDumpRequest(message);
    if (!request) {
        return;
    }
    // Without arps every request is refused as unsupported.
    if (!model_.Profile().arps) {
        SendError(out, ProteusCommand::kArpDumpRequest, ModuleError::kNotSupported);
        return;
    }
    const auto pattern = model_.ArpAt(request->simmId, request->arp);
    if (pattern) {
        Send(out, BuildArpDump(DeviceId(), ArpPatternDump(request->arp, *pattern)));
        return;
    }
    // Past the last pattern of an installed ROM the module sends an empty pattern under the
    // name every empty slot has.
    if (request->simmId != 0 && model_.Profile().FindRom(request->simmId) != nullptr) {
        ArpPattern empty;
        empty.name = kNoArp;
        Send(out, BuildArpDump(DeviceId(), ArpPatternDump(request->arp, empty)));
        return;
    }
    SendError(out, ProteusCommand::kArpDumpRequest, ModuleError::kNoSuchObject);
}

void VirtualModule::HandleArpDump(std::span<const std::uint8_t> message,
                                  std::vector<OutgoingMessage>& out) {
    // The arps check comes before decoding, so even a malformed dump is answered kNotSupported on
    // such a profile.
    if (!model_.Profile().arps) {
        SendError(out, ProteusCommand::kArpDump, ModuleError::kNotSupported);
        return;
    }
    const auto dump = DecodeArpDump(message);
    const auto pattern = dump ? ArpPatternFromDump(*dump) : std::nullopt;
    if (!pattern) {
        SendError(out, ProteusCommand::kArpDump, ModuleError::kBadDump);
        return;
    }
    // A successful store sends nothing back.
    if (!model_.StoreArp(dump->header.number, *pattern)) {
        SendError(out, ProteusCommand::kArpDump, ModuleError::kNoSuchObject);
    }
}

void VirtualModule::HandleSetupDump(std::span<const std::uint8_t> message,
                                    std::vector<OutgoingMessage>& out) {
    // The parse is given the current setup along with the message. A failed parse leaves the setup
    // unchanged.
    const auto setup = ParseSetupDump(message, model_.CurrentSetup());
    if (!setup) {
        SendError(out, ProteusCommand::kSetupDump, ModuleError::kBadDump);
        return;
    }
    // The setup brings its MIDI device id: from here on the module answers to that.
    model_.SetCurrentSetup(*setup);
}

void VirtualModule::HandleBankMap(std::span<const std::uint8_t> message,
                                  std::vector<OutgoingMessage>& out) {
    const auto map = DecodeBankMap(message);
    if (!map) {
        SendError(out, ProteusCommand::kBankMap, ModuleError::kBadDump);
        return;
    }
    // A successful store sends nothing back.
    model_.SetBanks(*map);
}

}  // namespace tonarch::emulator
