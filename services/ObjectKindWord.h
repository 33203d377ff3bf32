#pragma once

#include <string>

namespace tonarch {

// "Preset", "Instrument", "Arp", "Setup", "Demo", "Riff" for kinds 1 to 6, "Unknown" for any
// other: the words of messages, settings value names and the tooltips document.
std::string ObjectKindWord(int kind);

}  // namespace tonarch
