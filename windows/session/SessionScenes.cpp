/*
 * Opens, recalls and saves the session's scene for a session manager. OpenScene either recalls the
 * scene at once, parks it in pending_ until the module is ready, or reports that it could not be
 * read. RecallPending retries the parked scene. SaveScene writes pending_ when there is one and
 * otherwise captures the module. Recall plans with the user's presets and arps included and raises
 * recalling_ while it sends.
 */
#include "windows/session/SessionScenes.h"

#include <utility>
#include <vector>

#include "module/Proteus.h"
#include "platform/text/Format.h"
#include "scenes/SceneRecall.h"
#include "services/Logger.h"
#include "windows/scenes/SceneCommands.h"

namespace tonarch {

SessionScenes::SessionScenes(Proteus& module) : module_(module) {}

bool SessionScenes::ModuleReady() const {
    return module_.IsModuleConnected() && module_.IsInitialised();
}

bool SessionScenes::Recall(const Scene& scene, std::string& message) {
    recalling_ = true;
    ScenePlan plan;
    std::vector<SceneStep> sent;
    // ApplyScenePlan runs only after a successful plan, and whichever call fails leaves its reason
    // in message.
    const bool done = PlanSceneLoad(module_, scene, true, plan, message) &&
                      ApplyScenePlan(module_, scene, plan, sent, message);
    // The edit buffer is reread even after a failure, as long as any step went out.
    if (!sent.empty()) {
        RereadEditBuffer(module_);
    }
    recalling_ = false;
    for (const std::string& warning : plan.warnings) {
        TONARCH_LOG(kLogWarning, "Session scene: %s", warning);
    }
    if (done) {
        message = sent.empty()
                      ? "The module holds the session's scene"
                      : Format("The session's scene was recalled (%u objects sent)", sent.size());
    }
    TONARCH_LOG(done ? kLogInfo : kLogWarning, "Session scene: %s", message);
    return done;
}

SessionHost::Outcome SessionScenes::OpenScene(const std::filesystem::path& path,
                                              std::string& message) {
    // Cleared first so that a scene from a session opened earlier is never recalled or saved into
    // this one.
    pending_.reset();
    std::error_code error;
    // With the error_code overload, a path that cannot be checked also counts as absent, so it
    // opens as a new session.
    if (!std::filesystem::exists(path, error)) {
        message = "A new session: the module's state is kept at the first save";
        return SessionHost::Outcome::kDone;
    }
    std::string problem;
    auto scene = LoadSceneFile(path, problem);
    if (!scene) {
        message = Format("The session's scene cannot be read: %s", problem);
        return SessionHost::Outcome::kFailed;
    }
    if (!ModuleReady()) {
        pending_ = std::move(scene);
        message = "The session's scene is recalled when the module connects";
        return SessionHost::Outcome::kWaiting;
    }
    if (!Recall(*scene, message)) {
        // Kept for a later connection, and for a save that comes before it.
        pending_ = std::move(scene);
        return SessionHost::Outcome::kFailed;
    }
    return SessionHost::Outcome::kDone;
}

void SessionScenes::RecallPending() {
    if (!pending_ || !ModuleReady()) {
        return;
    }
    std::string message;
    // pending_ is dropped only after a successful recall, so a failed recall is tried again at the
    // next call.
    if (Recall(*pending_, message)) {
        pending_.reset();
    }
}

bool SessionScenes::SaveScene(const std::filesystem::path& path, std::string& message) {
    if (pending_) {
        // The module never took the session's scene: what the session held is kept.
        if (!SaveSceneFile(path, *pending_, message)) {
            return false;
        }
        message = "The module has not taken the session's scene: it is kept as it was";
        return true;
    }
    if (!ModuleReady()) {
        message = "The module is not connected: there is no state to save";
        return false;
    }
    Scene scene;
    std::string failure;
    // failure holds the reason from whichever of the two calls failed; the file is not written
    // after a failed capture.
    if (!CaptureScene(module_, scene, failure) || !SaveSceneFile(path, scene, failure)) {
        message = Format("The scene was not saved: %s", failure);
        return false;
    }
    message =
        Format("Scene saved: setup \"%s\", edit buffer \"%s\"", scene.setupName, scene.editName);
    return true;
}

}  // namespace tonarch
