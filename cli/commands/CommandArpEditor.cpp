// arp show, export and import through the arp editor, and midi show: a standard MIDI file's
// tracks and notes as the import lists them.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "catalogue/parameters/ParameterNumbers.h"
#include "cli/commands/Commands.h"
#include "cli/output/CliConsole.h"
#include "cli/session/CliEnvironment.h"
#include "editors/ArpEditor.h"
#include "editors/MidiImport.h"
#include "editors/ProteusArpHost.h"
#include "module/Proteus.h"
#include "platform/text/Format.h"

namespace tonarch {

namespace {

// User arps are numbered 0 to 99.
constexpr std::int64_t kHighestUserArp = 99;

// Empty for a non-number or a number outside 0 to 99.
std::optional<int> UserArpNumber(const std::string& operand) {
    const auto number = ParseCliNumber(operand);
    if (!number || *number < 0 || *number > kHighestUserArp) {
        return std::nullopt;
    }
    return static_cast<int>(*number);
}

// "2,5,7" or "0-3,9": row numbers in the order given; nothing for anything else.
std::optional<std::vector<int>> ParseRows(const std::string& text) {
    // Splits at commas, and each part is either a number or first-last; "0-3,9" gives 0, 1, 2, 3,
    // 9, and repeats are kept. The dash is sought from position 1, so a leading '-' stays part of
    // the number and is then rejected as below zero. A range may span at most 1000 rows and end no
    // higher than 1000000.
    std::vector<int> rows;
    std::size_t at = 0;
    // Using <= lets the part after the last comma be read. After that part, at moves one past the
    // end and the loop stops.
    while (at <= text.size()) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        const std::string part = text.substr(at, comma - at);
        const std::size_t dash = part.find('-', 1);
        const auto first = ParseCliNumber(part.substr(0, dash));
        const auto last = dash == std::string::npos ? first : ParseCliNumber(part.substr(dash + 1));
        if (!first || !last || *first < 0 || *last < *first || *last - *first > 1000 ||
            *last > 1000000) {
            return std::nullopt;
        }
        for (auto row = *first; row <= *last; ++row) {
            rows.push_back(static_cast<int>(row));
        }
        at = comma + 1;
    }
    return rows;
}

void WriteNoteList(CommandContext& context, const MidiImport& import) {
    // The header and every row share one seven-column format, so the columns line up.
    const auto headers = MidiImport::ColumnHeaders();
    const char* const kRow = "%6s  %7s  %-5s  %-18s  %8s  %8s  %s\n";
    context.out << Format(kRow, headers[0], headers[1], headers[2], headers[3], headers[4],
                          headers[5], headers[6]);
    for (int row = 0; row < import.RowCount(); ++row) {
        const auto texts = import.RowTexts(row);
        context.out << Format(kRow, texts[0], texts[1], texts[2], texts[3], texts[4], texts[5],
                              texts[6]);
    }
}

// The file loaded, the track chosen and the quantum selected as the options say; false (told)
// when the file or the track cannot be used.
bool LoadTrack(CommandContext& context, const std::string& path, MidiImport& import) {
    std::string message;
    if (!import.Load(path, message)) {
        context.console.Error(OneLine(message));
        return false;
    }
    // Track 0 is used when no track option is given.
    const int track = context.request.track.value_or(0);
    if (!import.ChooseTrack(track)) {
        context.console.Error(
            Format("%s has no track %d (it has %u)", path, track, import.TrackNames().size()));
        return false;
    }
    // CheckImportOptions has already rejected a quantum that QuantumIndexOf does not know.
    if (context.request.quantum) {
        import.SelectQuantum(MidiImport::QuantumIndexOf(*context.request.quantum));
    }
    return true;
}

// The editor on user arp number, read from the module; false (told) when it cannot be read.
bool OpenArp(CommandContext& context, Proteus& proteus, ArpEditor& editor, int number) {
    // The editor loads a pattern through an edit of ARP_PATTERN_SELECT. The edit succeeding is not
    // enough: IsRead must also report that the pattern arrived.
    Parameter select = proteus.FindParameter(ARP_PATTERN_SELECT);
    select.ChangeValue(number);
    if (!editor.ParameterEdit(select) || !editor.IsRead()) {
        context.console.ErrorWithDetail(Format("cannot read user arp %d", number));
        return false;
    }
    return true;
}

void WritePattern(CommandContext& context, ArpEditor& editor, int number) {
    const ArpPattern& pattern = editor.Pattern();
    context.out << Format("user arp %d \"%s\", loop point %d\n", number, pattern.name,
                          pattern.loopPoint);
    const auto headers = ArpEditor::ColumnHeaders();
    const char* const kRow = "%4s  %-10s  %-8s  %-22s  %s\n";
    context.out << Format(kRow, headers[0], headers[1], headers[2], headers[3], headers[4]);
    // All kSteps rows are printed, whatever the loop point.
    for (int row = 0; row < ArpEditor::kSteps; ++row) {
        const auto texts = editor.RowTexts(row);
        context.out << Format(kRow, texts[0], texts[1], texts[2], texts[3], texts[4]);
    }
}

int ShowArp(CommandContext& context, int number) {
    ModuleConnection connection(context);
    if (!connection.Open()) {
        return kCliFailed;
    }
    ProteusArpHost host(connection.Module());
    ArpEditor editor(host);
    if (!OpenArp(context, connection.Module(), editor, number)) {
        return kCliFailed;
    }
    WritePattern(context, editor, number);
    return kCliOk;
}

int ExportArp(CommandContext& context, int number, const std::string& path) {
    ModuleConnection connection(context);
    if (!connection.Open()) {
        return kCliFailed;
    }
    ProteusArpHost host(connection.Module());
    ArpEditor editor(host);
    if (!OpenArp(context, connection.Module(), editor, number)) {
        return kCliFailed;
    }
    if (!editor.Export(path)) {
        context.console.ErrorWithDetail(Format("cannot export user arp %d", number));
        return kCliFailed;
    }
    // The note count comes from turning the pattern into a MIDI file again and counting the notes
    // on its first track.
    const MidiFile file = ArpPatternMidiFile(editor.Pattern());
    context.out << Format("user arp %d \"%s\" written to %s: %u notes\n", number,
                          editor.Pattern().name, path, file.tracks.front().notes.size());
    return kCliOk;
}

int ImportArp(CommandContext& context, int number, const std::string& path) {
    const CliRequest& request = context.request;
    // Everything the file decides is checked before the module is reached, so that a file that
    // cannot be used sends nothing.
    MidiImport import;
    if (!LoadTrack(context, path, import)) {
        return kCliFailed;
    }
    import.Prepare();
    if (request.centre) {
        import.SetCentreNote(*request.centre);
    }
    // CheckImportOptions has already parsed --rows, so the optional holds a value here. No --rows
    // gives an empty list, which is passed to BuildResult as it is.
    const std::vector<int> rows = request.rows ? *ParseRows(*request.rows) : std::vector<int>();
    for (const int row : rows) {
        if (row >= import.RowCount()) {
            context.console.Error(Format("--rows names row %d; the prepared track has %d rows", row,
                                         import.RowCount()));
            return kCliFailed;
        }
    }
    std::vector<ImportedStep> steps;
    std::string message;
    // A first build with a default offset range catches a file that cannot be used before any
    // connection is made. The build is repeated below with the module's range.
    if (!import.BuildResult(rows, KeyOffsetRange{}, steps, message)) {
        context.console.Error(OneLine(message));
        return kCliFailed;
    }
    // The note list is printed before connecting, so it appears even if the module cannot be
    // reached.
    WriteNoteList(context, import);
    ModuleConnection connection(context);
    if (!connection.Open()) {
        return kCliFailed;
    }
    ProteusArpHost host(connection.Module());
    ArpEditor editor(host);
    if (!OpenArp(context, connection.Module(), editor, number)) {
        return kCliFailed;
    }
    // The module says which offsets its steps take.
    if (!import.BuildResult(rows, editor.StepKeyOffsetRange(), steps, message)) {
        context.console.Error(OneLine(message));
        return kCliFailed;
    }
    if (!editor.Import(steps)) {
        context.console.ErrorWithDetail(Format("cannot import into user arp %d", number));
        return kCliFailed;
    }
    context.out << Format("%u steps imported into user arp %d (centre note %s), loop point %d\n",
                          steps.size(), number, import.CentreNote(), editor.Pattern().loopPoint);
    return kCliOk;
}

// Shared by arp export, arp import and midi show; an empty string means the options are
// acceptable.
std::string CheckImportOptions(const CliRequest& request) {
    if (request.quantum && MidiImport::QuantumIndexOf(*request.quantum) < 0) {
        return Format("--quantum takes none or a note value from 1/32 to Quarter, not '%s'",
                      *request.quantum);
    }
    if (request.rows && !ParseRows(*request.rows)) {
        return Format("--rows takes row numbers and ranges such as 2,5,7 or 0-3, not '%s'",
                      *request.rows);
    }
    return {};
}

}  // namespace

