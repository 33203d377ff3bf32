#pragma once

#include <cstdint>
#include <span>

#include "platform/text/Format.h"

namespace tonarch {

// Shows text number textId of the string table, formatted with args, in a message box captioned
// "Tonarch" (types and buttons as in platform/UserMessages.h). With log set the text is also
// logged as a warning. Returns the button pressed.
int ShowMessageV(void* owner, std::uint32_t type, bool log, int textId,
                 std::span<const FormatArg> args);

template <typename... Args>
int ShowMessage(void* owner, std::uint32_t type, bool log, int textId, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return ShowMessageV(owner, type, log, textId, {});
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return ShowMessageV(owner, type, log, textId, list);
    }
}

}  // namespace tonarch
