// setup get, put and show: the module's current multi setup between the module, SysEx files and
// the screen, through the setup buffer as the editor keeps it.
#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/ParameterDisplay.h"
#include "catalogue/display/DisplayFormats.h"
#include "catalogue/display/ValueNameTables.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "cli/commands/Commands.h"
#include "cli/output/CliConsole.h"
#include "cli/session/CliEnvironment.h"
#include "cli/session/DumpFiles.h"
#include "module/setup/SetupBuffer.h"
#include "module/setup/SetupDumpLayout.h"
#include "platform/text/Format.h"

namespace tonarch {
namespace {

// The object kind passed to LookupObjectName for preset names.
constexpr int kObjectPreset = 1;
// Channels on one side of the display. A setup with more channels than this is shown with A and B
// sides.
constexpr std::int32_t kChannelsPerSide = 16;

// A channel as the module's display names it: "1" to "16", or on a 32-channel module "1A" to
// "16A" and "1B" to "16B" ("3" is "3A" there). The channel's number counts from 0, the B side's
// from 16; nothing for anything else.
std::optional<std::int32_t> ParseChannelName(std::string_view text) {
    // 0 for the A side or no letter, 1 for the B side.
    std::int32_t side = 0;
    if (!text.empty() && (text.back() == 'A' || text.back() == 'a')) {
        text.remove_suffix(1);
    } else if (!text.empty() && (text.back() == 'B' || text.back() == 'b')) {
        text.remove_suffix(1);
        side = 1;
    }
    // The number part must be one or two digits, so std::stoi below never sees a sign, a space or
    // a number too large to convert.
    if (text.empty() || text.size() > 2 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const int shown = std::stoi(std::string(text));
    if (shown < 1 || shown > kChannelsPerSide) {
        return std::nullopt;
    }
    // Worked: "3" and "3a" give 2, "16B" gives 16 + 16 - 1 = 31, while "0" and "17" give nothing.
    return side * kChannelsPerSide + shown - 1;
}

// The name of a channel as the module's display shows it.
std::string ChannelName(std::int32_t channel, bool twoSides) {
    // The name tables are built on the first call and reused after that.
    static const ValueNameTables kBuiltInNames;
    // twoSides picks the format that adds the side letter to the channel's name.
    return FormatValue(kBuiltInNames, twoSides ? kFormatChannelAndPort : kFormatChannel, channel);
}

// The channels a setup of channelCount channels has, named as the display names them.
std::string ChannelRangeText(std::int32_t channelCount) {
    const bool twoSides = channelCount > kChannelsPerSide;
    // A 32-channel setup names channels 0 and 31, both with their side; a 16-channel setup names 0
    // and 15 without one.
    return Format("%s to %s", ChannelName(0, twoSides), ChannelName(channelCount - 1, twoSides));
}

// The master settings the setup carries that a user checks first.
constexpr std::int32_t kMasterValues[] = {
    MASTER_CLOCK_TEMPO,      MASTER_FX_BYPASS,
    MASTER_TRANSPOSE,        MASTER_TUNE,
    MASTER_BEND_RANGE,       MASTER_VEL_CURVE,
    MASTER_MIDI_MODE,        MASTER_MIDI_ID,
    MULTIMODE_BASIC_CHANNEL, MULTIMODE_FX_CTRL_CHANNEL,
    MASTER_FX_A_ALGORITHM,   MASTER_FX_B_ALGORITHM,
};

// The setup buffer is downloaded and then saved, in that order, so a failed download never writes
// the file.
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
    // Dump() is read only after LoadEditBuffer succeeded, so the byte count is that of the setup
    // just written.
    context.out << Format("setup \"%s\": %u bytes written to %s\n", setup.SetupName(),
                          setup.Dump()->Length(), file);
    return kCliOk;
}

int PutSetup(CommandContext& context) {
    const CliRequest& request = context.request;
    const std::string& file = request.operands[1];
    DumpList dump;
    OleProps info;
    if (!ReadFileToSend(context, file, dump, info)) {
        return kCliFailed;
    }
    // What is wrong with a setup file is said in words before anything is sent; the log keeps
    // the details.
    const SetupDumpFault fault =
        dump.empty() ? SetupDumpFault::kEmpty : CheckSetupDump(SetupMessageOf(dump)->Bytes()).fault;
    if (fault != SetupDumpFault::kNone) {
        context.console.Error(Format("cannot send %s: %s", file, SetupDumpFaultText(fault)));
        return kCliFailed;
    }
    ModuleConnection connection(context);
    if (!connection.Open()) {
        return kCliFailed;
    }
    Proteus& proteus = connection.Module();
    // Kept so the output can tell whether loading the file with adoptDeviceId changed the id the
    // module answers to.
    const int before = proteus.DeviceId();
    // The detail is cleared so a failure reports only what LoadFile left.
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
    // The buffer is validated before any parameter is read from it, and a failure ends the command
    // before anything is printed.
    if (!setup.ValidateSetupBuffer()) {
        context.console.ErrorWithDetail("the module's setup could not be read");
        return kCliFailed;
    }
    // Whether channels carry a side letter follows the setup's own channel count, not the names
    // the user typed.
    const bool twoSides = setup.ChannelCount() > kChannelsPerSide;
    std::vector<std::int32_t> channels;
    for (std::size_t i = 1; i < request.operands.size(); ++i) {
        // CheckSetup has already parsed every channel operand, so only the range is checked here,
        // against the setup's count. On a 16-channel setup, "16B" (31) is refused.
        const std::int32_t channel = *ParseChannelName(request.operands[i]);
        if (channel >= setup.ChannelCount()) {
            context.console.Error(Format("the setup has channels %s, not %s",
                                         ChannelRangeText(setup.ChannelCount()),
                                         request.operands[i]));
            return kCliFailed;
        }
        channels.push_back(channel);
    }
    // With no channel named, every channel of the setup is listed.
    if (channels.empty()) {
        for (std::int32_t c = 0; c < setup.ChannelCount(); ++c) {
            channels.push_back(c);
        }
    }
    context.out << Format("Setup:        \"%s\" (%d channels, %d beat triggers, %d beat parts)\n",
                          setup.SetupName(), setup.ChannelCount(), setup.TriggerCount(),
                          setup.PartCount());
    for (const std::int32_t number : kMasterValues) {
        // The number is set on the record itself before it is read, whatever FindParameter
        // returned.
        Parameter record = proteus.FindParameter(number);
        record.number = number;
        // Master values are read from channel 0. A value that GetSetupParameter does not give is
        // skipped, so the list can be shorter than kMasterValues.
        if (setup.GetSetupParameter(0, record)) {
            // The value, and what the module's display shows for it where that says more (a
            // channel's name, a tempo with its unit).
            const std::string shown = DisplayText(
                proteus, DisplayOf(number, proteus.Capabilities()), record.value, record.romId);
            context.out << Format("%s (%d) = %d", record.name, number, record.value);
            // The display text is added only when it says more than the number: a value of 5 shown
            // as "5" adds nothing.
            if (!shown.empty() && shown != std::to_string(record.value)) {
                context.out << Format(" (%s)", shown);
            }
            context.out << "\n";
        }
    }
    context.out << "Channel  Preset                                      Volume  Pan\n";
    for (const std::int32_t channel : channels) {
        // The three results of GetSetupParameter below are not checked, so a value that was not
        // read prints as FindParameter left it.
        Parameter preset = proteus.FindParameter(MULTIMODE_PRESET);
        preset.number = MULTIMODE_PRESET;
        Parameter volume = proteus.FindParameter(MULTIMODE_VOLUME);
        volume.number = MULTIMODE_VOLUME;
        Parameter pan = proteus.FindParameter(MULTIMODE_PAN);
        pan.number = MULTIMODE_PAN;
        setup.GetSetupParameter(channel, preset);
        setup.GetSetupParameter(channel, volume);
        setup.GetSetupParameter(channel, pan);
        const std::string name =
            proteus.LookupObjectName(kObjectPreset, preset.romId, preset.value);
        // ROM id 0 is the user bank; any other id is named through RomName.
        const std::string rom = preset.romId == 0 ? "User" : proteus.RomName(preset.romId);
        context.out << Format("%7s  %-16s %s %-20s %6d  %3d\n", ChannelName(channel, twoSides), rom,
                              Proteus::FormatObjectNumber(preset.value), name, volume.value,
                              pan.value);
    }
    return kCliOk;
}

}  // namespace

std::string CheckSetup(const CliRequest& request) {
    const std::vector<std::string>& operands = request.operands;
    const std::string verb = operands.empty() ? std::string() : operands[0];
    // get and put need exactly one FILE after the verb.
    if ((verb == "get" || verb == "put") && operands.size() != 2) {
        return "setup " + verb + " needs one FILE";
    }
    // show takes any number of channel names and checks only their form here. Their range is
    // checked in ShowSetup, once the setup's channel count is known.
    if (verb == "show") {
        for (std::size_t i = 1; i < operands.size(); ++i) {
            if (!ParseChannelName(operands[i])) {
                return "setup show takes channels as the module shows them (1 to 16, or 1A to "
                       "16B), not '" +
                       operands[i] + "'";
            }
        }
        return {};
    }
    if (verb == "get" || verb == "put") {
        return {};
    }
    return "setup needs get FILE, put FILE or show [CHANNEL ...]";
}

// Any verb other than get and put runs show, which CheckSetup has made sure of.
int RunSetup(CommandContext& context) {
    const std::string& verb = context.request.operands[0];
    return verb == "get"   ? GetSetup(context)
           : verb == "put" ? PutSetup(context)
                           : ShowSetup(context);
}

}  // namespace tonarch
