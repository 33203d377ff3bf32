#pragma once

#include <cstdint>
#include <span>

#include "module/link/RequestEngine.h"

namespace tonarch {

// Master values every member of the family has: reading them changes nothing, and a window of
// reads needs as many different ones as it sends at once (replies are told apart by the number
// they echo).
std::span<const std::int32_t> DoctorReadableParameters();

// A read of one parameter's value, as the module object reads it.
RequestEngine::Read DoctorValueRead(std::uint8_t deviceId, std::int32_t number);
// The value in the reply of such a read, when it holds one.
bool DoctorReplyValue(std::span<const std::uint8_t> reply, std::int32_t& value);

}  // namespace tonarch
