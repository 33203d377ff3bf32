// arp, tuning and bankmap: arp patterns, user tunings and the bank map between the module and
// SysEx files, as the editor saves and sends them.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/commands/Commands.h"
#include "cli/output/CliConsole.h"
#include "cli/session/CliEnvironment.h"
#include "cli/session/DumpFiles.h"
#include "module/files/SysExFile.h"
#include "platform/text/Format.h"

namespace tonarch {
namespace {

// kHighestArp and kHighestUserTuning are the inclusive upper bounds CheckNumberAndFile accepts for
// N: arp takes 0 to 8191 and tuning 0 to 11, as CheckTuning's usage text says.
constexpr std::int64_t kHighestArp = 8191;
constexpr std::int64_t kHighestUserTuning = 11;
// Offset and length that DumpText reads an arp's title from in the downloaded dump; the tuning
// pair below does the same for a user tuning.
constexpr std::size_t kArpNameAt = 14;
constexpr std::size_t kArpNameLength = 12;
constexpr std::size_t kTuningNameAt = 6;
constexpr std::size_t kTuningNameLength = 16;

// Writes a complete download, titled, and says so.
int WriteDownload(CommandContext& context, const DumpList& dump, const std::string& what,
                  const std::string& title, const std::string& file) {
    // The title goes into the file's properties with an empty second field; on a failed write
    // nothing is printed but the error.
    if (!WriteSysExFile(file, dump, {title, ""})) {
        context.console.ErrorWithDetail(Format("cannot write %s", file));
        return kCliFailed;
    }
    // Every caller checks that the dump holds exactly one message before it gets here, so front()
    // is that message and its length is the byte count printed.
    context.out << Format("%s \"%s\": %u bytes written to %s\n", what, title,
                          dump.front()->Length(), file);
    return kCliOk;
}

// Reads a dump file (refusing a damaged one), connects and hands the dump to send; destination
// names where it goes in what is printed.
int SendFile(CommandContext& context, const std::string& file, const std::string& destination,
             const std::function<bool(Proteus&, const DumpList&)>& send) {
    DumpList dump;
    OleProps info;
    // The file is read before any connection is opened, so a file that cannot be read fails
    // without touching the module; info supplies the title in the closing message.
    if (!ReadFileToSend(context, file, dump, info)) {
        return kCliFailed;
    }
    ModuleConnection connection(context);
    if (!connection.Open()) {
        return kCliFailed;
    }
    // send is the caller's upload; it gets the module and the dump as they were read.
    if (!send(connection.Module(), dump)) {
        context.console.ErrorWithDetail(Format("cannot send %s to %s", file, destination));
        return kCliFailed;
    }
    context.out << Format("%s \"%s\": sent to %s\n", file, info.title, destination);
    return kCliOk;
}

// Dereferences the parse unchecked: CheckArp and CheckTuning have already parsed this same operand
// and bounded it to 0..8191 or 0..11, so the value is present and fits in 32 bits.
std::int32_t Number(const std::string& operand) {
    return static_cast<std::int32_t>(*ParseCliNumber(operand));
}

int GetArp(CommandContext& context) {
    const CliRequest& request = context.request;
    // operands[0] is the verb, [1] is N and [2] is FILE; with no ROM given, ROM 0 is asked for.
    const std::int32_t arp = Number(request.operands[1]);
    const std::int32_t rom = request.rom.value_or(0);
    ModuleConnection connection(context);
    if (!connection.Open()) {
        return kCliFailed;
    }
    DumpList dump;
    // A download that succeeds but yields anything other than one message counts as a failure,
    // because WriteDownload and DumpText take the dump as a single message.
    if (!connection.Module().OtherDumps().DownloadArp(rom, arp, dump) || dump.size() != 1) {
        context.console.ErrorWithDetail(Format("cannot download arp %d of ROM %d", arp, rom));
        return kCliFailed;
    }
    // For arp 5 of ROM 0 this prints: arp 5 of ROM 0 "title": <length> bytes written to FILE.
    return WriteDownload(context, dump, Format("arp %d of ROM %d", arp, rom),
                         DumpText(dump, kArpNameAt, kArpNameLength), request.operands[2]);
}

int PutArp(CommandContext& context) {
    const std::int32_t arp = Number(context.request.operands[1]);
    return SendFile(context, context.request.operands[2], Format("user arp %d", arp),
                    [arp](Proteus& module, const DumpList& dump) {
                        return module.OtherDumps().UploadArp(arp, dump);
                    });
}

int GetTuning(CommandContext& context) {
    // Same shape as GetArp, but a user tuning has no ROM.
    const std::int32_t program = Number(context.request.operands[1]);
    ModuleConnection connection(context);
    if (!connection.Open()) {
        return kCliFailed;
    }
    DumpList dump;
    if (!connection.Module().OtherDumps().DownloadTuning(program, dump) || dump.size() != 1) {
        context.console.ErrorWithDetail(Format("cannot download user tuning %d", program));
        return kCliFailed;
    }
    return WriteDownload(context, dump, Format("user tuning %d", program),
                         DumpText(dump, kTuningNameAt, kTuningNameLength),
                         context.request.operands[2]);
}

int PutTuning(CommandContext& context) {
    const std::int32_t program = Number(context.request.operands[1]);
    return SendFile(context, context.request.operands[2], Format("user tuning %d", program),
                    [program](Proteus& module, const DumpList& dump) {
                        return module.OtherDumps().UploadTuning(program, dump);
                    });
}

// False, said, when the module was found at connection not to send its bank map: asking it
// again would fail without a word in the log, as the request is never sent.
bool SendsItsBankMap(CommandContext& context, Proteus& module) {
    // The capability was recorded when the connection was made, so this check sends nothing to the
    // module.
    if (module.HasCapability(Proteus::kCapabilityBankMapDumps)) {
        return true;
    }
    context.console.Error(
        "the module does not send its bank map: it did not give it when its capabilities were "
        "learnt on connecting");
    return false;
}

int GetBankMap(CommandContext& context) {
    ModuleConnection connection(context);
    // The || short-circuits: the capability is only asked about once the connection has opened.
    if (!connection.Open() || !SendsItsBankMap(context, connection.Module())) {
        return kCliFailed;
    }
    DumpList dump;
    // A dump that DecodeBankMapValues rejects is refused as well, so no file is ever written with
    // a bank map that cannot be decoded.
    if (!connection.Module().OtherDumps().DownloadBankMap(dump) || dump.size() != 1 ||
        !DecodeBankMapValues(dump.front()->Bytes())) {
        context.console.ErrorWithDetail("cannot download the bank map");
        return kCliFailed;
    }
    // operands[1], because bankmap get takes only FILE after the verb.
    return WriteDownload(context, dump, "bank map", "Bank Map", context.request.operands[1]);
}

int PutBankMap(CommandContext& context) {
    return SendFile(context, context.request.operands[1], "the bank map",
                    [](Proteus& module, const DumpList& dump) {
                        return module.OtherDumps().UploadBankMap(dump);
                    });
}

int ShowBankMap(CommandContext& context) {
    ModuleConnection connection(context);
    if (!connection.Open() || !SendsItsBankMap(context, connection.Module())) {
        return kCliFailed;
    }
    // Value-initialised, so any entry that GetBankMap leaves alone prints as 0.
    BankMapValues values{};
    if (!connection.Module().OtherDumps().GetBankMap(values)) {
        context.console.ErrorWithDetail("cannot read the bank map");
        return kCliFailed;
    }
    context.out << "Entry  First  Second\n";
    // The first half of values holds the First column and the second half holds Second: with 8
    // values, row 1 prints values[1] and values[5].
    const std::size_t half = values.size() / 2;
    for (std::size_t i = 0; i < half; ++i) {
        context.out << Format("%5u  %5d  %6d\n", i, values[i], values[half + i]);
    }
    return kCliOk;
}

// Empty string when the operands are valid, else the message. operands[0] must exist, and both
// callers check that it does; for arp get 9000 f it returns "arp get takes N 0 to 8191, not
// '9000'".
std::string CheckNumberAndFile(const std::vector<std::string>& operands, const char* command,
                               const char* what, std::int64_t highest) {
    if (operands.size() != 3) {
        return Format("%s %s needs %s and FILE", command, operands[0], what);
    }
    const auto number = ParseCliNumber(operands[1]);
    // Catches a word that does not parse as well as a number outside 0..highest.
    if (!number || *number < 0 || *number > highest) {
        return Format("%s %s takes %s 0 to %d, not '%s'", command, operands[0], what, highest,
                      operands[1]);
    }
    return {};
}

}  // namespace

// get and put are checked here and the editor verbs by CheckArpEditor; any other verb, or none,
// gets the usage text.
std::string CheckArp(const CliRequest& request) {
    const std::vector<std::string>& operands = request.operands;
    if (!operands.empty() && (operands[0] == "get" || operands[0] == "put")) {
        return CheckNumberAndFile(operands, "arp", "N", kHighestArp);
    }
    if (!operands.empty() &&
        (operands[0] == "show" || operands[0] == "export" || operands[0] == "import")) {
        return CheckArpEditor(request);
    }
    return "arp needs get N FILE, put N FILE, show N, export N FILE or import N FILE";
}

int RunArp(CommandContext& context) {
    const std::string& verb = context.request.operands[0];
    if (verb == "show" || verb == "export" || verb == "import") {
        return RunArpEditor(context);
    }
    // Relies on CheckArp having passed: any verb that is neither an editor verb nor get is put.
    return verb == "get" ? GetArp(context) : PutArp(context);
}

std::string CheckTuning(const CliRequest& request) {
    const std::vector<std::string>& operands = request.operands;
    // Same split as CheckArp, with the user-tuning bound of 11.
    if (!operands.empty() && (operands[0] == "get" || operands[0] == "put")) {
        return CheckNumberAndFile(operands, "tuning", "N", kHighestUserTuning);
    }
    if (!operands.empty() && (operands[0] == "import" || operands[0] == "show")) {
        return CheckTuningEditor(request);
    }
    return "tuning needs get N FILE, put N FILE, import N SCALE or show N|FILE (user tunings 0 "
           "to 11)";
}

int RunTuning(CommandContext& context) {
    const std::string& verb = context.request.operands[0];
    if (verb == "import" || verb == "show") {
        return RunTuningEditor(context);
    }
    // After CheckTuning, a verb that is not import, show or get can only be put.
    return verb == "get" ? GetTuning(context) : PutTuning(context);
}

std::string CheckBankMap(const CliRequest& request) {
    const std::vector<std::string>& operands = request.operands;
    // Copied so that an empty operand list compares as an empty verb and falls through to the
    // usage text.
    const std::string verb = operands.empty() ? std::string() : operands[0];
    // The count includes the verb: 2 means verb plus FILE, and show takes nothing else.
    if ((verb == "get" || verb == "put") && operands.size() == 2) {
        return {};
    }
    if (verb == "show" && operands.size() == 1) {
        return {};
    }
    return "bankmap needs get FILE, put FILE or show";
}

int RunBankMap(CommandContext& context) {
    const std::string& verb = context.request.operands[0];
    // After CheckBankMap, anything that is not get or put is show.
    return verb == "get"   ? GetBankMap(context)
           : verb == "put" ? PutBankMap(context)
                           : ShowBankMap(context);
}

}  // namespace tonarch
