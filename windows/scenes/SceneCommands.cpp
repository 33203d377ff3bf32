/*
 * Runs the scene file commands. Saving captures the module into a scene and writes it to a file.
 * Opening loads a file, compares it with the module through PlanSceneLoad, asks the user, and
 * sends with ApplyScenePlan. The first plan leaves out the user's own presets and arps; when
 * SceneObjectsQuestion names some and the user answers Yes, the scene is planned again with them
 * included. Show turns each closing message's failure flag into the command's result.
 */
#include "windows/scenes/SceneCommands.h"

#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/WaitCursor.h"
#include "module/Proteus.h"
#include "module/link/ObjectNumbers.h"
#include "platform/UserMessages.h"
#include "platform/text/Format.h"
#include "windows/filedialogs/FileChooser.h"

namespace tonarch {
namespace {

// Presets and arps are the steps a first plan may hold back with send unset, and
// SceneObjectsQuestion names only these.
bool IsObject(const SceneStep& step) {
    return step.kind == SceneStep::Kind::kPreset || step.kind == SceneStep::Kind::kArp;
}

}  // namespace

SceneCommands::SceneCommands(Proteus& module, FileChooser& files, void* owner)
    : module_(module), files_(files), owner_(owner) {}

FileRequest SceneCommands::SceneFileRequest(bool save, const std::string& initialPath) {
    FileRequest request;
    request.save = save;
    request.title = save ? "Save Scene" : "Open Scene";
    request.filters = {"Tonarch Scenes (*.tonarch-scene)", "All Files (*)"};
    request.defaultExtension = "tonarch-scene";
    request.initialPath = initialPath;
    return request;
}

// Each message is an OK box, with the exclamation icon only on failure. The result is the negation
// of failure, so callers can write return Show(...) and get false after a failure and true after a
// plain notice.
bool SceneCommands::Show(const std::string& text, bool failure) {
    GetUserMessages().Show(owner_, kSceneCaption, text,
                           kMessageBoxOk | (failure ? kMessageBoxIconExclamation : 0u));
    return !failure;
}

bool SceneCommands::SaveScene() {
    const auto chosen = files_.Choose(SceneFileRequest(true, {}));
    if (!chosen) {
        return false;
    }
    // Set only after the file dialog has closed, and held until return, across both the capture
    // and the write.
    ControlWaitCursor wait;
    Scene scene;
    std::string failure;
    if (!CaptureScene(module_, scene, failure)) {
        return Show(Format("The scene was not saved: %s.", failure), true);
    }
    if (!SaveSceneFile(chosen->path, scene, failure)) {
        return Show(Format("%s could not be written: %s.", chosen->path.string(), failure), true);
    }
    return true;
}

bool SceneCommands::OpenScene() {
    const auto chosen = files_.Choose(SceneFileRequest(false, {}));
    return chosen && OpenSceneFile(chosen->path);
}

bool SceneCommands::OpenSceneFile(const std::filesystem::path& path) {
    std::string problem;
    const auto scene = LoadSceneFile(path, problem);
    const std::string file = path.filename().string();
    if (!scene) {
        return Show(Format("%s cannot be opened: %s.", file, problem), true);
    }
    ScenePlan plan;
    {
        // The cursor's scope ends before any box is shown, so the questions never appear under the
        // busy cursor.
        ControlWaitCursor wait;
        if (!PlanSceneLoad(module_, *scene, false, plan, problem)) {
            return Show(Format("%s was not compared with the module: %s.", file, problem), true);
        }
    }
    if (plan.steps.empty()) {
        // Nothing differs: there is nothing to ask, only the notes, if any, to tell.
        return Show(SceneDifferencesText(file, plan), false);
    }
    // Answering No leaves the module untouched and returns false.
    if (GetUserMessages().Show(owner_, kSceneCaption, SceneDifferencesText(file, plan),
                               kMessageBoxYesNo) != kButtonYes) {
        return false;
    }
    const std::string objects = SceneObjectsQuestion(plan);
    if (!objects.empty() &&
        GetUserMessages().Show(owner_, kSceneCaption, objects,
                               kMessageBoxYesNo | kMessageBoxIconExclamation) == kButtonYes) {
        // Asked again with the user's own presets and arps in: the edit buffer follows them.
        ControlWaitCursor wait;
        // The same plan object is filled again. A No to this second question keeps the first plan,
        // whose object steps stay unsent.
        if (!PlanSceneLoad(module_, *scene, true, plan, problem)) {
            return Show(Format("%s was not compared with the module: %s.", file, problem), true);
        }
    }
    // When the only differences are held-back objects and the user declines them, nothing is sent
    // and no closing message is shown.
    if (!plan.SendsAnything()) {
        return true;
    }
    std::vector<SceneStep> sent;
    std::string failure;
    bool done = false;
    {
        ControlWaitCursor wait;
        done = ApplyScenePlan(module_, *scene, plan, sent, failure);
        // Runs after ApplyScenePlan whether or not it succeeded, because steps sent before a
        // failure have already changed the module.
        RereadEditBuffer(module_);
    }
    return Show(SceneLoadedText(sent, failure), !done);
}

// Works on a copy of PRESET_SELECT: previousValue takes the current selection, value becomes
// kEditBuffer, and that edit goes through the module's own ParameterEdit.
void RereadEditBuffer(Proteus& module) {
    Parameter select = module.FindParameter(PRESET_SELECT);
    select.previousValue = select.value;
    select.value = kEditBuffer;
    module.ParameterEdit(select);
}

std::string SceneDifferencesText(const std::string& file, const ScenePlan& plan) {
    std::string text;
    for (const std::string& warning : plan.warnings) {
        text += Format("Note: %s.\n", warning);
    }
    // The blank line separates the notes from the rest only when there is at least one note.
    if (!text.empty()) {
        text += "\n";
    }
    if (plan.steps.empty()) {
        text += plan.warnings.empty()
                    ? Format("The module holds the scene %s: nothing was sent.", file)
                    : Format(
                          "Nothing else differs: the module holds the scene %s, and nothing "
                          "was sent.",
                          file);
        return text;
    }
    // When SendsAnything is false, every differing step is held back, so the box lists nothing and
    // ends with a plain "Go on?". For a plan with one warning w and two steps where only the first
    // sends, the text is "Note: w.", a blank line, "The module differs from f in:", that step's
    // line, and then the send question.
    const bool sends = plan.SendsAnything();
    text += sends ? Format("The module differs from %s in:\n", file)
                  : Format("The module holds %s but for its user presets or arps.\n", file);
    for (const SceneStep& step : plan.steps) {
        if (step.send) {
            text += Format("  %s\n", SceneStepText(step));
        }
    }
    text += sends ? "\nSend these to the module? Only what differs is sent; the module keeps "
                    "its device id and its stored setups."
                  : "\nGo on?";
    return text;
}

std::string SceneObjectsQuestion(const ScenePlan& plan) {
    std::string names;
    for (const SceneStep& step : plan.steps) {
        // Only held-back presets and arps are named here; steps that already send were listed by
        // SceneDifferencesText.
        if (IsObject(step) && !step.send) {
            names += Format("  %s\n", SceneStepText(step));
        }
    }
    if (names.empty()) {
        return {};
    }
    return Format(
        "The scene's own versions of these differ from what the module holds:\n%s\nOverwrite "
        "them in the module?",
        names);
}

std::string SceneLoadedText(const std::vector<SceneStep>& sent, const std::string& failure) {
    std::string text = failure.empty() ? std::string("The scene was loaded. Sent:\n")
                                       : Format("The scene was not loaded whole: %s.\n", failure);
    // The "Sent before it stopped" heading appears only after a failure that came after at least
    // one step went out.
    if (!failure.empty() && !sent.empty()) {
        text += "Sent before it stopped:\n";
    }
    for (const SceneStep& step : sent) {
        text += Format("  %s\n", SceneStepText(step));
    }
    return text;
}

}  // namespace tonarch
