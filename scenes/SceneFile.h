#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tonarch {

using SceneMessage = std::vector<std::uint8_t>;

// The module a scene was taken from: its model's name and member code, the ROMs it had
// installed and the device id it answered at.
struct SceneOrigin {
    std::string model;
    std::int32_t member = 0;
    std::vector<std::int32_t> roms;
    std::int32_t deviceId = 0;
    bool operator==(const SceneOrigin&) const = default;
};

// A user preset or user arp the scene's setup uses: its slot, name, sound fingerprint and dump.
struct SceneObject {
    std::int32_t slot = 0;
    std::string name;
    std::string fingerprint;
    std::vector<SceneMessage> messages;
    bool operator==(const SceneObject&) const = default;
};

// What a song needs of the module: the current multi setup, the edit buffer's preset and the
// user presets and arps the setup's channels use.
struct Scene {
    SceneOrigin origin;
    std::string setupName;
    SceneMessage setup;
    std::string editName;
    std::vector<SceneMessage> editBuffer;
    std::vector<SceneObject> presets;
    std::vector<SceneObject> arps;
    bool operator==(const Scene&) const = default;
};

inline constexpr std::string_view kSceneExtension = ".tonarch-scene";
// The largest scene file read: far above a 32-channel setup with every user preset it names.
inline constexpr std::size_t kSceneFileLimit = 16u << 20;

// The scene's XML text (see docs/SCENES.md for the format).
std::string WriteSceneText(const Scene& scene);

// Reads a scene's text: every dump is checked with the bounded parsers (a setup dump, whole
// presets, arps) and every fingerprint recomputed. Nothing, with problem set in words for the
// user, for anything else.
std::optional<Scene> ReadSceneText(std::string_view text, std::string& problem);

// The same through a file, read whole up to kSceneFileLimit and written atomically.
std::optional<Scene> LoadSceneFile(const std::filesystem::path& path, std::string& problem);
bool SaveSceneFile(const std::filesystem::path& path, const Scene& scene, std::string& problem);

}  // namespace tonarch
