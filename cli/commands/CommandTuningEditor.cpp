// tuning import and show: a Scala scale stored in a user tuning through the tuning editor, and a
// tuning's keys as text.
#include <cmath>
#include <ostream>
#include <string>

#include "cli/commands/Commands.h"
#include "cli/output/CliConsole.h"
#include "cli/session/CliEnvironment.h"
#include "editors/ProteusTuningHost.h"
#include "editors/TuningEditor.h"
#include "module/files/SysExFile.h"
#include "music/KeyNames.h"
#include "music/KeyboardMapping.h"
#include "music/ScalaScale.h"
#include "music/ScaleTuning.h"
#include "music/TuningDump.h"
#include "platform/text/Format.h"

namespace tonarch {

namespace {

// User tunings run from 0 to 11, twelve in all. This bound checks the operand both for import and
// for show.
constexpr std::int64_t kHighestEditableTuning = 11;
// Turns a key's fraction into cents: a fraction of half of kFractionUnits gives 50.0 cents.
constexpr double kCentsPerUnit = 100.0 / kFractionUnits;

// A user tuning's number (0 to 11) as the operand gives it; nothing for anything else.
std::optional<int> UserTuningNumber(const std::string& operand) {
    // Anything ParseCliNumber cannot read, anything negative and anything past 11 gives nothing.
    // For example, 11 gives 11 but 12 gives nothing.
    const auto number = ParseCliNumber(operand);
    if (!number || *number < 0 || *number > kHighestEditableTuning) {
        return std::nullopt;
    }
    return static_cast<int>(*number);
}

// The scale (and mapping) read before anything is opened, so that a file that cannot be used
// changes and sends nothing.
bool CheckScaleFiles(CommandContext& context, const std::string& scalePath, ScalaScale& scale) {
    std::string message;
    if (!ReadScalaFile(scalePath, scale, message)) {
        context.console.Error(Format("%s: %s", scalePath, message));
        return false;
    }
    const auto& mappingPath = context.request.keyboardMapping;
    if (mappingPath) {
        KeyboardMapping mapping;
        if (!ReadKeyboardMappingFile(*mappingPath, mapping, message)) {
            context.console.Error(Format("%s: %s", *mappingPath, message));
            return false;
        }
        std::string_view problem;
        // The scale and mapping are combined here only to learn whether they fit together; the
        // bytes are discarded. A failure is reported against the mapping file.
        if (!MappedScaleTuningBytes(scale, mapping, &problem)) {
            context.console.Error(Format("%s: %s", *mappingPath, problem));
            return false;
        }
    } else if (scale.pitches.size() > static_cast<std::size_t>(kMostScalePitchesPerOctave)) {
        context.console.Error(Format("%s: %s", scalePath, kScaleTooLarge));
        return false;
    }
    return true;
}

int ImportTuning(CommandContext& context) {
    // Dereferenced without a test because CheckTuningEditor has already refused any import whose
    // number UserTuningNumber rejects.
    const int number = *UserTuningNumber(context.request.operands[1]);
    const std::string& scalePath = context.request.operands[2];
    ScalaScale scale;
    if (!CheckScaleFiles(context, scalePath, scale)) {
        return kCliFailed;
    }
    ModuleConnection connection(context);
    if (!connection.Open()) {
        return kCliFailed;
    }
    ProteusTuningHost host(connection.Module());
    TuningEditor editor(host);
    // Each key on its own, as a keyboard mapping needs; nothing is recorded yet, so no question.
    editor.SetReplicate(false);
    // User tuning 3 is editor tuning kFirstUserTuning + 3. A failure here, reported as a failed
    // download, stops before any import.
    if (!editor.SelectTuning(TuningEditor::kFirstUserTuning + number)) {
        context.console.ErrorWithDetail(Format("cannot download user tuning %d", number));
        return kCliFailed;
    }
    std::optional<std::filesystem::path> mapping;
    if (context.request.keyboardMapping) {
        mapping = *context.request.keyboardMapping;
    }
    // The editor reads the files again from their paths. The scale read earlier serves only the
    // description and pitch count reported at the end.
    if (!editor.ImportScala(scalePath, mapping)) {
        context.console.ErrorWithDetail(
            Format("cannot import %s into user tuning %d", scalePath, number));
        return kCliFailed;
    }
    if (!editor.Apply()) {
        context.console.ErrorWithDetail(Format("cannot store user tuning %d", number));
        return kCliFailed;
    }
    // The shown name counts from 1, so user tuning 0 is reported as Tuning 1.
    context.out << Format("%s \"%s\": %u pitches stored in user tuning %d (\"Tuning %d\")\n",
                          scalePath, scale.description, scale.pitches.size(), number, number + 1);
    return kCliOk;
}

// Writes one line per key from 0 to kTuningKeyCount - 1: the key and its note name, the base key
// and its note name, and the fraction in cents to three decimal places.
void WriteKeys(CommandContext& context, const TuningSet& set) {
    context.out << "key  note  base  note      cents\n";
    for (int key = 0; key < kTuningKeyCount; ++key) {
        const Tuning& tuning = set.tunings[static_cast<std::size_t>(key)];
        context.out << Format("%3d  %-4s  %4d  %-4s  %9.3f\n", key, NoteName(key, true),
                              tuning.base, NoteName(tuning.base, true),
                              tuning.fraction * kCentsPerUnit);
    }
}

int ShowTuning(CommandContext& context) {
    const std::string& operand = context.request.operands[1];
    DumpList dump;
    std::string source;
    // An operand that reads as 0 to 11 always means a user tuning on the module. Anything else,
    // such as 12 or a path, is read as a SysEx file, so a file named 5 would be taken as user
    // tuning 5.
    if (const auto number = UserTuningNumber(operand)) {
        ModuleConnection connection(context);
        if (!connection.Open()) {
            return kCliFailed;
        }
        if (!connection.Module().OtherDumps().DownloadTuning(*number, dump)) {
            context.console.ErrorWithDetail(Format("cannot download user tuning %d", *number));
            return kCliFailed;
        }
        source = Format("user tuning %d", *number);
    } else {
        OleProps info;
        if (!ReadSysExFile(operand, dump, info)) {
            context.console.ErrorWithDetail(Format("cannot read %s", operand));
            return kCliFailed;
        }
        source = operand;
    }
    // Only the first dump of the list is read. An empty list, a null first entry and bytes that
    // ReadTuningDump refuses all end in the same no-tuning error.
    const auto set =
        dump.empty() || !dump.front() ? std::nullopt : ReadTuningDump(dump.front()->Bytes());
    if (!set) {
        context.console.Error(Format("%s holds no tuning dump", source));
        return kCliFailed;
    }
    context.out << Format("%s \"%s\"\n", source, set->name);
    WriteKeys(context, *set);
    return kCliOk;
}

}  // namespace

std::string CheckTuningEditor(const CliRequest& request) {
    const auto& operands = request.operands;
    // Any first operand other than import is checked as show, matching how RunTuningEditor splits
    // the two.
    if (operands[0] == "import") {
        if (operands.size() != 3 || !UserTuningNumber(operands[1])) {
            return "tuning import needs a user tuning (0 to 11) and a Scala file";
        }
        return {};
    }
    if (operands.size() != 2) {
        return "tuning show needs a user tuning (0 to 11) or a SysEx file";
    }
    return {};
}

int RunTuningEditor(CommandContext& context) {
    return context.request.operands[0] == "import" ? ImportTuning(context) : ShowTuning(context);
}

}  // namespace tonarch
