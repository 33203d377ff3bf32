// Reading and editing the module's parameters: the three messages beneath, and the rules that
// keep some parameters off the wire, pair object parameters with their ROM ids and give some
// parameters fixed ranges.
#include <algorithm>
#include <iterator>

#include "catalogue/parameters/ParameterNumbers.h"
#include "catalogue/parameters/RomIdCompanion.h"
#include "catalogue/parameters/ShortMidiRecord.h"
#include "module/link/ModuleTexts.h"
#include "module/link/PortConnection.h"
#include "platform/UserMessages.h"
#include "protocol/ProteusProtocol.h"
#include "protocol/ProteusReplies.h"
#include "protocol/ProteusRequests.h"
#include "protocol/ReplyPrefixes.h"
#include "protocol/SysExValue.h"
#include "services/CallName.h"
#include "services/Logger.h"
#include "services/ShowMessage.h"

namespace tonarch {

namespace {

// Layers run from 0 to 15. currentLayer_ is compared as unsigned, so a negative layer such as -1
// also counts as past the last one.
constexpr std::int32_t kHighestLayer = 15;
// Bytes after the echoed parameter number in the shortest replies, the closing 0xF7 included:
// the value; the minimum, maximum, default and read-only flag.
constexpr std::size_t kValueReplyRest = 3;
constexpr std::size_t kRangeReplyRest = 8;

// The value as a character for the log: printable values 1-255, otherwise a blank.
char AsCharacter(std::int32_t value) {
    return value >= 32 && value <= 126 ? static_cast<char>(value) : ' ';
}

// The reply to a value request echoes the parameter number: the wait takes only the reply to
// its own request, so a late reply to an earlier request is never taken as this one's answer.
std::vector<std::uint8_t> ValueReplyPattern(std::uint8_t deviceId, std::int32_t number) {
    std::vector<std::uint8_t> pattern = ParameterValueReplyPrefix(deviceId);
    const auto encoded = EncodeValue14(number);
    pattern.push_back(encoded[0]);
    pattern.push_back(encoded[1]);
    return pattern;
}

// Echoes the number as ValueReplyPattern does, but on the min/max reply prefix, so a range reply
// is matched to its own parameter number.
std::vector<std::uint8_t> RangeReplyPattern(std::uint8_t deviceId, std::int32_t number) {
    std::vector<std::uint8_t> pattern =
        ModuleCommandPrefix(deviceId, ProteusCommand::kParameterMinMaxReply);
    const auto encoded = EncodeValue14(number);
    pattern.push_back(encoded[0]);
    pattern.push_back(encoded[1]);
    return pattern;
}

// A fixed range stands in for the module's answer entirely, default included. These numbers are
// never asked for a range, whether in a plan or in a single request.
struct FixedRange {
    std::int32_t number;
    std::int32_t minimum;
    std::int32_t maximum;
    std::int32_t defaultValue;
};

// Ranges the module reports wrongly or not at all.
constexpr FixedRange kFixedRanges[] = {
    {MASTER_ARP_PATTERN_SPEED, -2, 2, 0},
    {ARP_PATTERN_SELECT, 0, 299, 0},
    {ARP_PATTERN_STEP_SELECT, 0, 31, 0},
    {PRESET_SELECT, -1, 511, -1},
    {LAYER_SELECT, -1, 3, 0},
    {PRESET_RIFF, -1, 511, 0},
    {PRESET_ARP_PATTERN_SPEED, -2, 2, 0},
};

struct RangeOverride {
    std::int32_t number;
    std::int32_t minimum;
    std::int32_t maximum;
};

// Applied after the module answers: the minimum and maximum are replaced and readOnly is cleared,
// but the module's default is kept.
constexpr RangeOverride kRangeOverrides[] = {
    {MASTER_FX_B_DELAY, -25, 127},
    {PRESET_FX_B_DELAY, -25, 127},
    {PRESET_TEMPO_OFFSET, -1, 1},
    {LAYER_TRANSPOSE, -36, 36},
};

// Edits of these numbers are put to the listeners first, and any listener may refuse them.
bool IsGuarded(std::int32_t number) {
    return number == ANY_PARAMETER || number == MULTIMODE_BASIC_CHANNEL ||
           number == MULTIMODE_PRESET || number == PRESET_KBD_TUNE;
}

// These settings are neither read nor written while the current layer is outside 0 to 15; a read
// gives the parameter's default instead.
bool IsBeatPartSetting(std::int32_t number) {
    return number >= BEATS_VELOCITY && number <= BEATS_GROUP;
}

}  // namespace

// readable accepts a reply only when it decodes, so LowLevelParameterRequest may dereference the
// decoded pair without a check.
RequestEngine::Read PortConnection::ValueRead(std::int32_t number) const {
    RequestEngine::Read read;
    read.command = WaitCommand::kParameterRequest;
    read.request = BuildParameterRequest(deviceId_, number);
    read.pattern = ValueReplyPattern(deviceId_, number);
    read.shortestRest = kValueReplyRest;
    read.readable = [](std::span<const std::uint8_t> bytes) {
        return DecodeParameterValueReply(bytes).has_value();
    };
    return read;
}

RequestEngine::Read PortConnection::RangeRead(std::int32_t number) const {
    RequestEngine::Read read;
    read.command = WaitCommand::kParameterMinMax;
    read.request = BuildMinMaxRequest(deviceId_, number);
    read.pattern = RangeReplyPattern(deviceId_, number);
    read.shortestRest = kRangeReplyRest;
    read.readable = [](std::span<const std::uint8_t> bytes) {
        return DecodeMinMaxReply(bytes).has_value();
    };
    return read;
}

// Makes the same exclusions ParameterRequestWithMinMaxNoCache makes before it asks the module:
// system numbers, the M to P controllers on a module without 16 controllers, and fixed ranges.
bool PortConnection::AsksModuleForRange(const Parameter& parameter) const {
    if (parameter.number >= kFirstSystemNumber ||
        IsControllerWithout16Controllers(parameter.number)) {
        return false;
    }
    return std::none_of(
        std::begin(kFixedRanges), std::end(kFixedRanges),
        [&parameter](const FixedRange& fixed) { return fixed.number == parameter.number; });
}

// Plans, in group order, the reads ParameterRequestWithMinMax will make for each record, so that
// their replies can already be queued. Per record, the order is a range read (only for numbers not
// yet in AllParameters), then the ROM id companion's value, then the value itself. Values
// HeldValue already has are not planned, matching LowLevelParameterRequest, which answers those
// from the dump.
std::vector<RequestEngine::Read> PortConnection::PlannedParameterReads(
    const ParameterTable& group) {
    std::vector<RequestEngine::Read> reads;
    for (const auto& [number, record] : group) {
        if (number >= kFirstSystemNumber) {
            continue;
        }
        if (AllParameters().Find(number) == nullptr && AsksModuleForRange(record)) {
            reads.push_back(RangeRead(number));
        }
        if (IsControllerWithout16Controllers(number)) {
            continue;
        }
        // Values a dump of this connection holds are not asked.
        const std::int32_t companion = RomIdCompanion(record, nullptr);
        // A companion of -1 means the parameter has no ROM id companion.
        if (companion != -1 && !HeldValue(companion)) {
            reads.push_back(ValueRead(companion));
        }
        // Mirrors ParameterRequest, which gives these settings their default instead of reading
        // them.
        if (static_cast<std::uint32_t>(currentLayer_) > kHighestLayer &&
            IsBeatPartSetting(number)) {
            continue;
        }
        if (!HeldValue(number)) {
            reads.push_back(ValueRead(number));
        }
    }
    return reads;
}

bool PortConnection::IsControllerWithout16Controllers(std::int32_t number) const {
    // Covers both the master and the preset M to P controller ranges; on a module with the
    // capability the result is always false.
    const bool controller = (number >= MASTER_MIDI_M_CONTROL && number <= MASTER_MIDI_P_CONTROL) ||
                            (number >= PRESET_CTRL_M && number <= PRESET_CTRL_P);
    return controller && !HasCapability(kCapability16Controllers);
}

bool PortConnection::LowLevelParameterEdit(Parameter& parameter) {
    TONARCH_LOG_CALL(kLogCalls, "(%s - %d)", parameter.name, parameter.value);
    if (!IsUsable()) {
        return false;
    }
    // Replies to reads sent ahead of this edit may no longer be true.
    window_.Invalidate();
    BeforeParameterEdit();
    const auto message = BuildParameterEdit(deviceId_, parameter.number, parameter.value);
    // The layer is recorded before the send, so it changes even when the edit then fails.
    if (parameter.number == LAYER_SELECT) {
        currentLayer_ = parameter.value;
    }
    TONARCH_LOG(kLogCalls, "Setting %s(%d) to value %d(%c)", parameter.name, parameter.number,
                parameter.value, AsCharacter(parameter.value));
    bool sent = false;
    // A live edit goes to the pacing, which decides when it goes out; any other edit is sent at
    // once and then reported to the pacing. When no message could be built, nothing is sent and
    // the edit counts as failed.
    if (message && liveEdit_) {
        sent = pacing_.Submit(parameter.name, parameter.number, *message);
    } else if (message) {
        sent = Send(message->data(), message->size());
        if (sent) {
            pacing_.NoteEditSent();
        }
    }
    // Under the test UI a failed send still returns true, and no warning is logged.
    if (!sent) {
        if (!TestUI()) {
            if (!WarningsSuppressed()) {
                TONARCH_LOG(kLogWarning, "Failed to send Parameter Edit %s", parameter.name);
            }
            return false;
        }
    }
    // An edit is no change of the module's data for the transaction: the setup buffer follows it
    // through its ParameterChanged and the listeners through OnParameterChanged. Reloading the
    // setup after it would put a whole setup dump on the wire behind every value of a drag.
    return true;
}

bool PortConnection::LowLevelParameterRequest(Parameter& parameter) {
    TONARCH_LOG_CALL(kLogCalls, "(%s)", parameter.name);
    if (!IsUsable()) {
        return false;
    }
    // A value held from this connection's dump answers the read without any request.
    if (const auto held = HeldValue(parameter.number)) {
        // The module's answer, from the dump it sent at this connection.
        parameter.previousValue = parameter.value;
        parameter.value = *held;
        TONARCH_LOG(kLogCalls, "%s(%d) has value %d(%c)", parameter.name, parameter.number,
                    parameter.value, AsCharacter(parameter.value));
        return true;
    }
    std::vector<std::uint8_t> reply;
    const RequestResult result = Request(ValueRead(parameter.number), reply);
    if (result == RequestResult::kAnswered) {
        const auto pair = DecodeParameterValueReply(reply);
        parameter.previousValue = parameter.value;
        parameter.value = pair->value;
        TONARCH_LOG(kLogCalls, "%s(%d) has value %d(%c)", parameter.name, parameter.number,
                    parameter.value, AsCharacter(parameter.value));
        return true;
    }
    // Under the test UI a failed read leaves the value as it was and returns true.
    if (TestUI()) {
        return true;
    }
    // A failed send is logged even when warnings are suppressed; an error reply or a missing
    // response is logged only when they are not.
    if (result == RequestResult::kSendFailed) {
        TONARCH_LOG(kLogWarning, "Failed to send Parameter Request %s", parameter.name);
    } else if (!WarningsSuppressed()) {
        TONARCH_LOG(kLogWarning,
                    result == RequestResult::kErrorReceived
                        ? "Error received for ParameterRequest %s"
                        : "No response to Parameter Request %s",
                    parameter.name);
    }
    return false;
}

bool PortConnection::LowLevelParameterRequest(std::int32_t number, std::int32_t& value) {
    // The read goes into a temporary built from the table entry's name and the caller's value, so
    // value changes only on success.
    Parameter probe(FindParameter(number).name, number, value, 0, 0, 0, false, 0);
    if (!LowLevelParameterRequest(probe)) {
        return false;
    }
    value = probe.value;
    return true;
}

bool PortConnection::LowLevelParameterMinMaxRequest(Parameter& parameter) {
    TONARCH_LOG_CALL(kLogCalls, "(%s)", parameter.name);
    if (!IsUsable()) {
        return false;
    }
    std::vector<std::uint8_t> reply;
    const RequestResult result = Request(RangeRead(parameter.number), reply);
    if (result == RequestResult::kAnswered) {
        // The minimum, maximum, default and read-only flag all come from the reply; the value is
        // not touched.
        const auto range = DecodeMinMaxReply(reply);
        parameter.minimum = range->minimum;
        parameter.maximum = range->maximum;
        parameter.defaultValue = range->defaultValue;
        parameter.readOnly = range->readOnly;
        return true;
    }
    if (TestUI()) {
        return true;
    }
    if (result == RequestResult::kSendFailed) {
        TONARCH_LOG(kLogWarning, "Failed to send Parameter Min/Max Request %s", parameter.name);
    } else if (!WarningsSuppressed()) {
        TONARCH_LOG(kLogWarning,
                    result == RequestResult::kErrorReceived
                        ? "Error received for Parameter Min/Max Request %s"
                        : "No response received for Parameter Min/Max Request %s",
                    parameter.name);
    }
    return false;
}

// Edits a parameter on the module and, unless it stops early, hands it to
// DistributeParameterChanged. Short MIDI records, absent controllers and beat settings outside the
// layers never reach the module's parameter edit. ROM id companions are written before the value,
// and the device id is range-checked and confirmed by the user. A new basic channel also selects
// that channel, and BEAT_LAYER_SELECT, a system number, is sent as LAYER_SELECT. Under the test
// UI, failed edits do not stop the call.
bool PortConnection::ParameterEdit(Parameter& parameter) {
    TONARCH_LOG_CALL(kLogCalls, "(%s)", parameter.name);
    const bool testUI = TestUI();
    if (parameter.number == SHORT_MIDI_MSG) {
        const ChannelMessage carried = ShortMidiRecordMessage(parameter);
        std::uint32_t message = carried.message;
        const std::int32_t channel = carried.channel;
        const std::uint32_t status = message & 0xFF;
        // Example: a record carrying 0xB3 for channel 5 is sent as 0xB5. This path returns true
        // whatever the send gave, and the parameter is not distributed.
        if (status >= 0x80 && status < 0xF0) {
            message = (message & ~0x0Fu) | static_cast<std::uint32_t>(channel & 0x0F);
        }
        SendOnChannel(channel, message);
        ForEachListener(
            [message](ProteusEvents& listener) { listener.OnShortMessageSent(message); });
        return true;
    }
    if (IsGuarded(parameter.number)) {
        bool allowed = true;
        // The first refusal ends it: later listeners are not asked, and nothing is sent or
        // distributed.
        ForEachListener([&](ProteusEvents& listener) {
            if (allowed && !listener.OnParameterEditing(parameter)) {
                allowed = false;
            }
        });
        if (!allowed) {
            return false;
        }
    }
    if (parameter.number < kFirstSystemNumber) {
        if (IsControllerWithout16Controllers(parameter.number)) {
            // Nothing is sent and nothing is distributed, but the edit reports success.
            return true;
        }
        if (static_cast<std::uint32_t>(currentLayer_) > kHighestLayer &&
            IsBeatPartSetting(parameter.number)) {
            return true;
        }
        std::string_view companionName;
        const std::int32_t companion = RomIdCompanion(parameter, &companionName);
        // The ROM id goes first, so the module takes the object number that follows against the
        // right ROM; its value is the parameter's romId.
        if (companion != -1) {
            Parameter romId(companionName, companion, parameter.romId, 0, 0, 0, false, 0);
            if (!LowLevelParameterEdit(romId) && !testUI) {
                return false;
            }
        }
        if (parameter.number == MASTER_MIDI_ID) {
            // Checked before anything is asked or sent: the module must not take an id the
            // module object then refuses.
            if (parameter.value < 0 ||
                static_cast<std::uint32_t>(parameter.value) > kHighestDeviceId) {
                TONARCH_LOG(kLogWarning, "Device id %d is not a module's device id",
                            parameter.value);
                return false;
            }
            if (ShowMessage(nullptr, kMessageBoxYesNo, false, kTextChangeDeviceId) != kButtonYes) {
                return false;
            }
            if (!LowLevelParameterEdit(parameter) && !testUI) {
                return false;
            }
            // The module already has the new id at this point; SetDeviceId makes this side address
            // it by that id too.
            if (!SetDeviceId(parameter.value)) {
                return false;
            }
        } else {
            // What a control commits as it is dragged: paced, so that the wire carries the
            // latest value instead of a backlog of stale ones.
            liveEdit_ = true;
            const bool sent = LowLevelParameterEdit(parameter);
            liveEdit_ = false;
            if (!sent && !testUI) {
                return false;
            }
        }
        if (parameter.number == MULTIMODE_BASIC_CHANNEL) {
            // The result of this follow-up edit is not checked.
            Parameter select("MULTIMODE_CHANNEL_SELECT", MULTIMODE_CHANNEL_SELECT, parameter.value,
                             0, 0, 0, false, 0);
            LowLevelParameterEdit(select);
        }
    } else if (parameter.number == BEAT_LAYER_SELECT) {
        Parameter layer("LAYER_SELECT", LAYER_SELECT, parameter.value, 0, 0, 0, false, 0);
        if (!LowLevelParameterEdit(layer) && !testUI) {
            return false;
        }
    }
    DistributeParameterChanged(parameter);
    return true;
}

// Reads one parameter's value. MULTIMODE_PRESET is answered by the setup buffer, system numbers
// are left as they are, absent controllers read 0, and beat settings outside the layers take their
// default. A ROM id companion is read before the value, and a failure there ends the read. An arp
// pattern read outside 0 to 99 is clamped and written back: 150 becomes 99 and is sent through
// ParameterEdit, after which previousValue holds 150.
bool PortConnection::ParameterRequest(Parameter& parameter) {
    TONARCH_LOG_CALL(kLogCalls, "(%s)", parameter.name);
    if (parameter.number == MULTIMODE_PRESET) {
        return SetupBufferChannelPreset(parameter);
    }
    if (parameter.number >= kFirstSystemNumber) {
        return true;
    }
    if (IsControllerWithout16Controllers(parameter.number)) {
        parameter.previousValue = parameter.value;
        parameter.value = 0;
        return true;
    }
    std::string_view companionName;
    const std::int32_t companion = RomIdCompanion(parameter, &companionName);
    if (companion != -1) {
        Parameter romId(companionName, companion, 0, 0, 0, 0, false, 0);
        if (!LowLevelParameterRequest(romId)) {
            return false;
        }
        parameter.previousRomId = parameter.romId;
        parameter.romId = romId.value;
    }
    if (static_cast<std::uint32_t>(currentLayer_) > kHighestLayer &&
        IsBeatPartSetting(parameter.number)) {
        parameter.previousValue = parameter.value;
        parameter.value = parameter.defaultValue;
        return true;
    }
    if (!LowLevelParameterRequest(parameter)) {
        return false;
    }
    if (parameter.number == ARP_PATTERN_SELECT && (parameter.value < 0 || parameter.value >= 100)) {
        const std::int32_t read = parameter.value;
        parameter.value = read < 0 ? 0 : 99;
        ParameterEdit(parameter);
        parameter.previousValue = read;
    }
    return true;
}

// AllParameters caches the range per number: the first call stores a copy and fills in its range,
// and later calls copy the range from it. Before the module is read, the value starts at the
// default, or at the minimum if the default lies outside the range, so a read that keeps the value
// still leaves one inside the range. Example: range 0 to 127 with default 200 gives value 0.
bool PortConnection::ParameterRequestWithMinMax(Parameter& parameter) {
    TONARCH_LOG_CALL(kLogCalls, "(%s)", parameter.name);
    if (parameter.number == MULTIMODE_PRESET) {
        return SetupBufferChannelPreset(parameter);
    }
    if (parameter.number >= kFirstSystemNumber) {
        return true;
    }
    Parameter* cached = AllParameters().Find(parameter.number);
    if (cached == nullptr) {
        cached = &AllParameters().PutParameter(parameter);
        if (!ParameterRequestWithMinMaxNoCache(*cached)) {
            return false;
        }
    }
    parameter.minimum = cached->minimum;
    parameter.maximum = cached->maximum;
    parameter.defaultValue = cached->defaultValue;
    parameter.readOnly = cached->readOnly;
    parameter.previousValue = parameter.value;
    parameter.value = parameter.defaultValue;
    if (parameter.value < parameter.minimum || parameter.value > parameter.maximum) {
        parameter.value = parameter.minimum;
    }
    if (!ParameterRequest(parameter)) {
        return false;
    }
    TONARCH_LOG(kLogCalls,
                "%s(%d) has minimum %d, maximum %d, default %d, readonly = %s, value = %d(%c), "
                "Simmid=%d",
                parameter.name, parameter.number, parameter.minimum, parameter.maximum,
                parameter.defaultValue, parameter.readOnly ? "true" : "false", parameter.value,
                AsCharacter(parameter.value), parameter.romId);
    return true;
}

// Takes the first rule that applies: system numbers keep their range, absent controllers get 0 to
// 0, and fixed ranges come from the table. Only the remaining numbers are asked, with the
// overrides laid over the module's answer.
bool PortConnection::ParameterRequestWithMinMaxNoCache(Parameter& parameter) {
    if (parameter.number >= kFirstSystemNumber) {
        return true;
    }
    if (IsControllerWithout16Controllers(parameter.number)) {
        parameter.minimum = 0;
        parameter.maximum = 0;
        return true;
    }
    for (const FixedRange& fixed : kFixedRanges) {
        if (fixed.number == parameter.number) {
            parameter.minimum = fixed.minimum;
            parameter.maximum = fixed.maximum;
            parameter.defaultValue = fixed.defaultValue;
            parameter.readOnly = false;
            return true;
        }
    }
    if (!LowLevelParameterMinMaxRequest(parameter)) {
        return false;
    }
    for (const RangeOverride& override : kRangeOverrides) {
        if (override.number == parameter.number) {
            parameter.minimum = override.minimum;
            parameter.maximum = override.maximum;
            parameter.readOnly = false;
        }
    }
    return true;
}

bool PortConnection::RequestSelectorRanges() {
    // Stops at the first selector whose range or value cannot be read.
    for (const std::int32_t number : {MULTIMODE_BASIC_CHANNEL, PRESET_SELECT, LAYER_SELECT}) {
        if (!ParameterRequestWithMinMax(FindParameter(number))) {
            return false;
        }
    }
    return true;
}

bool PortConnection::RetrieveParameters(StackedProgress& progress, ParameterTable& group) {
    TONARCH_LOG_CALL(kLogCalls, "()");
    const bool testUI = TestUI();
    // Planning before the loop lets the window queue the group's reads ahead of the per-record
    // requests below.
    if (window_.InRun()) {
        window_.Plan(PlannedParameterReads(group));
    }
    for (auto& [number, record] : group) {
        // A cached range is applied before the read, and the value starts at the default.
        // ARP_PATTERN_STEP_SELECT always gets 31 as its maximum here.
        if (const Parameter* cached = AllParameters().Find(number)) {
            record.minimum = cached->minimum;
            record.maximum = number == ARP_PATTERN_STEP_SELECT ? 31 : cached->maximum;
            record.defaultValue = cached->defaultValue;
            record.readOnly = cached->readOnly;
            record.previousValue = record.value;
            record.value = record.defaultValue;
        }
        // Progress steps once per record. A failed record stops the loop unless the test UI is
        // running.
        if (!ParameterRequestWithMinMax(record) && !testUI) {
            return false;
        }
        progress.Step();
    }
    return true;
}

}  // namespace tonarch
