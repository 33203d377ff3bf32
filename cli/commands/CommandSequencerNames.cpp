// sequencer-names: the module's names as a sequencer reads them (MIDNAM for Ardour and others,
// a REAPER bank file, or the instrument definition), written to a file or installed for Ardour.
#include <ostream>

#include "cli/commands/Commands.h"
#include "cli/output/CliConsole.h"
#include "cli/session/CliEnvironment.h"
#include "module/librarian/keymaps/Keymaps.h"
#include "module/librarian/sequencernames/MidnamInstall.h"
#include "module/librarian/sequencernames/SequencerNameExport.h"
#include "platform/text/Format.h"

namespace tonarch {

namespace {

// Accepts the three format words for operand 0. "ins" goes through the keymap collection; the
// other two go through SequencerNameExport.
bool IsFormat(std::string_view word) {
    return word == "midnam" || word == "reabank" || word == "ins";
}

// The negated allUserPresets flag, includeNoCategory, keymaps and a final false are passed
// straight to SaveInstrumentDefinition. The message names the device the file was written for.
int WriteInstrumentDefinition(CommandContext& context, Proteus& proteus, const std::string& device,
                              const std::string& file) {
    const CliRequest& request = context.request;
    if (!proteus.KeymapCollection().SaveInstrumentDefinition(file, device, !request.allUserPresets,
                                                             request.includeNoCategory,
                                                             request.keymaps, false)) {
        context.console.ErrorWithDetail(Format("cannot write %s", file));
        return kCliFailed;
    }
    context.out << Format("%s written for \"%s\"\n", file, device);
    return kCliOk;
}

}  // namespace

std::string CheckSequencerNames(const CliRequest& request) {
    // With --install no FILE is given, so one operand is expected instead of two: "midnam
    // --install" versus "reabank names.reabank".
    const std::size_t wanted = request.install ? 1 : 2;
    if (request.operands.size() != wanted || !IsFormat(request.operands[0])) {
        return "sequencer-names needs FORMAT FILE or FORMAT --install (FORMAT midnam, reabank or "
               "ins)";
    }
    if (request.install && request.operands[0] != "midnam") {
        return "--install writes a MIDNAM document: sequencer-names midnam --install";
    }
    return {};
}

int RunSequencerNames(CommandContext& context) {
    const CliRequest& request = context.request;
    ModuleConnection connection(context);
    // The module reference is taken before Open so the offline path below can still fill it from
    // the caches.
    Proteus& proteus = connection.Module();
    if (!connection.Open()) {
        // The names as they were last seen are better than none: a musician writes them for a
        // sequencer while the module is switched off.
        if (request.keymaps || request.operands[0] == "ins") {
            return kCliFailed;
        }
        // The session's names document is handed to the module before the caches are loaded
        // without it.
        proteus.SetNamesDocument(&context.session.Resources());
        if (!proteus.Caches().LoadWithoutModule()) {
            return kCliFailed;
        }
        // This note goes through the console rather than out, so it stays apart from the command's
        // own output.
        context.console.Error(
            "note: the module cannot be reached; the names come from the configuration's caches "
            "as they were last seen");
    } else if (request.keymaps && !proteus.HasCapability(kCapabilitySectionDumps)) {
        context.console.Error(
            "--keymaps needs a module that sends preset sections (capability 0x1000)");
        return kCliFailed;
    }
    // --device overrides the name. Otherwise the member name of the connected hardware is used.
    const std::string device =
        request.device ? *request.device : proteus.MemberName(proteus.Hardware().member);
    const std::string& format = request.operands[0];
    if (format == "ins") {
        const int status = WriteInstrumentDefinition(context, proteus, device, request.operands[1]);
        // Each path clears the progress display before it prints its result or error.
        connection.Progress().Clear();
        return status;
    }
    SequencerNameExport names(proteus.Link(), proteus, proteus.KeymapCollection());
    const SequencerNameRequest wanted{
        format == "midnam" ? SequencerNameFormat::kMidnam : SequencerNameFormat::kReabank, device,
        request.keymaps};
    std::string error;
    if (request.install) {
        std::vector<std::filesystem::path> written;
        const bool installed = names.Install(wanted, UserConfigurationHome(), written, error);
        connection.Progress().Clear();
        // The files written are listed even when the install then fails, so the user sees what was
        // left behind.
        for (const std::filesystem::path& file : written) {
            context.out << Format("%s written\n", file.string());
        }
        if (!installed) {
            context.console.Error(error);
            return kCliFailed;
        }
        context.out << "Ardour reads new name documents at its next start; choose the module as "
                       "the track's MIDI device there.\n";
        return kCliOk;
    }
    const bool written = names.Write(wanted, request.operands[1], error);
    connection.Progress().Clear();
    if (!written) {
        context.console.Error(error);
        return kCliFailed;
    }
    context.out << Format("%s written for \"%s\"\n", request.operands[1], device);
    return kCliOk;
}

}  // namespace tonarch
