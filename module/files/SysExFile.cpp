#include "module/files/SysExFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "module/link/ModuleTexts.h"
#include "module/transfers/DumpWitness.h"
#include "platform/AtomicFile.h"
#include "platform/UserMessages.h"
#include "protocol/SysExFileWalk.h"
#include "services/Logger.h"
#include "services/ShowMessage.h"
#include "services/StringTable.h"

namespace tonarch {
namespace {

constexpr std::uint32_t kErrorBox = kMessageBoxOk | kMessageBoxIconExclamation;

bool ShowFailure(const char* action, const std::string& reason) {
    ShowMessage(nullptr, kErrorBox, true, kTextFailedTo, action, reason);
    return false;
}

void Keep(DumpList& dump, std::span<const std::uint8_t> bytes,
          const std::vector<SysExFileMessage>& messages) {
    for (const auto& message : messages) {
        dump.push_back(MakeByteBlock(bytes.subspan(message.offset, message.length)));
    }
}

}  // namespace

bool ReadSysExFile(const std::filesystem::path& path, DumpList& dump, OleProps& info) {
    TONARCH_LOG(kLogCalls, "%s(%s)", "Proteus::ReadSysExFile", path.string());
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    struct stat status {};
    if (!fd.IsOpen() || ::fstat(fd.Get(), &status) != 0) {
        return ShowFailure("open sysex dump file", std::strerror(errno));
    }
    if (!S_ISREG(status.st_mode)) {
        return ShowFailure("open sysex dump file", std::strerror(EISDIR));
    }
    if (status.st_size > static_cast<off_t>(kLargestSysExFile)) {
        return ShowFailure("upload sysex dump file", StringText(kTextFileTooLarge));
    }
    std::string error;
    const auto content = ReadWholeFile(fd.Get(), kLargestSysExFile, error);
    if (!content) {
        // Grown past the limit since it was measured counts as too large too.
        return ShowFailure("read sysex dump file", error);
    }
    const std::span<const std::uint8_t> bytes(
        reinterpret_cast<const std::uint8_t*>(content->data()), content->size());
    const SysExFileLayout layout = WalkSysExFile(bytes);
    // One question per file: a Yes covers every later damage too.
    if (!layout.damage.empty()) {
        const SysExFileDamage& first = layout.damage.front();
        if (ShowMessage(nullptr, kMessageBoxYesNo, false, static_cast<int>(first.kind)) !=
            kButtonYes) {
            Keep(dump, bytes, MessagesBefore(layout, first.offset));
            return false;
        }
    }
    const std::size_t kept = dump.size();
    Keep(dump, bytes, layout.messages);
    info = ReadOleProps(fd.Get());
    TellDumpWitness(DumpList(dump.begin() + static_cast<std::ptrdiff_t>(kept), dump.end()),
                    {DumpSighting::Way::kFromFile, 0, -1, path.string()});
    return true;
}

bool WriteSysExFile(const std::filesystem::path& path, const DumpList& dump, const OleProps& info) {
    TONARCH_LOG(kLogCalls, "%s(%s)", "Proteus::WriteSysExFile", path.string());
    std::string content;
    for (const auto& block : dump) {
        if (block) {
            content.append(reinterpret_cast<const char*>(block->Bytes().data()),
                           block->Bytes().size());
        }
    }
    std::string error;
    const auto written = ReplaceFileAtomically(path, content, error);
    if (!written) {
        return ShowFailure("open sysex dump file", error);
    }
    if (!WriteOleProps(written->Get(), info)) {
        TONARCH_LOG(6, "The file system keeps no title or comment for %s", path.string());
    }
    return true;
}

}  // namespace tonarch
