#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scenes/SceneFile.h"

namespace tonarch {

class Proteus;

// One object a scene load sends, or would send when asked: the current setup, a user arp, a
// user preset or the edit buffer.
struct SceneStep {
    enum class Kind { kSetup, kArp, kPreset, kEditBuffer };
    Kind kind = Kind::kSetup;
    std::int32_t slot = -1;  // user arps and presets
    std::string name;
    // False for a user preset or arp that differs while overwriting them was not asked for.
    bool send = true;
};

// What loading a scene into the connected module does, decided from what the module holds now.
struct ScenePlan {
    // Said before anything is sent: another model, ROMs the module lacks, slots it does not have.
    std::vector<std::string> warnings;
    // In the order they are sent: the setup, the arps, the presets, the edit buffer last (a
    // setup or preset sent may replace the edit buffer, so it is sent whenever anything else is).
    std::vector<SceneStep> steps;

    bool SendsAnything() const;
};

// The module's current setup, edit buffer, and the user presets and arps the setup's channels
// use, read from the connected module. False, with failure in words, when a read failed.
bool CaptureScene(Proteus& module, Scene& scene, std::string& failure);

// Reads the module's current setup and edit buffer (and the scene's user presets and arps) and
// lists what differs. User presets and arps are sent only withObjects. False, with failure,
// when a read failed.
bool PlanSceneLoad(Proteus& module, const Scene& scene, bool withObjects, ScenePlan& plan,
                   std::string& failure);

// Sends the plan's steps that send, each through its verified upload (the setup keeping the
// module's device id). Stops at the first that fails, with failure naming it; sent lists the
// steps done.
bool ApplyScenePlan(Proteus& module, const Scene& scene, const ScenePlan& plan,
                    std::vector<SceneStep>& sent, std::string& failure);

// A step as the user reads it: "the current setup \"Song A\"", "user preset 12 \"Pad\"".
std::string SceneStepText(const SceneStep& step);

}  // namespace tonarch
