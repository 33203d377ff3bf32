// remap: preset, setup and arp dumps and MIDI files rewritten for another model of the family,
// whose ROMs carry other ids. No module is asked.
#include <fcntl.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <system_error>

#include "cli/commands/Commands.h"
#include "cli/output/CliConsole.h"
#include "cli/session/CliEnvironment.h"
#include "library/remap/FileRemap.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/OleProps.h"
#include "platform/text/Format.h"

namespace tonarch {

namespace {

namespace fs = std::filesystem;

// Far larger than any dump or arrangement; a larger file is refused unread.
constexpr std::size_t kLargestRemapped = 16 * 1024 * 1024;

// Where the new file goes: over the original only with --in-place; into --out's folder under
// its own name; else beside it, "-remapped" added to its name. A file already there is
// replaced only with --overwrite.
fs::path TargetOf(const CliRequest& request, const fs::path& file) {
    if (request.inPlace) {
        return file;
    }
    if (request.outFolder) {
        return fs::path(*request.outFolder) / file.filename();
    }
    return file.parent_path() / (file.stem().string() + "-remapped" + file.extension().string());
}

// Whether two paths name one file, the second possibly not there yet.
bool SameFile(const fs::path& a, const fs::path& b) {
    std::error_code error;
    if (fs::equivalent(a, b, error)) {
        return true;
    }
    const fs::path left = fs::weakly_canonical(a, error);
    if (error) {
        return false;
    }
    const fs::path right = fs::weakly_canonical(b, error);
    return !error && left == right;
}

bool Exists(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

std::string Joined(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) {
        text += (text.empty() ? "" : ", ") + item;
    }
    return text;
}

// The file read whole with its title and comment; nothing, reported, when it cannot be.
std::optional<std::string> ReadFile(CommandContext& context, const std::string& file,
                                    OleProps& props) {
    UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    std::string problem = "cannot open it";
    std::optional<std::string> content;
    if (fd.IsOpen()) {
        content = ReadWholeFile(fd.Get(), kLargestRemapped, problem);
        props = ReadOleProps(fd.Get());
    }
    if (!content) {
        context.console.Error(Format("cannot read %s: %s", file, problem));
    }
    return content;
}

// One file remapped and written; false, reported, when it was refused or not written.
bool RemapOne(CommandContext& context, const RomMap& map, const std::string& file,
              const fs::path& target) {
    OleProps props;
    const auto content = ReadFile(context, file, props);
    if (!content) {
        return false;
    }
    const FileRemap remap = RemapFile(
        std::span(reinterpret_cast<const std::uint8_t*>(content->data()), content->size()), map);
    if (!remap.ok) {
        context.console.Error(Format("%s is not rewritten: %s", file, remap.problem));
        return false;
    }
    const bool inPlace = context.request.inPlace;
    const std::string written = inPlace ? file + " (in place)" : file + " -> " + target.string();
    if (remap.changes.empty()) {
        context.out << Format("%s: %s, no ROM id to change\n", written, Joined(remap.objects));
        if (inPlace) {
            return true;  // the file already is what it would become
        }
    }
    std::string error;
    const auto fd = ReplaceFileAtomically(
        target,
        std::string_view(reinterpret_cast<const char*>(remap.bytes.data()), remap.bytes.size()),
        error);
    if (!fd) {
        context.console.Error(Format("cannot write %s: %s", target.string(), error));
        return false;
    }
    if ((!props.title.empty() || !props.comment.empty()) && !WriteOleProps(fd->Get(), props)) {
        // The bytes are written, but the file lost what the user wrote about it.
        context.console.Error(
            Format("%s is written without its title and comment: the file "
                   "system of %s keeps none",
                   file, target.string()));
        return false;
    }
    if (remap.changes.empty()) {
        return true;
    }
    const auto count = static_cast<int>(remap.changes.size());
    context.out << Format("%s: %s, %d %s changed\n", written, Joined(remap.objects), count,
                          count == 1 ? "ROM id" : "ROM ids");
    for (const RomIdChange& change : remap.changes) {
        context.out << Format("  %s: %s -> %s\n", change.where, RomIdLabel(change.from),
                              RomIdLabel(change.to));
    }
    return true;
}

}  // namespace

std::string CheckRemap(const CliRequest& request) {
    if (request.operands.empty()) {
        return "remap needs --rom FROM=TO and at least one FILE";
    }
    if (request.inPlace && request.outFolder) {
        return "remap writes either into --out's folder or, with --in-place, over the files";
    }
    return ParseRomMap(request.romPairs).problem;
}

int RunRemap(CommandContext& context) {
    const CliRequest& request = context.request;
    const RomMap map = ParseRomMap(request.romPairs).map;
    if (request.outFolder) {
        std::error_code error;
        fs::create_directories(*request.outFolder, error);
        if (error) {
            context.console.Error(
                Format("cannot make the folder %s: %s", *request.outFolder, error.message()));
            return kCliFailed;
        }
    }
    bool allDone = true;
    std::vector<fs::path> targets;
    for (const std::string& file : request.operands) {
        const fs::path target = TargetOf(request, file);
        const auto original =
            std::find_if(request.operands.begin(), request.operands.end(),
                         [&](const std::string& other) { return SameFile(target, other); });
        const auto taken = std::find_if(targets.begin(), targets.end(),
                                        [&](const fs::path& t) { return SameFile(target, t); });
        if (!request.inPlace && original != request.operands.end()) {
            context.console.Error(
                Format("%s is not rewritten: %s would be written over %s, an "
                       "original (--in-place writes over the originals)",
                       file, target.string(), *original));
            allDone = false;
        } else if (taken != targets.end()) {
            context.console.Error(
                Format("%s is not rewritten: %s is the new file of another "
                       "file given",
                       file, target.string()));
            allDone = false;
        } else if (!request.inPlace && !request.overwrite && Exists(target)) {
            context.console.Error(Format("%s is not rewritten: %s exists (--overwrite replaces it)",
                                         file, target.string()));
            allDone = false;
        } else {
            targets.push_back(target);
            allDone = RemapOne(context, map, file, target) && allDone;
        }
    }
    return allDone ? kCliOk : kCliFailed;
}

}  // namespace tonarch
