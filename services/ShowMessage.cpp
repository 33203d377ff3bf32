/*
 * Builds a message from a numbered string-table text, logs it as a warning when asked, and shows
 * it in a message box.
 */
#include "services/ShowMessage.h"

#include "platform/UserMessages.h"
#include "services/LogLine.h"
#include "services/Logger.h"
#include "services/StringTable.h"

namespace tonarch {

int ShowMessageV(void* owner, std::uint32_t type, bool log, int textId,
                 std::span<const FormatArg> args) {
    // The box shows the text as cut, so it matches what is logged.
    const std::string text =
        TruncateToChars(FormatText(StringText(textId), args), kLogLineCapacity - 1);
    if (log) {
        TONARCH_LOG(kLogWarning, "%s", text);
    }
    return GetUserMessages().Show(owner, "Tonarch", text, type);
}

}  // namespace tonarch
