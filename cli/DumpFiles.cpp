/*
 * Helpers for commands that read SysEx files. One reads a file to send while refusing damaged
 * files, and the other pulls trimmed text out of the dump's first message.
 */
#include "cli/DumpFiles.h"

#include "cli/CliConsole.h"
#include "module/SysExFile.h"
#include "platform/Format.h"
#include "platform/TextCodec.h"
#include "platform/UserMessages.h"

namespace tonarch {
namespace {

// Answers No to the questions about a damaged file, so that a damaged file is never sent; the
// other boxes go to the console.
class RefuseDamage : public UserMessages {
public:
    // Installs itself as the message handler for its lifetime and puts the console back on
    // destruction, so it must live on the stack around the read.
    explicit RefuseDamage(CliConsole& console) : console_(console) { SetUserMessages(this); }
    ~RefuseDamage() override { SetUserMessages(&console_); }
    RefuseDamage(const RefuseDamage&) = delete;
    RefuseDamage& operator=(const RefuseDamage&) = delete;

    int Show(void* owner, const std::string& caption, const std::string& text,
             std::uint32_t type) override {
        const int answer = console_.Show(owner, caption, text, type);
        // A Yes/No box is still shown on the console but always answered No; other boxes keep the
        // console's answer.
        return (type & kMessageBoxButtonsMask) == kMessageBoxYesNo ? kButtonNo : answer;
    }

private:
    CliConsole& console_;
};

}  // namespace

bool ReadFileToSend(CommandContext& context, const std::string& file, DumpList& dump,
                    OleProps& info) {
    // Kept alive for the whole read so that any question ReadSysExFile asks reaches this handler.
    RefuseDamage refuse(context.console);
    if (!ReadSysExFile(file, dump, info)) {
        context.console.ErrorWithDetail(Format("cannot send %s", file));
        return false;
    }
    if (dump.empty()) {
        context.console.Error(Format("%s holds no messages", file));
        return false;
    }
    return true;
}

std::string DumpText(const DumpList& dump, std::size_t at, std::size_t count) {
    // at + count must fit inside the first message; an empty dump or a shorter message gives empty
    // text.
    if (dump.empty() || dump.front()->Length() < at + count) {
        return {};
    }
    const auto bytes = dump.front()->Bytes().subspan(at, count);
    // The bytes are taken as Windows-1252 and converted to UTF-8 before trimming.
    const std::string text =
        Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    // Trims spaces, tabs and line ends at both ends, so "  Piano \r" gives "Piano"; text that is
    // all whitespace returned empty above.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace tonarch
