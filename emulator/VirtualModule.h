#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "emulator/FaultPlan.h"
#include "emulator/dumps/PresetDump.h"
#include "emulator/model/FrontPanel.h"
#include "emulator/model/ModuleModel.h"
#include "emulator/model/VoiceTable.h"
#include "protocol/ProteusMessages.h"

namespace tonarch::emulator {

// Habits of real units that tests can switch on; all off by default.
struct ModuleBehaviours {
    // "SysEx too fast": an edit arriving less than fastEditWindowUs after the previous edit is
    // dropped.
    bool dropFastEdits = false;
    std::uint32_t fastEditWindowUs = 20000;
    // After a whole-preset dump the unit ignores edits until the channel (129), its ROM id (138,
    // value 0) and PRESET_SELECT (897, value -1) have been sent again.
    bool lockEditsAfterPresetDump = false;
    // The unit does not echo remote button messages.
    bool silentButtons = false;
    // The unit leaves tuning dump requests unanswered, as a model without tuning dumps does: the
    // editor then finds no tuning dumps (capability 0x0400) and offers no tuning editor.
    bool silentTuningDumps = false;
    // Blocks of an unacknowledged dump are spaced by the "SysEx packet delay" parameter (405).
    bool spaceOpenLoopPackets = false;
    // A bulk tuning dump whose checksum does not match is ignored (whether real units check it
    // is not known).
    bool checkTuningChecksums = false;
};

// The sub-codes of the module's error replies. The public facts do not list them, so these are
// the emulator's own, one per reason.
struct ModuleError {
    static constexpr int kUnknownParameter = 1;
    static constexpr int kNoSuchObject = 2;
    static constexpr int kBadDump = 3;
    static constexpr int kNotSupported = 4;
};

// A message the module sends, and how long after the one before it is ready (a WAIT is followed
// by its ACK, open-loop dump blocks are spaced).
struct OutgoingMessage {
    SysExBytes bytes;
    std::uint32_t delayUs = 0;
};

// One module of the family: it takes each message from the editor and answers as the real unit
// does. The port it sits on serialises calls.
class VirtualModule {
public:
    VirtualModule(ModuleProfile profile, std::uint8_t deviceId);

    ModuleModel& Model() { return model_; }
    const ModuleModel& Model() const { return model_; }
    FrontPanel& Panel() { return panel_; }
    const VoiceTable& Voices() const { return voices_; }
    ModuleBehaviours& Behaviours() { return behaviours_; }
    std::uint8_t DeviceId() const { return model_.DeviceId(); }
    bool EditsLocked() const { return editsLocked_; }
    bool SessionOpen() const { return sessionOpen_; }
    bool DownloadInProgress() const { return download_.has_value(); }
    bool UploadInProgress() const { return upload_.has_value(); }
    // ACKs of a download that named another message than the one just sent (or none): ignored,
    // so that an editor numbering them wrongly stalls instead of passing.
    const std::vector<HandshakeMessage>& IgnoredAcks() const { return ignoredAcks_; }

    // Handles one message from the editor that arrived (its last byte) at arrivalUs, and
    // appends what the module sends back.
    void Handle(std::span<const std::uint8_t> message, std::uint64_t arrivalUs, FaultPlan& faults,
                std::vector<OutgoingMessage>& out);
    // A message on the module's B input, which serves channels 16 to 31.
    void HandleBSide(std::span<const std::uint8_t> message, std::uint64_t arrivalUs);

private:
    struct Download {
        std::vector<SysExBytes> messages;
        std::size_t awaiting = 0;  // the message the editor has to acknowledge
    };
    struct Upload {
        bool handshaken = true;
        PresetDumpHeader header;
        SysExBytes data;
        int expectedPacket = 1;
    };

    void HandleUniversal(std::span<const std::uint8_t> message, FaultPlan& faults,
                         std::vector<OutgoingMessage>& out);
    void HandleModule(std::span<const std::uint8_t> message, std::uint8_t command,
                      std::uint64_t arrivalUs, FaultPlan& faults,
                      std::vector<OutgoingMessage>& out);
    void HandleEdits(std::span<const std::uint8_t> message, std::uint64_t arrivalUs,
                     std::vector<OutgoingMessage>& out);
    bool AcceptEdit(const ParameterPair& pair);
    void HandleParameterRequest(std::span<const std::uint8_t> message, const FaultPlan& faults,
                                std::vector<OutgoingMessage>& out);
    void HandleMinMaxRequest(std::span<const std::uint8_t> message,
                             std::vector<OutgoingMessage>& out);
    void HandleNameRequest(std::span<const std::uint8_t> message,
                           std::vector<OutgoingMessage>& out);
    void HandleRemoteControl(std::span<const std::uint8_t> message,
                             std::vector<OutgoingMessage>& out);
    void HandleCopy(std::span<const std::uint8_t> message, std::uint8_t command,
                    std::vector<OutgoingMessage>& out);

    // Dumps (VirtualModuleDumps.cpp).
    void HandlePresetDumpRequest(std::span<const std::uint8_t> message, FaultPlan& faults,
                                 std::vector<OutgoingMessage>& out);
    void HandlePresetDump(std::span<const std::uint8_t> message, FaultPlan& faults,
                          std::vector<OutgoingMessage>& out);
    void HandleHandshake(std::span<const std::uint8_t> message, FaultPlan& faults,
                         std::vector<OutgoingMessage>& out);
    void SendDownloadMessage(FaultPlan& faults, std::vector<OutgoingMessage>& out);
    void AnswerUploadBlock(int block, std::optional<HandshakeFaultRule> fault,
                           std::vector<OutgoingMessage>& out);
    void FinishUpload(std::vector<OutgoingMessage>& out);
    void HandleArpDumpRequest(std::span<const std::uint8_t> message,
                              std::vector<OutgoingMessage>& out);
    void HandleArpDump(std::span<const std::uint8_t> message, std::vector<OutgoingMessage>& out);
    void HandleSetupDump(std::span<const std::uint8_t> message, std::vector<OutgoingMessage>& out);
    void HandleBankMap(std::span<const std::uint8_t> message, std::vector<OutgoingMessage>& out);

    void Send(std::vector<OutgoingMessage>& out, std::optional<SysExBytes> bytes,
              std::uint32_t delayUs = 0);
    void SendError(std::vector<OutgoingMessage>& out, int command, int subCode);
    void LockEdits();

    ModuleModel model_;
    FrontPanel panel_;
    VoiceTable voices_;
    ModuleBehaviours behaviours_;
    bool sessionOpen_ = false;
    std::optional<std::uint64_t> lastEditUs_;
    bool editsLocked_ = false;
    std::set<int> unlockSeen_;
    std::optional<Download> download_;
    std::optional<Upload> upload_;
    std::vector<HandshakeMessage> ignoredAcks_;
};

}  // namespace tonarch::emulator
