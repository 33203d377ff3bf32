// setup get, put and show: the module's current multi setup between the module, SysEx files and
// the screen, through the setup buffer as the editor keeps it.
#include <ostream>
#include <string>
#include <vector>

#include "catalogue/ParameterNumbers.h"
#include "cli/CliConsole.h"
#include "cli/Commands.h"
#include "cli/DumpFiles.h"
#include "cli/RunCli.h"
#include "platform/Format.h"

namespace tonarch {
namespace {

// The highest channel CheckSetup accepts. The setup's own ChannelCount may be lower, and ShowSetup
// checks that once the module has answered.
constexpr std::int64_t kHighestChannel = 31;
// Object kind passed to LookupObjectName so the preset on a channel is named.
constexpr int kObjectPreset = 1;

// The master settings the setup carries that a user checks first.
constexpr std::int32_t kMasterValues[] = {
    MASTER_CLOCK_TEMPO,      MASTER_FX_BYPASS,
    MASTER_TRANSPOSE,        MASTER_TUNE,
    MASTER_BEND_RANGE,       MASTER_VEL_CURVE,
    MASTER_MIDI_MODE,        MASTER_MIDI_ID,
    MULTIMODE_BASIC_CHANNEL, MULTIMODE_FX_CTRL_CHANNEL,
    MASTER_FX_A_ALGORITHM,   MASTER_FX_B_ALGORITHM,
};

// CheckSetup has already made sure operands[1] exists. The file is written only after a full
// download, so a failed download leaves any existing file as it was.
int GetSetup(CommandContext& context) {
    const std::string& file = context.request.operands[1];
    ModuleConnection connection(context);
    if (!connection.Open()) {
        return kCliFailed;
    }
    SetupBuffer& setup = connection.Module().Setup();
    // Asked again, so the file holds the setup as it is now; written only when it came whole.
    if (!setup.LoadEditBuffer()) {
        context.console.ErrorWithDetail("cannot download the module's setup");
        return kCliFailed;
    }
    if (!setup.SaveFile(file)) {
        context.console.ErrorWithDetail(Format("cannot write %s", file));
        return kCliFailed;
    }
    // The byte count is the length of the setup's dump after the save.
    context.out << Format("setup \"%s\": %u bytes written to %s\n", setup.SetupName(),
                          setup.Dump()->Length(), file);
    return kCliOk;
}

// The file is read before the connection is opened, so an unreadable, damaged or empty file fails
// without ever reaching the module.
int PutSetup(CommandContext& context) {
    const CliRequest& request = context.request;
    const std::string& file = request.operands[1];
    DumpList dump;
    OleProps info;
    if (!ReadFileToSend(context, file, dump, info)) {
        return kCliFailed;
    }
    ModuleConnection connection(context);
    if (!connection.Open()) {
        return kCliFailed;
    }
    Proteus& proteus = connection.Module();
    // The device id is noted before the load because LoadFile, when adoptDeviceId is set, may
    // change it; the change is reported below.
    const int before = proteus.DeviceId();
    // Cleared so the detail printed on failure belongs to this load alone.
    context.console.ClearDetail();
    if (!proteus.Setup().LoadFile(file, request.adoptDeviceId)) {
        context.console.ErrorWithDetail(Format("cannot send %s", file));
        return kCliFailed;
    }
    context.out << Format("%s \"%s\": sent as the current setup", file,
                          proteus.Setup().SetupName());
    if (proteus.DeviceId() != before) {
        context.out << Format("; the module now answers to device id %d", proteus.DeviceId());
    }
    context.out << "\n";
    return kCliOk;
}

int ShowSetup(CommandContext& context) {
    const CliRequest& request = context.request;
    ModuleConnection connection(context);
    if (!connection.Open()) {
        return kCliFailed;
    }
    Proteus& proteus = connection.Module();
    SetupBuffer& setup = proteus.Setup();
    if (!setup.ValidateSetupBuffer()) {
        context.console.ErrorWithDetail("the module's setup could not be read");
        return kCliFailed;
    }
    std::vector<std::int32_t> channels;
    for (std::size_t i = 1; i < request.operands.size(); ++i) {
        // CheckSetup has already parsed every operand and held it to 0 to 31, so the optional
        // holds a value here. This loop adds the check against the setup's own channel count.
        const auto channel = static_cast<std::int32_t>(*ParseCliNumber(request.operands[i]));
        if (channel >= setup.ChannelCount()) {
            context.console.Error(Format("the setup has channels 0 to %d, not %d",
                                         setup.ChannelCount() - 1, channel));
            return kCliFailed;
        }
        channels.push_back(channel);
    }
    // Naming no channels means all of them, in ascending order.
    if (channels.empty()) {
        for (std::int32_t c = 0; c < setup.ChannelCount(); ++c) {
            channels.push_back(c);
        }
    }
    context.out << Format("Setup:        \"%s\" (%d channels, %d beat triggers, %d beat parts)\n",
                          setup.SetupName(), setup.ChannelCount(), setup.TriggerCount(),
                          setup.PartCount());
    for (const std::int32_t number : kMasterValues) {
        // FindParameter supplies the catalogue record, including its name. The number is set
        // explicitly, so the lookup reads this number whatever record came back, and a value the
        // setup does not hold is skipped.
        Parameter record = proteus.FindParameter(number);
        record.number = number;
        if (setup.GetSetupParameter(0, record)) {
            context.out << Format("%s (%d) = %d\n", record.name, number, record.value);
        }
    }
    context.out << "Channel  Preset                         Volume  Pan\n";
    for (const std::int32_t channel : channels) {
        Parameter preset = proteus.FindParameter(MULTIMODE_PRESET);
        preset.number = MULTIMODE_PRESET;
        Parameter volume = proteus.FindParameter(MULTIMODE_VOLUME);
        volume.number = MULTIMODE_VOLUME;
        Parameter pan = proteus.FindParameter(MULTIMODE_PAN);
        pan.number = MULTIMODE_PAN;
        // Return values are not checked, so any field the setup does not fill keeps what
        // FindParameter gave.
        setup.GetSetupParameter(channel, preset);
        setup.GetSetupParameter(channel, volume);
        setup.GetSetupParameter(channel, pan);
        // The preset is named by its ROM id and preset number together.
        const std::string name =
            proteus.LookupObjectName(kObjectPreset, preset.romId, preset.value);
        context.out << Format("%7d  %3d %s %-20s %6d  %3d\n", channel, preset.romId,
                              Proteus::FormatObjectNumber(preset.value), name, volume.value,
                              pan.value);
    }
    return kCliOk;
}

}  // namespace

// Checks operands without touching the module. get and put need exactly one FILE, and show takes
// any number of channels, each 0 to 31. Anything else, including no verb at all, gets the usage
// text.
std::string CheckSetup(const CliRequest& request) {
    const std::vector<std::string>& operands = request.operands;
    const std::string verb = operands.empty() ? std::string() : operands[0];
    if ((verb == "get" || verb == "put") && operands.size() != 2) {
        return "setup " + verb + " needs one FILE";
    }
    if (verb == "show") {
        for (std::size_t i = 1; i < operands.size(); ++i) {
            const auto channel = ParseCliNumber(operands[i]);
            if (!channel || *channel < 0 || *channel > kHighestChannel) {
                return "setup show takes channels 0 to 31, not '" + operands[i] + "'";
            }
        }
        return {};
    }
    if (verb == "get" || verb == "put") {
        return {};
    }
    return "setup needs get FILE, put FILE or show [CHANNEL ...]";
}

// Only get, put and show get here, since CheckSetup rejects every other verb; any verb that is not
// get or put is treated as show.
int RunSetup(CommandContext& context) {
    const std::string& verb = context.request.operands[0];
    return verb == "get"   ? GetSetup(context)
           : verb == "put" ? PutSetup(context)
                           : ShowSetup(context);
}

}  // namespace tonarch
