// The session's scene under a session manager, against the virtual module: the client and the
// editor's scene logic together, headless. A scene that could not be opened is never written
// over by a save; a scene the module has not taken is saved as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "module/EmulatorProteusFixture.h"
#include "scenes/SceneRecall.h"
#include "session/NsmClient.h"
#include "support/ScratchFolder.h"
#include "windows/session/SessionScenes.h"

namespace tonarch {
namespace {

using ::testing::HasSubstr;

// One OSC message as the client sent it: path and arguments.
struct Sent {
    std::string path;
    OscArguments arguments;
};

// Keeps every message and reports each send as successful, so a test reads the client's replies
// from the end of sent.
class RecordingOutlet : public OscOutlet {
public:
    bool Send(const std::string& path, const OscArguments& arguments) override {
        sent.push_back({path, arguments});
        return true;
    }
    std::vector<Sent> sent;
};

// The editor's side as the session link wires it, without its window.
class ScenesHost : public SessionHost {
public:
    // Hands scene opening and saving to SessionScenes on the given module; the window calls do
    // nothing, so the client runs headless.
    explicit ScenesHost(Proteus& module) : scenes(module) {}
    Outcome OpenScene(const std::filesystem::path& path, std::string& message) override {
        return scenes.OpenScene(path, message);
    }
    bool SaveScene(const std::filesystem::path& path, std::string& message) override {
        return scenes.SaveScene(path, message);
    }
    void ShowWindow(bool) override {}
    bool WindowShown() const override { return false; }
    SessionScenes scenes;
};

// Reads the file whole in binary, so a comparison with the written text is byte for byte.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// The text argument of the last message, or empty when nothing was sent, the message had no
// arguments or its last argument is not a string; std::get_if gives null for another alternative.
std::string LastText(const RecordingOutlet& outlet) {
    if (outlet.sent.empty() || outlet.sent.back().arguments.empty()) {
        return {};
    }
    const auto* text = std::get_if<std::string>(&outlet.sent.back().arguments.back());
    return text ? *text : std::string();
}

class SessionScenesTest : public EmulatorProteusTest {
protected:
    void SetUp() override {
        EmulatorProteusTest::SetUp();
        AddModule(emulator::ArpModuleProfile());
        Connect();
        ASSERT_TRUE(proteus->IsInitialised());
    }

    // The module's scene as the file a session holds.
    std::string ModuleSceneText() {
        Scene scene;
        std::string failure;
        EXPECT_TRUE(CaptureScene(*proteus, scene, failure)) << failure;
        return WriteSceneText(scene);
    }

    // Sends the session manager's open message with the path prefix, display name and client id;
    // sceneFile is the file the tests expect for this prefix.
    void Open(NsmClient& client) {
        client.Receive("/nsm/client/open",
                       {prefix.string(), std::string("Tonarch"), std::string("nABCD")});
    }

    ScratchFolder folder;
    std::filesystem::path prefix = folder.Path() / "Tonarch.nABCD";
    std::filesystem::path sceneFile = folder.Path() / "Tonarch.nABCD.tonarch-scene";
    RecordingOutlet outlet;
};

// For each unreadable scene, opening answers /error with the reason, and a later save also answers
// /error and leaves the file byte for byte as written.
TEST_F(SessionScenesTest, ASceneThatCannotBeOpenedIsLeftAsItWasBySaves) {
    std::string newer = ModuleSceneText();
    // The search starts at the TonarchScene element so the XML declaration's version="1.0" is not
    // matched; 11 is the length of version="1", replaced by one of the same length.
    const std::size_t at = newer.find("version=\"1\"", newer.find("<TonarchScene"));
    ASSERT_NE(at, std::string::npos);
    newer.replace(at, 11, "version=\"7\"");
    struct Case {
        const char* what;
        std::string text;
        const char* why;
    };
    const Case cases[] = {
        {"a damaged scene", "<?xml version=\"1.0\"?>\n<TonarchScene version=\"1\"><Mod",
         "cannot be read"},
        {"a scene of a newer version", newer, "later version"},
        {"not a scene at all", "F0 7E 00 06 01 F7", "cannot be read"},
    };
    // A fresh host and client per case; the outlet is shared, so checks read only its last
    // message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(sceneFile, c.text);
        ScenesHost host(*proteus);
        NsmClient client(outlet, host, "tonarch", 1);
        Open(client);
        EXPECT_EQ(outlet.sent.back().path, "/error");
        EXPECT_THAT(LastText(outlet), HasSubstr(c.why));

        // Even with the session marked dirty, the save must refuse and keep the file.
        client.MarkDirty();
        client.Receive("/nsm/client/save", {});
        EXPECT_EQ(outlet.sent.back().path, "/error");
        EXPECT_THAT(LastText(outlet), HasSubstr("it is kept as it was"));
        EXPECT_EQ(ReadAll(sceneFile), c.text) << "the session's scene was written over";
    }
}

TEST_F(SessionScenesTest, ASceneTheModuleHasNotTakenIsSavedAsItWas) {
    const std::string held = ModuleSceneText();
    WriteAll(sceneFile, held);
    // Another editor whose module is not there: the scene waits for it.
    auto absent = std::make_unique<ConnectingProteus>(devices, clock);
    ScenesHost host(*absent);
    NsmClient client(outlet, host, "tonarch", 1);
    Open(client);
    EXPECT_TRUE(host.scenes.HasPending());
    EXPECT_THAT(LastText(outlet), HasSubstr("recalled when the module connects"));

    client.Receive("/nsm/client/save", {});
    EXPECT_EQ(outlet.sent.back().path, "/reply");
    EXPECT_THAT(LastText(outlet), HasSubstr("kept as it was"));
    EXPECT_EQ(ReadAll(sceneFile), held);
}

// With the module there the scene is recalled at once, and a save captures the module anew.
TEST_F(SessionScenesTest, ASceneOpenedWithTheModuleThereIsRecalledAndSavedFromTheModule) {
    WriteAll(sceneFile, ModuleSceneText());
    ScenesHost host(*proteus);
    NsmClient client(outlet, host, "tonarch", 1);
    Open(client);
    EXPECT_EQ(outlet.sent.back().path, "/reply");
    EXPECT_THAT(LastText(outlet), HasSubstr("The module holds the session's scene"));
    EXPECT_FALSE(host.scenes.HasPending());

    // Removing the file first shows that the save wrote a new one, and LoadSceneFile shows it
    // reads as a scene.
    std::filesystem::remove(sceneFile);
    client.Receive("/nsm/client/save", {});
    EXPECT_EQ(outlet.sent.back().path, "/reply");
    EXPECT_THAT(LastText(outlet), HasSubstr("Scene saved"));
    std::string problem;
    EXPECT_TRUE(LoadSceneFile(sceneFile, problem)) << problem;
}

}  // namespace
}  // namespace tonarch
