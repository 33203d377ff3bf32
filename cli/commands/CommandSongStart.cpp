// song-start: a standard MIDI file that puts the module back to its current multi setup when a
// sequencer plays it.
#include <ostream>
#include <string>

#include "cli/commands/Commands.h"
#include "cli/output/CliConsole.h"
#include "cli/session/CliEnvironment.h"
#include "module/files/SongStart.h"
#include "platform/files/AtomicFile.h"
#include "platform/text/Format.h"

namespace tonarch {
namespace {

// The most channels a module of the family has: a list is checked against it before anything
// is opened, and against the setup's own count once it came.
constexpr int kSongStartMostChannels = 32;

std::string SongChannelNumbers(const std::vector<int>& channels) {
    std::string text;
    for (const int channel : channels) {
        text += (text.empty() ? "" : ",") + std::to_string(channel + 1);
    }
    return text;
}

}  // namespace

std::string CheckSongStart(const CliRequest& request) {
    if (request.operands.size() != 1) {
        return "song-start needs one FILE";
    }
    std::string why;
    if (request.channels && !ParseChannelList(*request.channels, kSongStartMostChannels, why)) {
        return "--channels: " + why;
    }
    return {};
}

int RunSongStart(CommandContext& context) {
    const std::string& file = context.request.operands[0];
    ModuleConnection connection(context);
    if (!connection.Open()) {
        return kCliFailed;
    }
    SetupBuffer& setup = connection.Module().Setup();
    // The setup as it is now, asked again: the file restores what the module holds.
    if (!setup.LoadEditBuffer() || !setup.Dump()) {
        context.console.ErrorWithDetail("cannot download the module's setup");
        return kCliFailed;
    }
    std::string why;
    std::optional<std::vector<int>> channels;
    if (context.request.channels) {
        channels = ParseChannelList(*context.request.channels, setup.ChannelCount(), why);
        if (!channels) {
            context.console.Error("--channels: " + why);
            return kCliFailed;
        }
    }
    const auto song = MakeSongStart(setup.Dump()->Bytes(), channels, why);
    if (!song) {
        context.console.Error(Format("cannot make a song start: %s", why));
        return kCliFailed;
    }
    const std::string_view content(reinterpret_cast<const char*>(song->file.data()),
                                   song->file.size());
    if (!ReplaceFileAtomically(file, content, why)) {
        context.console.Error(Format("cannot write %s: %s", file, why));
        return kCliFailed;
    }
    std::vector<int> selected;
    for (const SongStartChannel& channel : song->channels) {
        selected.push_back(channel.channel);
    }
    context.out << Format(
        "setup \"%s\": song start written to %s, program changes %u ms after the setup on "
        "channels %s\n",
        song->setupName, file, song->delayMs,
        selected.empty() ? std::string("(none)") : SongChannelNumbers(selected));
    if (!song->unreachable.empty()) {
        context.out << Format(
            "no bank select reaches the preset of channels %s: the setup dump "
            "restores them\n",
            SongChannelNumbers(song->unreachable));
    }
    return kCliOk;
}

}  // namespace tonarch
