// Keeping every copy in step after a change, and telling the listeners; selecting a channel's
// preset with bank select and program change.
#include "catalogue/parameters/ParameterNumbers.h"
#include "catalogue/parameters/ShortMidiRecord.h"
#include "midi/MidiMessageBytes.h"
#include "module/link/PortConnection.h"
#include "services/CallName.h"
#include "services/Logger.h"

namespace tonarch {

// Returns whether the port that serves the channel sent the message. Channels below
// kChannelsPerPort go out through this port.
bool PortConnection::SendOnChannel(std::int32_t channel, std::uint32_t message) {
    // Channels 16-31 of a 32-channel module are on its B side, reached by the alternate port;
    // without one the message goes nowhere.
    if (channel >= kChannelsPerPort) {
        return alternatePort_ != nullptr && alternatePort_->Send(message);
    }
    return Send(message);
}

bool PortConnection::SendShortFromAnyThread(std::int32_t channel, std::uint32_t message) {
    // For channel messages (status 0x80 to 0xEF), the low four bits become the channel's; system
    // messages pass unchanged. Example: a note-on 0x90 for channel 17 becomes 0x91 and goes out
    // through the alternate port.
    if (const std::uint32_t status = message & 0xFF; status >= 0x80 && status < 0xF0) {
        message = (message & ~0x0Fu) | static_cast<std::uint32_t>(channel & 0x0F);
    }
    // Not through SendOnChannel: the edit pacing's state belongs to this object's own thread.
    MidiPort* port = this;
    if (channel >= kChannelsPerPort) {
        port = alternatePort_;
    }
    const bool sent = port != nullptr && port->SendFromAnyThread(message);
    // PostShortSent is called whatever the send returned.
    PostShortSent(message);
    return sent;
}

void PortConnection::OnShortSent(std::uint32_t message) {
    ForEachListener([message](ProteusEvents& listener) { listener.OnShortMessageSent(message); });
}

bool PortConnection::SendShortMessage(std::uint32_t message) {
    // Wrapping the message as a SHORT_MIDI_MSG record on the basic channel sends it through
    // ParameterEdit, which stamps the channel, sends the message and tells the listeners.
    Parameter shortMessage =
        ShortMidiRecord({FindParameter(MULTIMODE_BASIC_CHANNEL).value, message});
    return ParameterEdit(shortMessage);
}

// Sends controller 0 with the bank, controller 32 with the preset's high part, and a program
// change with its low part, in that order. Example: bank 2, preset 300 gives CC0 2, CC32 2 and
// program 44.
void PortConnection::SelectOnBasicChannel(std::int32_t bank, std::int32_t preset) {
    const std::int32_t channel = FindParameter(MULTIMODE_BASIC_CHANNEL).value;
    const auto status = static_cast<std::uint8_t>(channel & 0x0F);
    const auto bankByte = static_cast<std::uint8_t>(bank & 0x7F);
    const auto high = static_cast<std::uint8_t>((preset / 128) & 0x7F);
    const auto program = static_cast<std::uint8_t>((preset % 128) & 0x7F);
    SendOnChannel(channel, PackShortMessage(static_cast<std::uint8_t>(0xB0 | status), 0, bankByte));
    SendOnChannel(channel, PackShortMessage(static_cast<std::uint8_t>(0xB0 | status), 32, high));
    SendOnChannel(channel, PackShortMessage(static_cast<std::uint8_t>(0xC0 | status), program));
}

bool PortConnection::SelectPreset(std::int32_t bank, std::int32_t preset) {
    SelectOnBasicChannel(bank, preset);
    // The pause gives the module writeDelay_ milliseconds to take the selection. True is returned
    // whether or not the sends went out.
    GetClock().SleepMs(writeDelay_);
    return true;
}

void PortConnection::DistributeParameterChanged(Parameter& parameter) {
    // Before initialisation nothing is copied, kept or reported to the listeners.
    if (!initialised_) {
        return;
    }
    TONARCH_LOG_CALL(kLogCalls, "(%s)", parameter.name);
    if (parameter.number >= 1 && parameter.number < kFirstSystemNumber) {
        Parameter& kept = FindParameter(parameter.number);
        // Only a Parameter object other than the table's own entry is copied into that entry, and
        // only for numbers from 1 up to the system range.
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
        // Taken before the settings are switched on, so that afterwards only those that were off
        // are switched back off, receive first and enable last.
        const bool enableChanged = enable.value == 0;
        const bool receiveChanged = receive.value == 0;
        for (Parameter* setting : {&enable, &receive}) {
            if (setting->value == 0) {
                Parameter on(setting->name, setting->number, 1, 0, 0, 0, false, 0);
                LowLevelParameterEdit(on);
            }
        }
        // The parameter's ROM id serves as the bank select, and its value as the preset.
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
    KeepParameterChange(parameter);
    ForEachListener(
        [&parameter](ProteusEvents& listener) { listener.OnParameterChanged(parameter); });
}

void PortConnection::DistributeBasicChannel() {
    DistributeParameterChanged(FindParameter(MULTIMODE_BASIC_CHANNEL));
}

}  // namespace tonarch
