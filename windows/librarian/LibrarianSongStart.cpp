// File > Export Song Start...: the module's current setup as a standard MIDI file that puts the
// module back to it when a sequencer plays it.
#include <optional>

#include "controls/WaitCursor.h"
#include "module/Proteus.h"
#include "module/files/SongStart.h"
#include "platform/UserMessages.h"
#include "platform/files/AtomicFile.h"
#include "services/ShowMessage.h"
#include "windows/librarian/LibrarianCommands.h"

namespace tonarch {

namespace {

// Why no song start was written.
constexpr int kTextSongStartFailed = 361;

bool TellSongStartFailure(const std::string& error) {
    ShowMessage(nullptr, kMessageBoxOk | kMessageBoxIconExclamation, true, kTextSongStartFailed,
                error);
    return false;
}

}  // namespace

bool LibrarianCommands::ExportSongStart() {
    FileRequest request;
    request.save = true;
    request.title = "Export Song Start";
    request.filters = {"Midi Files (*.mid)", "All Files (*)"};
    request.defaultExtension = "mid";
    const std::optional<ChosenFile> chosen = files_.Choose(request);
    if (!chosen) {
        return false;
    }
    ControlWaitCursor wait;
    SetupBuffer& setup = Module().Setup();
    // The setup as the module holds it now, not as the editor last read it.
    if (!setup.LoadEditBuffer() || !setup.Dump()) {
        return TellSongStartFailure("the module's setup could not be read");
    }
    std::string error;
    const std::optional<SongStart> song = MakeSongStart(setup.Dump()->Bytes(), std::nullopt, error);
    if (!song) {
        return TellSongStartFailure(error);
    }
    const std::string_view content(reinterpret_cast<const char*>(song->file.data()),
                                   song->file.size());
    if (!ReplaceFileAtomically(chosen->path, content, error)) {
        return TellSongStartFailure(error);
    }
    return true;
}

}  // namespace tonarch
