/*
 * Builds and shows the startup warning about copies that an interrupted backup or restore left
 * behind. The notes found in the data folder go under a heading worded for one or several, each
 * after a blank line. The text is then logged and shown in a message box; no notes give an empty
 * text and nothing is shown.
 */
#include "windows/librarian/KeptCopiesNotice.h"

#include "module/librarian/backup/KeptPutBack.h"
#include "platform/UserMessages.h"
#include "platform/text/Format.h"
#include "services/Logger.h"

namespace tonarch {

std::string KeptCopiesNotice(const std::vector<std::string>& notes) {
    if (notes.empty()) {
        return {};
    }
    std::string text = Format(
        "%s did not put back the module's current setup and edit preset as they were before "
        "it. Put them back while the module is connected:",
        notes.size() == 1 ? "A backup or restore" : "Backups or restores");
    for (const std::string& note : notes) {
        text += "\n\n" + note;
    }
    return text;
}

void ShowKeptCopies(void* owner, const std::filesystem::path& dataFolder) {
    const std::string text = KeptCopiesNotice(KeptPutBack::Notes(dataFolder));
    if (text.empty()) {
        return;
    }
    TONARCH_LOG(kLogWarning, "%s", text);
    GetUserMessages().Show(owner, "Tonarch", text, kMessageBoxOk | kMessageBoxIconExclamation);
}

}  // namespace tonarch
