// ports: the MIDI devices as the editor numbers them.
#include <ostream>

#include "cli/commands/Commands.h"
#include "cli/output/JsonWriter.h"
#include "cli/session/CliEnvironment.h"
#include "midi/MidiDevices.h"

namespace tonarch {

namespace {

void WriteList(std::ostream& out, const char* title, const std::vector<std::string>& names,
               int configured) {
    out << title << ":\n";
    for (std::size_t i = 0; i < names.size(); ++i) {
        // configured is an index into names; -1 or any index past the end marks no line.
        const bool chosen = static_cast<int>(i) == configured;
        out << (chosen ? "* " : "  ") << i << "  " << names[i] << '\n';
    }
}

void WriteJsonList(JsonWriter& json, const char* key, const std::vector<std::string>& names,
                   int configured) {
    json.Key(key).BeginArray();
    for (std::size_t i = 0; i < names.size(); ++i) {
        json.BeginObject()
            .Field("number", i)
            .Field("name", names[i])
            .Field("configured", static_cast<int>(i) == configured)
            .EndObject();
    }
    json.EndArray();
}

}  // namespace

std::string CheckPorts(const CliRequest& request) {
    return request.operands.empty() ? std::string() : "ports takes no arguments";
}

int RunPorts(CommandContext& context) {
    CliSession& session = context.session;
    // The configured pair and both name lists below are read only after these two starts.
    session.StartConfiguration();
    session.StartDevices();
    // input and output are indices into the input and output lists, compared position by position
    // when each line is marked.
    const auto [input, output] = session.ConfiguredDevices();
    const std::vector<std::string> inputs = session.Devices().InputNames();
    const std::vector<std::string> outputs = session.Devices().OutputNames();
    if (context.request.options.json) {
        JsonWriter json(context.out);
        json.BeginObject();
        WriteJsonList(json, "inputs", inputs, input);
        WriteJsonList(json, "outputs", outputs, output);
        json.EndObject();
        // The JSON object ends without a newline, so one is added here.
        context.out << '\n';
    } else {
        WriteList(context.out, "Inputs", inputs, input);
        WriteList(context.out, "Outputs", outputs, output);
    }
    return kCliOk;
}

}  // namespace tonarch
