// Keeping every copy in step after a change, and telling the listeners; selecting a channel's
// preset with bank select and program change.
#include "catalogue/ParameterNumbers.h"
#include "catalogue/ShortMidiRecord.h"
#include "midi/MidiMessageBytes.h"
#include "module/link/Proteus.h"
#include "services/CallName.h"
#include "services/Logger.h"

namespace tonarch {

bool Proteus::SendOnChannel(std::int32_t channel, std::uint32_t message) {
    // Channels 16-31 of a 32-channel module are on its B side, reached by the alternate port;
    // without one the message goes nowhere.
    if (channel >= kChannelsPerPort) {
        return alternatePort_ != nullptr && alternatePort_->Send(message);
    }
    return Send(message);
}

bool Proteus::SendShortFromAnyThread(std::int32_t channel, std::uint32_t message) {
    if (const std::uint32_t status = message & 0xFF; status >= 0x80 && status < 0xF0) {
        message = (message & ~0x0Fu) | static_cast<std::uint32_t>(channel & 0x0F);
    }
    // Not through SendOnChannel: the edit pacing's state belongs to this object's own thread.
    MidiPort* port = this;
    if (channel >= kChannelsPerPort) {
        port = alternatePort_;
    }
    const bool sent = port != nullptr && port->SendFromAnyThread(message);
    PostShortSent(message);
    return sent;
}

void Proteus::OnShortSent(std::uint32_t message) {
    ForEachListener([message](ProteusEvents& listener) { listener.OnShortMessageSent(message); });
}

bool Proteus::SendShortMessage(std::uint32_t message) {
    Parameter shortMessage =
        ShortMidiRecord({FindParameter(MULTIMODE_BASIC_CHANNEL).value, message});
    return ParameterEdit(shortMessage);
}

void Proteus::SelectOnBasicChannel(std::int32_t bank, std::int32_t preset) {
    const std::int32_t channel = FindParameter(MULTIMODE_BASIC_CHANNEL).value;
    const auto status = static_cast<std::uint8_t>(channel & 0x0F);
    const auto bankByte = static_cast<std::uint8_t>(bank & 0x7F);
    const auto high = static_cast<std::uint8_t>((preset / 128) & 0x7F);
    const auto program = static_cast<std::uint8_t>((preset % 128) & 0x7F);
    SendOnChannel(channel, PackShortMessage(static_cast<std::uint8_t>(0xB0 | status), 0, bankByte));
    SendOnChannel(channel, PackShortMessage(static_cast<std::uint8_t>(0xB0 | status), 32, high));
    SendOnChannel(channel, PackShortMessage(static_cast<std::uint8_t>(0xC0 | status), program));
}

bool Proteus::SelectPreset(std::int32_t bank, std::int32_t preset) {
    SelectOnBasicChannel(bank, preset);
    GetClock().SleepMs(writeDelay_);
    return true;
}

void Proteus::KeepBeatValue(const Parameter& parameter) {
    switch (parameter.number) {
        case BEATS_TRIGGER_CHANNEL:
            beats_.triggerChannel = parameter.value;
            return;
        case BEATS_TRIGGER_OFFSET:
            beats_.triggerOffset = parameter.value;
            return;
        default:
            break;
    }
    // Only a beat part (0..23) has a place in the cache; all layers (-1) has none.
    if (currentLayer_ < 0 || static_cast<std::size_t>(currentLayer_) >= BeatData::kParts) {
        return;
    }
    const auto part = static_cast<std::size_t>(currentLayer_);
    switch (parameter.number) {
        case BEAT_TRIGGER_KEY:
            beats_.triggerKey[part] = parameter.value;
            break;
        case BEAT_TRIGGER_LATCH:
            beats_.triggerLatch[part] = parameter.value;
            break;
        case BEATS_VELOCITY:
            beats_.velocity[part] = parameter.value;
            break;
        case BEATS_XPOSE:
            beats_.transpose[part] = parameter.value;
            break;
        case BEATS_GROUP:
            beats_.group[part] = parameter.value;
            break;
        default:
            break;
    }
}

void Proteus::DistributeParameterChanged(Parameter& parameter) {
    if (!initialised_) {
        return;
    }
    TONARCH_LOG_CALL(kLogCalls, "(%s)", parameter.name);
    if (parameter.number >= 1 && parameter.number < kFirstSystemNumber) {
        Parameter& kept = FindParameter(parameter.number);
        if (&kept != &parameter) {
            kept.value = parameter.value;
            kept.previousValue = parameter.previousValue;
            kept.romId = parameter.romId;
            kept.previousRomId = parameter.previousRomId;
            kept.text = parameter.text;
            kept.previousText = parameter.previousText;
        }
    }
    if (parameter.number == MULTIMODE_PRESET) {
        // The channel must take program changes while its preset is selected.
        Parameter& enable = FindParameter(MULTIMODE_CHANNEL_ENABLE);
        Parameter& receive = FindParameter(MULTIMODE_RECV_PROG_CHANGE);
        const bool enableChanged = enable.value == 0;
        const bool receiveChanged = receive.value == 0;
        for (Parameter* setting : {&enable, &receive}) {
            if (setting->value == 0) {
                Parameter on(setting->name, setting->number, 1, 0, 0, 0, false, 0);
                LowLevelParameterEdit(on);
            }
        }
        SelectOnBasicChannel(parameter.romId, parameter.value);
        for (auto [setting, changed] :
             {std::pair{&receive, receiveChanged}, std::pair{&enable, enableChanged}}) {
            if (changed) {
                Parameter off(setting->name, setting->number, 0, 0, 0, 0, false, 0);
                LowLevelParameterEdit(off);
            }
        }
        GetClock().SleepMs(writeDelay_);
    }
    SetupBufferParameterChanged(parameter);
    const std::int32_t basicChannel = FindParameter(MULTIMODE_BASIC_CHANNEL).value;
    // A new beat channel is read as itself; a new preset on the basic channel while that is the
    // beat channel (or none is known yet) as the basic channel.
    if (parameter.number == BEATS_CHANNEL) {
        ReadBeatData(parameter.value);
    } else if (parameter.number == MULTIMODE_PRESET &&
               (beats_.channel == -1 || beats_.channel == basicChannel)) {
        ReadBeatData(basicChannel);
    }
    KeepBeatValue(parameter);
    ForEachListener(
        [&parameter](ProteusEvents& listener) { listener.OnParameterChanged(parameter); });
}

void Proteus::DistributeBasicChannel() {
    DistributeParameterChanged(FindParameter(MULTIMODE_BASIC_CHANNEL));
}

}  // namespace tonarch
