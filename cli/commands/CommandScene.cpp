// scene save and load: the module's current setup, edit buffer and the user presets and arps
// the setup plays, to a scene file and back, sending only what differs.
#include <ostream>
#include <string>
#include <vector>

#include "cli/commands/Commands.h"
#include "cli/output/CliConsole.h"
#include "cli/output/JsonWriter.h"
#include "cli/session/CliEnvironment.h"
#include "platform/text/Format.h"
#include "scenes/SceneFile.h"
#include "scenes/SceneRecall.h"

namespace tonarch {
namespace {

// Gives the word written in the JSON "kind" field. kEditBuffer, and any value outside the enum,
// fall out of the switch to "edit-buffer".
std::string StepKindWord(SceneStep::Kind kind) {
    switch (kind) {
        case SceneStep::Kind::kSetup:
            return "setup";
        case SceneStep::Kind::kArp:
            return "arp";
        case SceneStep::Kind::kPreset:
            return "preset";
        case SceneStep::Kind::kEditBuffer:
            break;
    }
    return "edit-buffer";
}

// The whole scene is captured from the module before the file is written, so a failed capture
// never calls SaveSceneFile and leaves the file alone.
int SaveScene(CommandContext& context) {
    const std::string& file = context.request.operands[1];
    ModuleConnection connection(context);
    if (!connection.Open()) {
        return kCliFailed;
    }
    Scene scene;
    std::string failure;
    if (!CaptureScene(connection.Module(), scene, failure)) {
        context.console.ErrorWithDetail(Format("cannot take the scene: %s", failure));
        return kCliFailed;
    }
    if (!SaveSceneFile(file, scene, failure)) {
        context.console.Error(Format("cannot write %s: %s", file, failure));
        return kCliFailed;
    }
    context.out << Format(
        "scene written to %s: setup \"%s\", edit buffer \"%s\", %u user presets, %u user "
        "arps\n",
        file, scene.setupName, scene.editName, scene.presets.size(), scene.arps.size());
    return kCliOk;
}

// Writes one JSON object holding dryRun, the plan's warnings, each differing step (with its slot
// only when the slot is 0 or more, and whether it is to be sent), and the number of steps actually
// sent. On a dry run that number is 0, because sent stays empty.
void WriteJson(CommandContext& context, const ScenePlan& plan, const std::vector<SceneStep>& sent,
               bool dryRun) {
    JsonWriter json(context.out);
    json.BeginObject().Field("dryRun", dryRun).Key("warnings").BeginArray();
    for (const std::string& warning : plan.warnings) {
        json.String(warning);
    }
    json.EndArray().Key("differs").BeginArray();
    for (const SceneStep& step : plan.steps) {
        json.BeginObject().Field("kind", StepKindWord(step.kind));
        if (step.slot >= 0) {
            json.Field("slot", step.slot);
        }
        json.Field("name", step.name).Field("send", step.send).EndObject();
    }
    json.EndArray().Field("sent", static_cast<std::int64_t>(sent.size())).EndObject();
    context.out << "\n";
}

int LoadScene(CommandContext& context) {
    const CliRequest& request = context.request;
    const std::string& file = request.operands[1];
    std::string problem;
    // The file is read and checked whole before the module is opened.
    const auto scene = LoadSceneFile(file, problem);
    if (!scene) {
        context.console.Error(Format("cannot read %s: %s", file, problem));
        return kCliFailed;
    }
    ModuleConnection connection(context);
    if (!connection.Open()) {
        return kCliFailed;
    }
    Proteus& module = connection.Module();
    ScenePlan plan;
    std::string failure;
    // request.withPresets lets the plan mark which differing steps may be sent. Steps marked send
    // false are listed but never applied.
    if (!PlanSceneLoad(module, *scene, request.withPresets, plan, failure)) {
        context.console.ErrorWithDetail(
            Format("cannot compare %s with the module: %s", file, failure));
        return kCliFailed;
    }
    const bool json = request.options.json;
    if (!json) {
        for (const std::string& warning : plan.warnings) {
            context.out << Format("warning: %s\n", warning);
        }
        for (const SceneStep& step : plan.steps) {
            // A step reads "would send" on a dry run or when its send flag is false. A differing
            // user preset without --with-presets, for example, prints "would send ... (differs;
            // only with --with-presets)".
            context.out << Format(
                "%s %s%s\n", request.dryRun || !step.send ? "would send" : "sends",
                SceneStepText(step), step.send ? "" : " (differs; only with --with-presets)");
        }
        if (plan.steps.empty()) {
            context.out << "the module holds the scene: nothing to send\n";
        }
    }
    std::vector<SceneStep> sent;
    bool applied = true;
    if (!request.dryRun) {
        // The detail is cleared so that an error after applying shows only what ApplyScenePlan
        // left behind.
        context.console.ClearDetail();
        applied = ApplyScenePlan(module, *scene, plan, sent, failure);
    }
    if (json) {
        // The JSON is written even when applying failed, so its "sent" count shows how far the
        // load got before the error below.
        WriteJson(context, plan, sent, request.dryRun);
    }
    if (!applied) {
        context.console.ErrorWithDetail(
            Format("%s after %u of its steps: %s", file, sent.size(), failure));
        return kCliFailed;
    }
    return kCliOk;
}

}  // namespace

// Accepts exactly two operands with save or load first. The empty check keeps operands[0] from
// being read when no operand was given.
std::string CheckScene(const CliRequest& request) {
    const std::vector<std::string>& operands = request.operands;
    const std::string verb = operands.empty() ? std::string() : operands[0];
    if ((verb == "save" || verb == "load") && operands.size() == 2) {
        return {};
    }
    return "scene needs save FILE or load FILE";
}

// Anything other than "save" is run as a load, which CheckScene has made sure of.
int RunScene(CommandContext& context) {
    return context.request.operands[0] == "save" ? SaveScene(context) : LoadScene(context);
}

}  // namespace tonarch
