// Copies inside the module, randomising the edit buffer, single-note tuning changes and the
// reselection after a whole-preset dump. The buttons and the display: ModuleCommandsPanel.cpp.
#include "module/transfers/ModuleCommands.h"

#include <algorithm>
#include <vector>

#include "catalogue/ProteusData.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "module/link/ModuleLink.h"
#include "module/link/ObjectNumbers.h"
#include "module/transfers/UploadConfirmation.h"
#include "music/KeyNames.h"
#include "platform/UserMessages.h"
#include "protocol/ProteusRequests.h"
#include "services/CallName.h"
#include "services/Logger.h"
#include "services/ShowMessage.h"
#include "services/StringTable.h"

namespace tonarch {
namespace {

// The channel's preset ROM id: with the channel and PRESET_SELECT it tells a unit again what
// edits address after a whole-preset dump.
constexpr int kChannelPresetRomId = 138;
// One fraction step of a single-note change, in cents (100 / 16384).
constexpr double kCentsPerFractionStep = 0.0061;

// Texts of the device-id recovery after a setup loaded another device id.
enum RecoveryText : int {
    // String-table ids for the four ways FindModuleAgain can fail, shown or logged through
    // ShowRecoveryFailure.
    kTextCannotEnumerate = 158,
    kTextDuplicateIds = 159,
    kTextSeveralCandidates = 160,
    kTextNoCandidate = 161,
};

// Sub-codes go into one 7-bit data byte; anything outside 0 to 127 yields no message, which
// SendBytes treats as a send failure.
bool FitsCommandByte(int subCode) {
    return subCode >= 0 && subCode <= 0x7F;
}

// Only used to name keys in the log, so out-of-range keys still get a name.
int LimitedKey(int key) {
    return std::clamp(key, kLowestKey, kHighestKey);
}

// A job's quiet try, which will be made again, only logs why the module was not found.
void ShowRecoveryFailure(const ModuleLink& link, int text) {
    // With warnings suppressed, the failure is written to the log as text instead of a message
    // box.
    if (link.WarningsSuppressed()) {
        TONARCH_LOG(kLogWarning, "%s", StringText(text));
        return;
    }
    ShowMessage(nullptr, kMessageBoxOk | kMessageBoxIconExclamation, true, text);
}

}  // namespace

// An empty optional fails without anything being sent.
bool ModuleCommands::SendBytes(const std::optional<SysExBytes>& message) {
    return message && link_.SendToModule(*message);
}

// Clearing earlier error replies first lets Confirmed judge only the reply to this command.
bool ModuleCommands::SendCommand(const std::optional<SysExBytes>& message) {
    ForgetEarlierErrors(link_);
    return SendBytes(message);
}

// ModuleTookUpload gives the module's verdict; a refusal is logged with its reason, not shown.
bool ModuleCommands::Confirmed(const char* command) {
    std::string reason;
    if (ModuleTookUpload(link_, reason)) {
        return true;
    }
    TONARCH_LOG(kLogWarning, "%s failed: %s", command, reason);
    return false;
}

// Layer copies go out as a layer-copy message; sub-codes up to kCopyPresetLink are whole-preset
// copies and take the four-argument overload, which ignores the layers.
bool ModuleCommands::CopyPreset(int subCode, std::int32_t sourcePreset, std::int32_t sourceSimmId,
                                int sourceLayer, std::int32_t destinationPreset,
                                int destinationLayer) {
    TONARCH_LOG_CALL(kLogCalls, "(%d, %d, %d, %d, %d, %d)", subCode, sourcePreset, sourceSimmId,
                     sourceLayer, destinationPreset, destinationLayer);
    if (!link_.IsUsable()) {
        return false;
    }
    TONARCH_LOG(4, "Copy Preset (sub-request %d) - %s(%d) to User %s(%d)", subCode,
                data_.LookupObjectName(kObjectPreset, sourceSimmId, sourcePreset), sourceLayer,
                FormatObjectNumber(destinationPreset), destinationLayer);
    if (subCode <= ProteusCommand::kCopyPresetLink) {
        return CopyPreset(subCode, sourcePreset, sourceSimmId, destinationPreset);
    }
    const std::optional<SysExBytes> message =
        FitsCommandByte(subCode)
            ? BuildLayerCopy(
                  link_.DeviceId(),
                  LayerCopy{static_cast<std::uint8_t>(subCode), sourcePreset, sourceLayer,
                            destinationPreset, destinationLayer, sourceSimmId})
            : std::nullopt;
    if (!SendCommand(message)) {
        TONARCH_LOG(kLogWarning, "Failed to send Copy Preset Layer Request");
        return false;
    }
    // Pending changes are marked as soon as the request is sent, before the module's answer is
    // checked.
    link_.MarkChangesPending();
    return Confirmed("Copy Preset Layer");
}

// Sends the copy, pauses while a user slot is written, then waits for the module's verdict through
// Confirmed.
bool ModuleCommands::CopyPreset(int subCode, std::int32_t sourcePreset, std::int32_t sourceSimmId,
                                std::int32_t destinationPreset) {
    TONARCH_LOG_CALL(kLogCalls, "(%d, %d, %d, %d)", subCode, sourcePreset, sourceSimmId,
                     destinationPreset);
    if (!link_.IsUsable()) {
        return false;
    }
    const std::optional<SysExBytes> message =
        FitsCommandByte(subCode)
            ? BuildPresetCopy(link_.DeviceId(),
                              PresetCopy{static_cast<std::uint8_t>(subCode), sourcePreset,
                                         destinationPreset, sourceSimmId})
            : std::nullopt;
    if (!SendCommand(message)) {
        TONARCH_LOG(kLogWarning, "Failed to send Copy Preset Request");
        return false;
    }
    // The module writes a whole user preset for a while and drops SysEx meanwhile.
    if (destinationPreset != kEditBuffer) {
        link_.LinkClock().SleepMs(link_.WriteDelay());
    }
    return Confirmed("Copy Preset");
}

bool ModuleCommands::CopyArp(std::int32_t destinationArp, std::int32_t sourceArp,
                             std::int32_t sourceSimmId) {
    TONARCH_LOG_CALL(kLogCalls, "(%d, %d, %d)", destinationArp, sourceArp, sourceSimmId);
    if (!link_.IsUsable()) {
        return false;
    }
    TONARCH_LOG(4, "Copy Arp %s to User %d",
                data_.LookupObjectName(kObjectArp, sourceSimmId, sourceArp), destinationArp);
    if (!SendCommand(
            BuildArpCopy(link_.DeviceId(), ArpCopy{sourceArp, destinationArp, sourceSimmId}))) {
        TONARCH_LOG(kLogWarning, "Failed to send Copy Arp Request");
        return false;
    }
    // The arp copy pauses for the write whatever the destination, before marking changes and
    // checking the answer.
    link_.LinkClock().SleepMs(link_.WriteDelay());
    link_.MarkChangesPending();
    return Confirmed("Copy Arp");
}

bool ModuleCommands::CopySetup(std::int32_t source, std::int32_t destination) {
    TONARCH_LOG_CALL(kLogCalls, "(%d, %d)", source, destination);
    if (!link_.IsUsable()) {
        return false;
    }
    TONARCH_LOG(4, "Copy Setup %d to %d", source, destination);
    if (!SendCommand(BuildSetupCopy(link_.DeviceId(), SetupCopy{source, destination}))) {
        TONARCH_LOG(kLogWarning, "Failed to send Copy Preset Layer Request");
        return false;
    }
    // Any destination but -1 is an ordinary copy checked like the others; -1 makes the module run
    // the copied setup, handled below.
    if (destination != -1) {
        link_.MarkChangesPending();
        return Confirmed("Copy Setup");
    }
    // The module now runs the copied setup, whose MIDI device id may differ from the one in
    // force: a module that still answers at its id kept it.
    bool answered = false;
    {
        // The braces end QuietRequests right after the one read, before any outcome is logged or
        // shown.
        QuietRequests quiet(link_);
        Parameter deviceId = data_.FindParameter(MASTER_MIDI_ID);
        // Reading MASTER_MIDI_ID at the id in force is the probe: an answer means the module is
        // still reachable there.
        answered = link_.ParameterRequest(deviceId);
    }
    if (answered) {
        // That read was the round trip: an error reply refusing the copy came before it.
        std::string reason;
        if (!NoErrorReplyCame(link_, reason)) {
            TONARCH_LOG(kLogWarning, "Copy Setup failed: %s", reason);
            return false;
        }
        link_.MarkChangesPending();
        return true;
    }
    // No answer: the module is looked for among all devices and, if it is found alone, the link
    // moves to its id.
    if (!FindModuleAgain()) {
        return false;
    }
    link_.MarkChangesPending();
    return true;
}

// Enumerates the devices, gives up on duplicate ids, and keeps those whose member, revision and
// sorted SIMM ids equal this module's; exactly one must remain, and the link then adopts its
// device id.
bool ModuleCommands::FindModuleAgain() {
    std::vector<RequestEngine::EnumeratedDevice> devices;
    bool duplicates = false;
    if (!link_.EnumerateDevices(devices, duplicates)) {
        ShowRecoveryFailure(link_, kTextCannotEnumerate);
        return false;
    }
    if (duplicates) {
        ShowRecoveryFailure(link_, kTextDuplicateIds);
        return false;
    }
    // This module is the one of the same member and firmware with exactly its ROMs.
    std::vector<std::int32_t> ownSimms;
    const SimmTable& simms = data_.Simms();
    for (std::size_t i = 0; i < simms.count; ++i) {
        ownSimms.push_back(simms.rows[i].id);
    }
    // Both lists are sorted so that the comparison ignores order: SIMMs reported as 3, 1 match a
    // catalogue of 1, 3.
    std::sort(ownSimms.begin(), ownSimms.end());
    const HardwareConfig& own = data_.Hardware();
    std::vector<int> candidates;
    for (const auto& device : devices) {
        std::vector<std::int32_t> deviceSimms = device.simmIds;
        std::sort(deviceSimms.begin(), deviceSimms.end());
        if (device.member == own.member && device.revision == own.revision &&
            deviceSimms == ownSimms) {
            candidates.push_back(device.deviceId);
        }
    }
    // None gives the no-candidate text, two or more the several-candidates one; either way the
    // device id stays as it was.
    if (candidates.size() != 1) {
        ShowRecoveryFailure(link_, candidates.empty() ? kTextNoCandidate : kTextSeveralCandidates);
        return false;
    }
    TONARCH_LOG(kLogInfo, "The module moved to device id %d with the setup it loaded",
                candidates.front());
    return link_.SetDeviceId(candidates.front());
}

bool ModuleCommands::RandomiseEditBuffer() {
    TONARCH_LOG_CALL(kLogCalls, "()");
    if (!link_.IsUsable()) {
        return false;
    }
    TONARCH_LOG(4, "Randomising Edit Buffer");
    if (!SendCommand(BuildRandomise(link_.DeviceId()))) {
        TONARCH_LOG(kLogWarning, "Failed to send Randomise Edit Buffer");
        return false;
    }
    // Paused like a user-slot copy before the module's answer is checked.
    link_.LinkClock().SleepMs(link_.WriteDelay());
    link_.MarkChangesPending();
    return Confirmed("Randomise Edit Buffer");
}

// Logs every change, then sends them in messages of at most kMostTuningChangesPerMessage each;
// unlike the other commands it neither clears earlier errors nor waits for a verdict.
bool ModuleCommands::SendSingleNoteTuningChanges(int program,
                                                 std::span<const TuningChange> changes) {
    TONARCH_LOG_CALL(kLogCalls, "(%d)", program);
    if (!link_.IsUsable()) {
        return false;
    }
    for (const TuningChange& change : changes) {
        // The fraction is a 14-bit count of steps, high byte times 128 plus low: high 64 and low 0
        // give 8192 steps, about 50 cents.
        TONARCH_LOG(4, "Single Note Change Tuning %d - Key %s Base %s %lf cents", program,
                    NoteName(LimitedKey(change.key), true),
                    NoteName(LimitedKey(change.semitone), true),
                    (change.fractionHigh * 128 + change.fractionLow) * kCentsPerFractionStep);
    }
    // The message counts its changes in one data byte: a longer list goes in several.
    for (std::size_t first = 0; first < changes.size(); first += kMostTuningChangesPerMessage) {
        // With a limit of N and 2N+1 changes, the messages carry N, N and 1; the last count is
        // whatever remains.
        const std::size_t count = std::min(kMostTuningChangesPerMessage, changes.size() - first);
        if (!SendBytes(BuildSingleNoteTuningChange(link_.DeviceId(), program,
                                                   changes.subspan(first, count)))) {
            TONARCH_LOG(kLogWarning, "Failed to send Tuning changes");
            // A failed message stops the loop; the messages already sent stay sent.
            return false;
        }
        // Marked per message, so a later failure still leaves the earlier ones marked.
        link_.MarkChangesPending();
    }
    return true;
}

// Does nothing unless a reselection is due; then sends the basic channel, ROM id 0 and the edit
// buffer in one edit message.
bool ModuleCommands::ReselectIfDue() {
    if (!reselectionDue_) {
        return true;
    }
    // The channel value is read from the catalogue's MULTIMODE_BASIC_CHANNEL parameter on each
    // call, so a changed basic channel is honoured.
    const ParameterPair pairs[] = {
        {MULTIMODE_CHANNEL_SELECT, data_.FindParameter(MULTIMODE_BASIC_CHANNEL).value},
        {kChannelPresetRomId, 0},
        {PRESET_SELECT, kEditBuffer},
    };
    if (!SendBytes(BuildParameterEdits(link_.DeviceId(), pairs))) {
        TONARCH_LOG(kLogWarning, "Failed to send the channel and edit buffer after a preset dump");
        return false;
    }
    // Cleared only after the send succeeded, so a failed reselection is tried again on the next
    // call.
    reselectionDue_ = false;
    TONARCH_LOG(kLogCalls, "Selected the basic channel and the edit buffer after a preset dump");
    // Units drop an edit that follows another too closely.
    link_.LinkClock().SleepMs(kEditSpacingMs);
    return true;
}

}  // namespace tonarch
