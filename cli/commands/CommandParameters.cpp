// get and set: parameters by catalogue name or number, shown as numbers and as the editors show
// them.
#include <limits>
#include <ostream>
#include <vector>

#include "catalogue/ParameterDisplay.h"
#include "catalogue/parameters/RomIdCompanion.h"
#include "cli/commands/Commands.h"
#include "cli/output/CliConsole.h"
#include "cli/output/JsonWriter.h"
#include "cli/parsing/ParameterLookup.h"
#include "cli/session/CliEnvironment.h"
#include "platform/text/Format.h"

namespace tonarch {

namespace {

// Checks that every word names a parameter; the first that does not, as the problem.
std::string CheckParameterWords(const std::vector<std::string>& words, std::size_t first,
                                std::size_t stride) {
    // Stride 1 checks every word (get); stride 2 checks only the names of name/value pairs (set),
    // skipping the values.
    for (std::size_t i = first; i < words.size(); i += stride) {
        if (!FindModuleParameter(words[i])) {
            return "no module parameter is called '" + words[i] + "'";
        }
    }
    return {};
}

// Collects what get and set print: one line each, or one JSON array at the end.
class ParameterReport {
public:
    // In JSON mode the array opens here and closes in the destructor, so it spans every Add made
    // while the report lives; a run that adds nothing still prints [] and a newline.
    ParameterReport(std::ostream& out, bool json) : out_(out), json_(json), writer_(out) {
        if (json_) {
            writer_.BeginArray();
        }
    }
    ~ParameterReport() {
        if (json_) {
            writer_.EndArray();
            out_ << '\n';
        }
    }
    // No copies, so the closing bracket is written exactly once.
    ParameterReport(const ParameterReport&) = delete;
    ParameterReport& operator=(const ParameterReport&) = delete;