std::string CheckArpEditor(const CliRequest& request) {
    const auto& operands = request.operands;
    const std::string& verb = operands[0];
    // show takes only the arp number, while export and import also take a file, so "import 5
    // a.mid" has three operands.
    const std::size_t wanted = verb == "show" ? 2 : 3;
    if (operands.size() != wanted || !UserArpNumber(operands[1])) {
        return verb == "show" ? "arp show needs a user arp (0 to 99)"
                              : Format("arp %s needs a user arp (0 to 99) and a MIDI file", verb);
    }
    return CheckImportOptions(request);
}

int RunArpEditor(CommandContext& context) {
    const auto& operands = context.request.operands;
    const int number = *UserArpNumber(operands[1]);
    if (operands[0] == "show") {
        return ShowArp(context, number);
    }
    // Any verb other than show or export is treated as import.
    return operands[0] == "export" ? ExportArp(context, number, operands[2])
                                   : ImportArp(context, number, operands[2]);
}

// The only form accepted is "show FILE".
std::string CheckMidi(const CliRequest& request) {
    const auto& operands = request.operands;
    if (operands.size() != 2 || operands[0] != "show") {
        return "midi needs show FILE";
    }
    return CheckImportOptions(request);
}

int RunMidi(CommandContext& context) {
    const std::string& path = context.request.operands[1];
    MidiImport import;
    if (!LoadTrack(context, path, import)) {
        return kCliFailed;
    }
    const MidiFile& file = import.File();
    context.out << Format("%s: %u %s, time signature %s, %s ticks per quarter note\n", path,
                          file.tracks.size(), file.tracks.size() == 1 ? "track" : "tracks",
                          import.TimeSignatureText(), import.TicksPerBeatText());
    for (std::size_t t = 0; t < file.tracks.size(); ++t) {
        const std::size_t notes = file.tracks[t].notes.size();
        context.out << Format("%s: %u %s\n", import.TrackNames()[t], notes,
                              notes == 1 ? "note" : "notes");
    }
    // After LoadTrack, ChosenTrack and QuantumIndex are valid indexes into TrackNames and
    // QuantumNames.
    context.out << Format("%s, quantum %s:\n",
                          import.TrackNames()[static_cast<std::size_t>(import.ChosenTrack())],
                          import.QuantumNames()[static_cast<std::size_t>(import.QuantumIndex())]);
    WriteNoteList(context, import);
    return kCliOk;
}

}  // namespace tonarch
