/*
 * Builds the parameter reads that the link doctor sends, and reads the value out of their replies.
 * DoctorReadableParameters gives a fixed list of master parameter numbers. DoctorValueRead turns
 * one number into a RequestEngine::Read whose expected reply begins with the device's value-reply
 * prefix followed by that number, so each reply is matched to the read that asked for it.
 * DoctorReplyValue then decodes an answered reply into its value.
 */
#include "module/doctor/DoctorRequests.h"

#include <array>

#include "catalogue/parameters/ParameterNumbers.h"
#include "protocol/ProteusProtocol.h"
#include "protocol/ProteusReplies.h"
#include "protocol/ProteusRequests.h"
#include "protocol/ReplyPrefixes.h"
#include "protocol/SysExValue.h"

namespace tonarch {

namespace {
// The value and the closing byte after the echoed number.
constexpr std::size_t kDoctorValueRest = 3;
}  // namespace

std::span<const std::int32_t> DoctorReadableParameters() {
    // A function-local static constexpr array: the returned span points into storage that lasts
    // for the whole program, so callers may keep it.
    static constexpr std::array<std::int32_t, 32> kNumbers = {
        MASTER_CLOCK_TEMPO,
        MASTER_FX_BYPASS,
        MASTER_TRANSPOSE,
        MASTER_TUNE,
        MASTER_BEND_RANGE,
        MASTER_VEL_CURVE,
        MASTER_OUTPUT_FORMAT,
        MASTER_QUICK_EDIT,
        MASTER_MIDI_MODE,
        MASTER_MIDI_MODE_CHANGE,
        MASTER_MIDI_ID,
        MASTER_MIDI_A_CONTROL,
        MASTER_MIDI_B_CONTROL,
        MASTER_MIDI_C_CONTROL,
        MASTER_MIDI_D_CONTROL,
        MASTER_MIDI_E_CONTROL,
        MASTER_MIDI_F_CONTROL,
        MASTER_MIDI_G_CONTROL,
        MASTER_MIDI_H_CONTROL,
        MASTER_MIDI_TEMPO_CONTROL_UP,
        MASTER_MIDI_TEMPO_CONTROL_DOWN,
        MASTER_MIDI_KNOB_OUT,
        MASTER_MIDI_SYSEX_DELAY,
        MASTER_MIDI_I_CONTROL,
        MASTER_MIDI_J_CONTROL,
        MASTER_MIDI_K_CONTROL,
        MASTER_MIDI_L_CONTROL,
        MASTER_FX_A_ALGORITHM,
        MASTER_FX_A_DECAY,
        MASTER_FX_A_HFDAMP,
        MASTER_FX_B_ALGORITHM,
        MASTER_FX_B_FEEDBACK,
    };
    return kNumbers;
}

RequestEngine::Read DoctorValueRead(std::uint8_t deviceId, std::int32_t number) {
    RequestEngine::Read read;
    read.command = WaitCommand::kParameterRequest;
    read.request = BuildParameterRequest(deviceId, number);
    read.pattern = ParameterValueReplyPrefix(deviceId);
    const auto encoded = EncodeValue14(number);
    // Appending the number in the same 14-bit form the module echoes makes the pattern match only
    // replies about this parameter.
    read.pattern.insert(read.pattern.end(), encoded.begin(), encoded.end());
    read.shortestRest = kDoctorValueRest;
    read.readable = [](std::span<const std::uint8_t> bytes) {
        return DecodeParameterValueReply(bytes).has_value();
    };
    return read;
}

bool DoctorReplyValue(std::span<const std::uint8_t> reply, std::int32_t& value) {
    const auto pair = DecodeParameterValueReply(reply);
    if (!pair) {
        return false;
    }
    value = pair->value;
    return true;
}

}  // namespace tonarch
