/*
 * Reads and writes SysEx dump files for the module. A file holds either raw SysEx bytes or a
 * standard MIDI file whose SysEx events are taken out. Either way, WalkSysExFile splits the bytes
 * into messages, which are appended to the caller's dump as byte blocks, and damage is put to the
 * user as a yes/no question. Writing joins the dump's blocks, replaces the file in one step, then
 * stores the title and comment. Failures reach the user through a message box, and the functions
 * return false.
 */
#include "module/files/SysExFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "module/link/ModuleTexts.h"
#include "module/transfers/DumpWitness.h"
#include "music/MidiFileEvents.h"
#include "platform/UserMessages.h"
#include "platform/files/AtomicFile.h"
#include "protocol/SysExFileWalk.h"
#include "services/CallName.h"
#include "services/Logger.h"
#include "services/ShowMessage.h"
#include "services/StringTable.h"

namespace tonarch {
namespace {

constexpr std::uint32_t kErrorBox = kMessageBoxOk | kMessageBoxIconExclamation;

// Returns false so that a caller can show the failure and return in one statement.
bool ShowFailure(const char* action, const std::string& reason) {
    ShowMessage(nullptr, kErrorBox, true, kTextFailedTo, action, reason);
    return false;
}

// Each message becomes its own block, copied from its offset and length in bytes, and is appended
// after whatever dump already held.
void Keep(DumpList& dump, std::span<const std::uint8_t> bytes,
          const std::vector<SysExFileMessage>& messages) {
    for (const auto& message : messages) {
        dump.push_back(MakeByteBlock(bytes.subspan(message.offset, message.length)));
    }
}

}  // namespace

std::optional<std::vector<std::uint8_t>> SysExBytesOfFile(std::span<const std::uint8_t> content,
                                                          std::string& why) {
    // Anything that does not start as a MIDI file is taken as raw SysEx, bounded by
    // kLargestSysExFile.
    if (!LooksLikeMidiFile(content)) {
        if (content.size() > kLargestSysExFile) {
            why = StringText(kTextFileTooLarge);
            return std::nullopt;
        }
        return std::vector<std::uint8_t>(content.begin(), content.end());
    }
    // A MIDI file may be larger than a raw SysEx file, but the SysEx taken out of it must still
    // fit kLargestSysExFile.
    if (content.size() > kLargestSysExMidiFile) {
        why = StringText(kTextFileTooLarge);
        return std::nullopt;
    }
    MidiFileEvents events;
    if (!ReadMidiFileEvents(content, events, why)) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes = SysExBytesOfMidiFile(events);
    if (bytes.size() > kLargestSysExFile) {
        why = StringText(kTextFileTooLarge);
        return std::nullopt;
    }
    return bytes;
}

bool IsStandardMidiFile(const std::filesystem::path& path) {
    // A file that cannot be opened or has fewer than four bytes counts as no MIDI file.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    std::uint8_t start[4] = {};
    return fd.IsOpen() && ::read(fd.Get(), start, sizeof start) == sizeof start &&
           LooksLikeMidiFile(start);
}

bool ReadSysExFile(const std::filesystem::path& path, DumpList& dump, OleProps& info) {
    TONARCH_LOG_CALL(kLogCalls, "(%s)", path.string());
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    struct stat status {};
    if (!fd.IsOpen() || ::fstat(fd.Get(), &status) != 0) {
        return ShowFailure("open sysex dump file", std::strerror(errno));
    }
    // Any other kind of file, such as a folder or a device, is reported with the folder error
    // text.
    if (!S_ISREG(status.st_mode)) {
        return ShowFailure("open sysex dump file", std::strerror(EISDIR));
    }
    // Checked before reading, so a huge file is refused without being read.
    if (status.st_size > static_cast<off_t>(kLargestSysExMidiFile)) {
        return ShowFailure("upload sysex dump file", StringText(kTextFileTooLarge));
    }
    std::string error;
    const auto content = ReadWholeFile(fd.Get(), kLargestSysExMidiFile, error);
    if (!content) {
        // Grown past the limit since it was measured counts as too large too.
        return ShowFailure("read sysex dump file", error);
    }
    const auto sysEx = SysExBytesOfFile(
        std::span(reinterpret_cast<const std::uint8_t*>(content->data()), content->size()), error);
    if (!sysEx) {
        // The action names what failed: a too-large result shows as an upload failure, anything
        // else as a read failure.
        return ShowFailure(error == StringText(kTextFileTooLarge) ? "upload sysex dump file"
                                                                  : "read sysex dump file",
                           error);
    }
    const std::span<const std::uint8_t> bytes(*sysEx);
    const SysExFileLayout layout = WalkSysExFile(bytes);
    // One question per file: a Yes covers every later damage too.
    if (!layout.damage.empty()) {
        const SysExFileDamage& first = layout.damage.front();
        // The first damage's kind serves as the text id of the question.
        if (ShowMessage(nullptr, kMessageBoxYesNo, false, static_cast<int>(first.kind)) !=
            kButtonYes) {
            // On No, the messages before the first damage are still appended to dump, yet the call
            // returns false.
            Keep(dump, bytes, MessagesBefore(layout, first.offset));
            return false;
        }
    }
    // dump may already hold blocks, so only the blocks appended from this file are passed to the
    // witness.
    const std::size_t kept = dump.size();
    Keep(dump, bytes, layout.messages);
    // The title and comment are read from the same open file.
    info = ReadOleProps(fd.Get());
    TellDumpWitness(DumpList(dump.begin() + static_cast<std::ptrdiff_t>(kept), dump.end()),
                    {DumpSighting::Way::kFromFile, 0, -1, path.string()});
    return true;
}

bool WriteSysExFile(const std::filesystem::path& path, const DumpList& dump, const OleProps& info) {
    TONARCH_LOG_CALL(kLogCalls, "(%s)", path.string());
    std::string content;
    // Null blocks are skipped, and the other blocks' bytes are joined in dump order.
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
    // The properties go on the file the atomic replace returned; a file system without them only
    // causes a log entry, and the save still counts as done.
    if (!WriteOleProps(written->Get(), info)) {
        TONARCH_LOG(6, "The file system keeps no title or comment for %s", path.string());
    }
    return true;
}

}  // namespace tonarch
