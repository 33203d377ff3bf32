/*
 * Helpers for commands that send a SysEx file: reading it with every question about damage
 * declined, and pulling trimmed text out of its first message.
 */
#include "cli/session/DumpFiles.h"

#include "cli/output/CliConsole.h"
#include "cli/output/NoToQuestions.h"
#include "module/files/SysExFile.h"
#include "platform/UserMessages.h"
#include "platform/text/Format.h"
#include "platform/text/TextCodec.h"

namespace tonarch {

bool ReadFileToSend(CommandContext& context, const std::string& file, DumpList& dump,
                    OleProps& info) {
    NoToQuestions answers(context.console);
    if (!ReadSysExFile(file, dump, info)) {
        context.console.ErrorWithDetail(Format("cannot send %s", file));
        return false;
    }
    // A file that reads without error but holds no messages is refused too.
    if (dump.empty()) {
        context.console.Error(Format("%s holds no messages", file));
        return false;
    }
    return true;
}

std::string DumpText(const DumpList& dump, std::size_t at, std::size_t count) {
    // Only the first message is used. A message shorter than at + count, or text that is all
    // blanks, gives an empty string; the bytes of ' Piano ' followed by a carriage return give
    // 'Piano'.
    if (dump.empty() || dump.front()->Length() < at + count) {
        return {};
    }
    const auto bytes = dump.front()->Bytes().subspan(at, count);
    const std::string text =
        Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace tonarch
