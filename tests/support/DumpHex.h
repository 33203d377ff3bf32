#pragma once

#include <string>

#include "module/transfers/ByteBlock.h"
#include "platform/text/Format.h"

namespace tonarch {

// A dump as hex text, a line a message: compared whole, and readable when a test fails.
inline std::string DumpHex(const DumpList& dump) {
    std::string text;
    for (const auto& block : dump) {
        for (const std::uint8_t byte : block->Bytes()) {
            text += Format("%02X", byte);
        }
        text += '\n';
    }
    return text;
}

}  // namespace tonarch
