// preset save-edit and preset doc: the edit buffer stored into a user preset, and the edit
// buffer to and from a preset document, as the editor saves and loads them.
#include <ostream>
#include <string>

#include "catalogue/SimmData.h"
#include "cli/commands/Commands.h"
#include "cli/output/CliConsole.h"
#include "cli/session/CliEnvironment.h"
#include "platform/text/Format.h"

namespace tonarch {

namespace {

// Sends each value of a loaded document that differs from the module's, as an edit by hand
// would.
class EditingListener : public PresetLoadListener {
public:
    // The listener holds a reference to the module, so it must not outlive the connection that
    // owns it; here it lives only inside LoadDocument.
    explicit EditingListener(Proteus& proteus) : proteus_(proteus) {}

    // LoadPresetDocument calls this for each loaded value that differs from the module's. Each
    // call adds to exactly one of the two counts, so Sent() plus Failed() is the number of
    // differing values seen.
    void OnLoadedValueDiffers(Parameter& parameter) override {
        if (proteus_.ParameterEdit(parameter)) {
            ++sent_;
        } else {
            ++failed_;
        }
    }
    int Sent() const { return sent_; }
    int Failed() const { return failed_; }

private:
    Proteus& proteus_;
    int sent_ = 0;
    int failed_ = 0;
};

// CheckPresetSaving runs first and proves that ParsePresetWord holds a value of 0 or more, which
// is why the optional is dereferenced here without a check.
int SaveEdit(CommandContext& context) {
    const CliRequest& request = context.request;
    const std::int32_t destination = *ParsePresetWord(request.operands[1]);
    // The name is formatted before the module is opened, so the error and the success message name
    // the destination the same way.
    const std::string where = Proteus::FormatObjectNumber(destination);
    ModuleConnection connection(context);
    if (!connection.Open()) {
        return kCliFailed;
    }
    Proteus& proteus = connection.Module();
    // request.fromValues chooses AltSaveEditBuffer over SaveEditBuffer. Either call returning
    // false ends the command before anything is written to out.
    const bool saved = request.fromValues ? proteus.PresetSaving().AltSaveEditBuffer(destination)
                                          : proteus.PresetSaving().SaveEditBuffer(destination);
    if (!saved) {
        context.console.ErrorWithDetail(
            Format("cannot save the edit buffer to user preset %s", where));
        return kCliFailed;
    }
    context.out << Format("edit buffer saved to user preset %s \"%s\"\n", where,
                          proteus.LookupObjectName(kObjectPreset, 0, destination));
    return kCliOk;
}

int SaveDocument(CommandContext& context) {
    const CliRequest& request = context.request;
    const std::string& file = request.operands[2];
    ModuleConnection connection(context);
    if (!connection.Open()) {
        return kCliFailed;
    }
    // A missing title or description is stored as an empty string rather than refused.
    const OleProps properties{request.title.value_or(""), request.description.value_or("")};
    if (!connection.Module().PresetDocuments().SavePresetDocument(file, properties)) {
        context.console.ErrorWithDetail(Format("cannot save the edit buffer to %s", file));
        return kCliFailed;
    }
    context.out << Format("edit buffer written to %s\n", file);
    return kCliOk;
}

int LoadDocument(CommandContext& context) {
    const std::string& file = context.request.operands[2];
    ModuleConnection connection(context);
    if (!connection.Open()) {
        return kCliFailed;
    }
    // The listener is created after Open succeeds and before the load, so each differing value
    // goes to the module as soon as it is read.
    EditingListener listener(connection.Module());
    OleProps properties;
    const bool loaded =
        connection.Module().PresetDocuments().LoadPresetDocument(&listener, file, properties);
    // A partial load counts as a failure: one value the module refused fails the command, yet the
    // values already sent stay sent, and the message gives both counts.
    if (!loaded || listener.Failed() > 0) {
        context.console.ErrorWithDetail(
            Format("cannot load %s into the edit buffer (%d values sent, %d not sent)", file,
                   listener.Sent(), listener.Failed()));
        return kCliFailed;
    }
    context.out << Format("%s: %d values sent\nDescription: %s\n", file, listener.Sent(),
                          properties.comment);
    return kCliOk;
}

}  // namespace

// Operand 0 decides which command this is. "save-edit" needs exactly DEST. Anything else is taken
// as preset doc and needs save or load plus FILE: ["doc", "load", "a.syx"] passes, while ["doc",
// "open", "a.syx"] is refused.
std::string CheckPresetSaving(const CliRequest& request) {
    const std::vector<std::string>& operands = request.operands;
    if (operands[0] == "save-edit") {
        if (operands.size() != 2) {
            return "preset save-edit needs DEST";
        }
        const auto destination = ParsePresetWord(operands[1]);
        // Negative numbers are refused here, so SaveEdit can use the parsed value without checking
        // it again.
        if (!destination || *destination < 0) {
            return "preset save-edit needs a user preset number or bank:place, not '" +
                   operands[1] + "'";
        }
        return {};
    }
    if (operands.size() != 3 || (operands[1] != "save" && operands[1] != "load")) {
        return "preset doc needs save FILE or load FILE";
    }
    return {};
}

// This relies on CheckPresetSaving having passed: any request that is not save-edit and whose
// second operand is not "save" is run as a load.
int RunPresetSaving(CommandContext& context) {
    const std::vector<std::string>& operands = context.request.operands;
    if (operands[0] == "save-edit") {
        return SaveEdit(context);
    }
    return operands[1] == "save" ? SaveDocument(context) : LoadDocument(context);
}

}  // namespace tonarch