    void Add(Proteus& proteus, const Parameter& parameter) {
        // How a value is shown depends on the connected module's capabilities as well as on the
        // parameter number.
        const ParameterDisplay display = DisplayOf(parameter.number, proteus.Capabilities());
        const std::string text = DisplayText(proteus, display, parameter.value, parameter.romId);
        // RomIdCompanion returns -1 for a parameter without a ROM partner; only the others get a
        // romId field or a " ROM n" suffix.
        const bool hasRom = RomIdCompanion(parameter) != -1;
        if (json_) {
            writer_.BeginObject()
                .Field("name", parameter.name)
                .Field("number", parameter.number)
                .Field("value", parameter.value)
                .Field("text", text)
                .Field("minimum", parameter.minimum)
                .Field("maximum", parameter.maximum)
                .Field("default", parameter.defaultValue)
                .Field("readOnly", parameter.readOnly);
            if (hasRom) {
                writer_.Field("romId", parameter.romId);
            }
            writer_.EndObject();
            return;
        }
        // Plain form: name (number) = value "text" [min..max], then " ROM n" and " read-only" when
        // they apply, e.g. X (12) = 3 "3" [0..7] read-only.
        out_ << Format("%s (%d) = %d \"%s\" [%d..%d]", parameter.name, parameter.number,
                       parameter.value, text, parameter.minimum, parameter.maximum);
        if (hasRom) {
            out_ << " ROM " << parameter.romId;
        }
        if (parameter.readOnly) {
            out_ << " read-only";
        }
        out_ << '\n';
    }

private:
    std::ostream& out_;
    const bool json_;
    JsonWriter writer_;
};

// The parameter's record with its range and current value from the module; nothing, reported,
// when the module does not answer.
std::optional<Parameter> ReadParameter(CommandContext& context, Proteus& proteus,
                                       const ParameterDefinition& definition) {
    Parameter record = proteus.FindParameter(definition.number);
    // Clears any earlier detail, so the detail printed on failure comes from this request.
    context.console.ClearDetail();
    if (!proteus.ParameterRequestWithMinMax(record)) {
        context.console.ErrorWithDetail(Format("cannot read %s from the module", definition.name));
        return std::nullopt;
    }
    return record;
}

// The value a word stands for: a number, or the text the parameter shows for a value.
std::optional<std::int32_t> ValueOfWord(Proteus& proteus, const Parameter& parameter,
                                        const std::string& word) {
    // A numeric word outside the 32-bit range gives no value rather than a truncated one; a word
    // that is not a number is looked up among the parameter's display texts.
    if (const auto number = ParseCliNumber(word)) {
        if (*number < std::numeric_limits<std::int32_t>::min() ||
            *number > std::numeric_limits<std::int32_t>::max()) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(*number);
    }
    return ValueOfText(proteus, DisplayOf(parameter.number, proteus.Capabilities()), parameter,
                       word);
}

// Changes one parameter and reads it back. False, reported, when it could not be changed or
// the module kept another value.
bool SetParameter(CommandContext& context, Proteus& proteus, const ParameterDefinition& definition,
                  const std::string& word, ParameterReport& report) {
    // Read first, for the read-only flag and the module's current minimum and maximum.
    std::optional<Parameter> record = ReadParameter(context, proteus, definition);
    if (!record) {
        return false;
    }
    if (record->readOnly) {
        context.console.Error(Format("%s is read-only", definition.name));
        return false;
    }
    const std::optional<std::int32_t> value = ValueOfWord(proteus, *record, word);
    if (!value) {
        context.console.Error(Format("'%s' is not a value of %s (it takes %d to %d)", word,
                                     definition.name, record->minimum, record->maximum));
        return false;
    }
    // Checked against the range the module just reported, whether the value came from a number or
    // from a text.
    if (*value < record->minimum || *value > record->maximum) {
        context.console.Error(Format("%s takes %d to %d, not %d", definition.name, record->minimum,
                                     record->maximum, *value));
        return false;
    }
    record->ChangeValue(*value);
    // Cleared again, so a failed edit reports its own detail rather than the read's.
    context.console.ClearDetail();
    if (!proteus.ParameterEdit(*record)) {
        context.console.ErrorWithDetail(Format("cannot change %s on the module", definition.name));
        return false;
    }
    // The module's own word on what it now holds.
    const std::optional<Parameter> check = ReadParameter(context, proteus, definition);
    if (!check) {
        return false;
    }
    // Added before the comparison, so the value the module actually kept is shown even when it
    // differs from the one asked for.
    report.Add(proteus, *check);
    if (check->value != *value) {
        context.console.Error(
            Format("the module kept %s at %d, not %d", definition.name, check->value, *value));
        return false;
    }
    return true;
}

}  // namespace

std::string CheckGet(const CliRequest& request) {
    if (request.operands.empty()) {
        return "get needs at least one parameter name or number";
    }
    return CheckParameterWords(request.operands, 0, 1);
}

std::string CheckSet(const CliRequest& request) {
    // An odd count means a name without a value.
    if (request.operands.empty() || request.operands.size() % 2 != 0) {
        return "set needs pairs of a parameter name or number and a value";
    }
    return CheckParameterWords(request.operands, 0, 2);
}

int RunGet(CommandContext& context) {
    ModuleConnection connection(context);
    if (!connection.Open()) {
        return kCliFailed;
    }
    Proteus& proteus = connection.Module();
    int status = kCliOk;
    ParameterReport report(context.out, context.request.options.json);
    // Each word was checked by CheckGet, so the lookup is dereferenced; a failed read marks the
    // run failed but the remaining parameters are still read.
    for (const std::string& word : context.request.operands) {
        const std::optional<Parameter> record =
            ReadParameter(context, proteus, *FindModuleParameter(word));
        if (record) {
            report.Add(proteus, *record);
        } else {
            status = kCliFailed;
        }
    }
    return status;
}

int RunSet(CommandContext& context) {
    ModuleConnection connection(context);
    if (!connection.Open()) {
        return kCliFailed;
    }
    Proteus& proteus = connection.Module();
    int status = kCliOk;
    ParameterReport report(context.out, context.request.options.json);
    const std::vector<std::string>& operands = context.request.operands;
    // Walks name/value pairs, and i + 1 < size keeps operands[i + 1] in range; a failed pair does
    // not stop the rest.
    for (std::size_t i = 0; i + 1 < operands.size(); i += 2) {
        if (!SetParameter(context, proteus, *FindModuleParameter(operands[i]), operands[i + 1],
                          report)) {
            status = kCliFailed;
        }
    }
    return status;
}

}  // namespace tonarch
