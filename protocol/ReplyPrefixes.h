#pragma once

#include <cstdint>

#include "protocol/ProteusMessages.h"

namespace tonarch {

// The leading bytes a wait compares to recognise the reply to a request sent to deviceId. Their
// lengths are those of ReplyPrefixLength.

// F0 18 0F dd 55: any module message (preset, arp and setup dumps, handshakes).
SysExBytes ModuleHeaderPrefix(std::uint8_t deviceId);
// F0 18 0F dd 55 command (min/max, hardware configuration, name, bank map, error replies).
SysExBytes ModuleCommandPrefix(std::uint8_t deviceId, std::uint8_t command);
// F0 18 0F dd 55 01 02: the value of one parameter.
SysExBytes ParameterValueReplyPrefix(std::uint8_t deviceId);
// F0 18 0F dd 55 1A 01: the display contents.
SysExBytes ScreenDumpReplyPrefix(std::uint8_t deviceId);
// F0 18 0F dd 55 10 su: one section of a preset. A sub-code outside 0x10-0x14 and 0x20-0x25 is
// compared as 0.
SysExBytes PresetSectionReplyPrefix(std::uint8_t deviceId, int subCode);
// The same followed by what a section echoes of its request: the preset (pp pp) and, for a layer
// section, the layer (ll ll). A sub-code outside those ranges gives the prefix above.
SysExBytes PresetSectionReplyPrefix(std::uint8_t deviceId, int subCode, std::int32_t preset,
                                    int layer);
// F0 18 0F dd 55 18 aa aa: the dump of arp aa aa, which it echoes (its ROM it does not).
SysExBytes ArpDumpReplyPrefix(std::uint8_t deviceId, std::int32_t arp);
// F0 7E dd 06 02: the identity reply.
SysExBytes IdentityReplyPrefix(std::uint8_t deviceId);
// F0 7E dd 08 01: a bulk tuning dump.
SysExBytes TuningDumpReplyPrefix(std::uint8_t deviceId);
// The same followed by the tuning program tt the dump echoes.
SysExBytes TuningDumpReplyPrefix(std::uint8_t deviceId, int program);

}  // namespace tonarch
