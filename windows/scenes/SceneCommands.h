#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "scenes/SceneRecall.h"

namespace tonarch {

class FileChooser;
class Proteus;
struct FileRequest;

// The File menu's Save Scene... and Open Scene...: the file dialogs, the questions and the
// messages, without windows. Opening says what differs and asks before anything is sent; user
// presets and arps are overwritten only after a second question naming them.
class SceneCommands {
public:
    SceneCommands(Proteus& module, FileChooser& files, void* owner = nullptr);

    bool SaveScene();
    bool OpenScene();
    // Opens a scene chosen elsewhere as OpenScene does.
    bool OpenSceneFile(const std::filesystem::path& path);

    static FileRequest SceneFileRequest(bool save, const std::string& initialPath);

private:
    bool Show(const std::string& text, bool failure);

    Proteus& module_;
    FileChooser& files_;
    void* owner_;
};

// After a scene was sent: the editor's views read the edit buffer again, as after any upload.
void RereadEditBuffer(Proteus& module);

// The box that says what loading a scene would send: the warnings, then each object that
// differs; user presets and arps the question after it names. With nothing that differs, it
// says so and that nothing was sent, after the warnings.
std::string SceneDifferencesText(const std::string& file, const ScenePlan& plan);
// The question before user presets and arps are overwritten, naming each; empty when the plan
// overwrites none.
std::string SceneObjectsQuestion(const ScenePlan& plan);
// What a load sent, or why it stopped.
std::string SceneLoadedText(const std::vector<SceneStep>& sent, const std::string& failure);

inline constexpr const char* kSceneCaption = "Scene";

}  // namespace tonarch
