#pragma once

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>

#include "scenes/SceneFile.h"
#include "session/NsmClient.h"

namespace tonarch {

class Proteus;

// The session's scene for the editor under a session manager, without windows: the scene the
// manager opens is recalled into the module (once it connects, when it is not there at the
// open) and the module's state saved to it. What the session holds is what the user chose: it
// is applied with the user presets and arps it keeps, asking nothing. A scene the module never
// took is saved as it was, never replaced by the module's state.
class SessionScenes {
public:
    explicit SessionScenes(Proteus& module);

    SessionHost::Outcome OpenScene(const std::filesystem::path& path, std::string& message);
    bool SaveScene(const std::filesystem::path& path, std::string& message);
    // Recalls the scene waiting for the module, when there is one and the module is ready.
    void RecallPending();
    bool HasPending() const { return pending_.has_value(); }
    // True while a recall sends: its messages are the session's own, not a change to save.
    // Read from the thread that sends MIDI.
    bool Recalling() const { return recalling_.load(); }

private:
    bool ModuleReady() const;
    // Sends what differs of scene; false, with message, when a step failed.
    bool Recall(const Scene& scene, std::string& message);

    Proteus& module_;
    // The session's scene while the module has not taken it.
    std::optional<Scene> pending_;
    std::atomic<bool> recalling_{false};
};

}  // namespace tonarch
