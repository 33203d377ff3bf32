// panic: the main panel's Sounds Off from a shell, on every channel of the module, its B side
// included.
#include <ostream>
#include <string>
#include <vector>

#include "catalogue/parameters/ModuleCapabilities.h"
#include "cli/commands/Commands.h"
#include "cli/output/CliConsole.h"
#include "cli/session/CliEnvironment.h"
#include "cli/session/RawMidiPort.h"
#include "emulator/attachments/BuiltInVirtualModule.h"
#include "midi/MidiDevices.h"
#include "module/transfers/SoundsOff.h"
#include "platform/text/Format.h"
#include "services/GlobalConfigurations.h"

namespace tonarch {

namespace {

// The output that reaches the module's B input: the built-in virtual module's own B input when
// the run talks to that module, else the configuration's B port (the editor's choice). -1 when
// there is none.
int BSideOutput(CliSession& session, int moduleOutput) {
    MidiDevices& devices = session.Devices();
    if (devices.OutputName(moduleOutput) == emulator::BuiltInVirtualModule::kDeviceName) {
        const std::vector<std::string> names = devices.OutputNames();
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] == emulator::BuiltInVirtualModule::kBSideDeviceName) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    // The options keep "no device" as 0xFFFFFFFF, which reads back as -1.
    auto configured = static_cast<int>(session.Options().GetNumber(ConfigOption::BPort));
    // Found by the name stored with it, wherever the system numbers it now.
    const std::string name = session.Options().GetText(ConfigOption::BPortName);
    if (configured >= 0 && !name.empty()) {
        configured = devices.FindOutput(name, configured);
    }
    if (configured < 0 || configured == moduleOutput || devices.OutputName(configured).empty()) {
        return -1;
    }
    return configured;
}

// Opens the B output alone and waits until it reports open.
bool OpenBSide(CommandContext& context, RawMidiPort& port, int output) {
    CliSession& session = context.session;
    if (!port.OpenPort(-1, output, session.ResponseTimeout())) {
        return false;
    }
    while (!port.HasConnected()) {
        if (session.StopRequested()) {
            return false;
        }
        const bool pumped = port.PumpMessages();
        context.console.DrainLog();
        if (!pumped || !port.IsOutputOpen()) {
            return false;
        }
    }
    return true;
}

}  // namespace

int RunPanic(CommandContext& context) {
    ModuleConnection connection(context);
    if (!connection.Open()) {
        return kCliFailed;
    }
    Proteus& proteus = connection.Module();
    CliSession& session = context.session;
    const bool bSide = proteus.HasCapability(kCapability32Channels);
    RawMidiPort bPort(session.Devices(), session.GetClock(),
                      [](const std::vector<std::uint8_t>&) {});
    int bOutput = -1;
    bool bOpen = false;
    if (bSide) {
        bOutput = BSideOutput(session, connection.Ports().output);
        bOpen = bOutput >= 0 && OpenBSide(context, bPort, bOutput);
    }
    // The A side is silenced whatever became of the B port.
    const bool sent = SendSoundsOff(proteus, bOpen ? &bPort : nullptr);
    if (!sent) {
        context.console.ErrorWithDetail("cannot send all of Sounds Off's messages");
        return kCliFailed;
    }
    if (!bSide) {
        context.out << "all notes and sounds off, and reset, on channels 1 to 16\n";
        return kCliOk;
    }
    if (bOpen) {
        context.out << Format(
            "all notes and sounds off, and reset, on channels 1A to 16B (1B to 16B on %s)\n",
            session.OutputName(bOutput));
        return kCliOk;
    }
    context.out << "all notes and sounds off, and reset, on channels 1A to 16A\n";
    if (bOutput < 0) {
        // Not a failure: the module's B input is not connected to anything known here.
        context.err << "tonarch-cli: note: no B port is configured; channels 1B to 16B are left "
                       "as they are\n";
        return kCliOk;
    }
    context.console.ErrorWithDetail(
        Format("the B port %s did not open; channels 1B to 16B are left as they are",
               session.OutputName(bOutput)));
    return kCliFailed;
}

}  // namespace tonarch
