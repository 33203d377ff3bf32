// ins export: the instrument definition file for the Sonar sequencer, as the editor's "Save
// Sonar Instrument Definition" writes it.
#include <ostream>

#include "cli/commands/Commands.h"
#include "cli/output/CliConsole.h"
#include "cli/session/CliEnvironment.h"
#include "module/librarian/keymaps/Keymaps.h"
#include "platform/text/Format.h"

namespace tonarch {

namespace {

// operands[1] is the output file; CheckIns has already required exactly "export FILE".
int Export(CommandContext& context) {
    const CliRequest& request = context.request;
    const std::string& file = request.operands[1];
    ModuleConnection connection(context);
    if (!connection.Open()) {
        return kCliFailed;
    }
    Proteus& proteus = connection.Module();
    // The editor's dialog offers these only to modules that have them.
    if (request.keymaps && !proteus.HasCapability(kCapabilitySectionDumps)) {
        context.console.Error(
            "--keymaps needs a module that sends preset sections (capability 0x1000)");
        return kCliFailed;
    }
    if (request.beats && !proteus.HasCapability(kCapabilityArps)) {
        context.console.Error("--beats needs a module with beats (capability 0x0080)");
        return kCliFailed;
    }
    // --device overrides the device name; otherwise the module's member name is used.
    const std::string device =
        request.device ? *request.device : proteus.MemberName(proteus.Hardware().member);
    // The third argument is the negation of --all-user-presets.
    const bool written = proteus.KeymapCollection().SaveInstrumentDefinition(
        file, device, !request.allUserPresets, request.includeNoCategory, request.keymaps,
        request.beats);
    // Progress is cleared before any error or result is written.
    connection.Progress().Clear();
    if (!written) {
        context.console.ErrorWithDetail(Format("cannot write %s", file));
        return kCliFailed;
    }
    context.out << Format("%s written for \"%s\"\n", file, device);
    if (request.keymaps) {
        // The figures of the last keymap collection, printed only when keymaps were written.
        const Keymaps::Statistics& figures = proteus.KeymapCollection().LastCollection();
        context.out << Format("Keymaps: %d presets; read from the module: %d presets\n",
                              figures.keymaps, figures.presetsFromModule);
    }
    return kCliOk;
}

}  // namespace

std::string CheckIns(const CliRequest& request) {
    if (request.operands.size() != 2 || request.operands[0] != "export") {
        return "ins needs export FILE";
    }
    // Rejected before any connection is opened.
    if (request.beats && !request.keymaps) {
        return "--beats belongs with --keymaps: the beat parts are named in the keymaps";
    }
    return {};
}

int RunIns(CommandContext& context) {
    return Export(context);
}

}  // namespace tonarch
