// The editor under a session manager: the test plays the manager over OSC against the editor
// started offscreen with its built-in virtual module, through announce, open, save, the window
// shown and hidden, the dirty state and the end signal, and checks the scene files it writes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <lo/lo.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "library/sounds/SoundRecord.h"
#include "scenes/SceneFile.h"
#include "support/ChildProgram.h"
#include "support/ScratchFolder.h"

namespace tonarch {
namespace {

using ::testing::HasSubstr;

struct Heard {
    std::string path;
    std::vector<std::string> strings;
    std::vector<std::int32_t> numbers;
};

// The manager's port: keeps every message, and the client's address from the first.
class Manager {
public:
    Manager() {
        server_ = lo_server_new_with_proto(nullptr, LO_UDP, nullptr);
        lo_server_add_method(server_, nullptr, nullptr, &Keep, this);
    }
    ~Manager() {
        if (client_) {
            lo_address_free(client_);
        }
        lo_server_free(server_);
    }
    std::string Url() const {
        char* url = lo_server_get_url(server_);
        std::string text = url;
        std::free(url);
        return text;
    }

    // Waits for a message that matches, reading what comes; bounded by a generous time for the
    // editor to start and connect, never a fixed sleep.
    std::optional<Heard> WaitFor(const std::function<bool(const Heard&)>& match,
                                 std::chrono::seconds limit = std::chrono::seconds(60)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            for (std::size_t i = 0; i < heard_.size(); ++i) {
                if (match(heard_[i])) {
                    Heard found = heard_[i];
                    heard_.erase(heard_.begin() + static_cast<long>(i));
                    return found;
                }
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                return std::nullopt;
            }
            lo_server_recv_noblock(server_, static_cast<int>(std::min<long>(left.count(), 500)));
        }
    }
    std::optional<Heard> WaitForPath(const std::string& path) {
        return WaitFor([&](const Heard& h) { return h.path == path; });
    }
    // The reply (or error) to a request of ours.
    std::optional<Heard> WaitForAnswer(const std::string& request) {
        return WaitFor([&](const Heard& h) {
            return (h.path == "/reply" || h.path == "/error") && !h.strings.empty() &&
                   h.strings.front() == request;
        });
    }

    // Whether a message of path came and was not waited for yet.
    bool Holds(const std::string& path) const {
        return std::any_of(heard_.begin(), heard_.end(),
                           [&](const Heard& h) { return h.path == path; });
    }

    void Send(const std::string& path, const std::vector<std::string>& strings) {
        lo_message message = lo_message_new();
        for (const std::string& text : strings) {
            lo_message_add_string(message, text.c_str());
        }
        lo_send_message_from(client_, server_, path.c_str(), message);
        lo_message_free(message);
    }

private:
    static int Keep(const char* path, const char* types, lo_arg** argv, int argc,
                    lo_message message, void* user) {
        auto* self = static_cast<Manager*>(user);
        if (!self->client_) {
            char* url = lo_address_get_url(lo_message_get_source(message));
            self->client_ = lo_address_new_from_url(url);
            std::free(url);
        }
        Heard heard{path, {}, {}};
        for (int i = 0; i < argc; ++i) {
            if (types[i] == LO_STRING) {
                heard.strings.emplace_back(reinterpret_cast<const char*>(argv[i]));
            } else if (types[i] == LO_INT32) {
                std::int32_t value = 0;
                std::memcpy(&value, argv[i], sizeof value);
                heard.numbers.push_back(value);
            }
        }
        self->heard_.push_back(heard);
        return 0;
    }

    lo_server server_ = nullptr;
    lo_address client_ = nullptr;
    std::vector<Heard> heard_;
};

// The setup name a scene file holds, read back through the scene reader.
std::string SetupNameIn(const std::filesystem::path& path) {
    std::string problem;
    const auto scene = LoadSceneFile(path, problem);
    EXPECT_TRUE(scene) << problem;
    return scene ? scene->setupName : std::string();
}

std::string EditNameIn(const std::filesystem::path& path) {
    std::string problem;
    const auto scene = LoadSceneFile(path, problem);
    EXPECT_TRUE(scene) << problem;
    return scene ? scene->editName : std::string();
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>());
}

void Rename(Scene& scene, const std::string& name) {
    for (std::size_t i = 0; i < 16; ++i) {
        scene.setup[20 + i] = static_cast<std::uint8_t>(i < name.size() ? name[i] : ' ');
    }
    scene.setupName = name;
}

TEST(NsmSessionTest, TheEditorFollowsTheSessionManager) {
    ScratchFolder folder;
    std::string problem;
    auto fixture = LoadSceneFile(TONARCH_SCENE_FIXTURE, problem);
    ASSERT_TRUE(fixture) << problem;

    // The preset the editor loads into its edit buffer from its command line once connected:
    // an upload it sends. A ROM preset, read by the command-line program.
    const std::filesystem::path presetFile = folder.Path() / "loaded.syx";
    const std::vector<std::string> environment = {
        "QT_QPA_PLATFORM=offscreen",
        "TONARCH_SETTINGS=" + (folder.Path() / "settings.conf").string(),
        "TONARCH_DATA_DIR=" + (folder.Path() / "data").string(),
        "XDG_RUNTIME_DIR=" + (folder.Path() / "run").string()};
    const std::filesystem::path runtime = folder.Path() / "run";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    {
        ChildProgram cli(
            {TONARCH_CLI, "--virtual", "preset", "get", "20", "--rom", "3", presetFile.string()},
            environment);
        cli.All();
        ASSERT_EQ(cli.Wait(), 0);
    }
    const auto preset = ReadSoundFromFile(ReadBytes(presetFile));
    ASSERT_TRUE(preset);
    ASSERT_NE(preset->name, fixture->editName);

    // The scene a second session keeps.
    Scene song = *fixture;
    Rename(song, "Session Song");
    const std::filesystem::path songSession = folder.Path() / "song";
    std::filesystem::create_directories(songSession);
    ASSERT_TRUE(SaveSceneFile(songSession / "Tonarch.nSONG.tonarch-scene", song, problem));

    Manager manager;
    std::vector<std::string> editorEnvironment = environment;
    editorEnvironment.push_back("NSM_URL=" + manager.Url());
    ChildProgram editor({TONARCH_EDITOR, "Session Test", presetFile.string()}, editorEnvironment);

    const auto announce = manager.WaitForPath("/nsm/server/announce");
    ASSERT_TRUE(announce);
    EXPECT_THAT(announce->strings, ::testing::ElementsAre("Tonarch", ":switch:dirty:optional-gui:",
                                                          ::testing::EndsWith("tonarch")));
    ASSERT_EQ(announce->numbers.size(), 3u);
    EXPECT_EQ(announce->numbers[0], 1);
    EXPECT_EQ(announce->numbers[1], 2);
    manager.Send("/reply", {"/nsm/server/announce", "Welcome", "Test Manager", ":switch:"});
    EXPECT_TRUE(manager.WaitForPath("/nsm/client/gui_is_shown"));

    // What the editor sends once connected (the preset loaded from the command line is an
    // upload of the editor's) makes the session dirty.
    ASSERT_TRUE(manager.WaitForPath("/nsm/client/is_dirty"));

    // A new session: nothing to load, nothing unsaved.
    const std::filesystem::path fresh = folder.Path() / "fresh" / "Tonarch.nNEW";
    manager.Send("/nsm/client/open", {fresh.string(), "Fresh", "nNEW"});
    const auto opened = manager.WaitForAnswer("/nsm/client/open");
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->path, "/reply");
    EXPECT_TRUE(manager.WaitForPath("/nsm/client/is_clean"));

    // Save writes the module's state into the session's folder.
    const std::filesystem::path freshScene = folder.Path() / "fresh" / "Tonarch.nNEW.tonarch-scene";
    const auto save = [&] {
        manager.Send("/nsm/client/save", {});
        const auto saved = manager.WaitForAnswer("/nsm/client/save");
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->path, "/reply") << saved->strings.back();
    };
    save();
    if (EditNameIn(freshScene) != preset->name) {
        // The command line's preset went to the module after the open: its upload makes the
        // new session dirty, and the next save holds it (the editor answers the manager only
        // between two of its jobs).
        ASSERT_TRUE(manager.WaitForPath("/nsm/client/is_dirty"));
        save();
    }
    EXPECT_EQ(EditNameIn(freshScene), preset->name);

    // The window is hidden and shown as the manager asks.
    manager.Send("/nsm/client/hide_optional_gui", {});
    EXPECT_TRUE(manager.WaitForPath("/nsm/client/gui_is_hidden"));
    manager.Send("/nsm/client/show_optional_gui", {});
    EXPECT_TRUE(manager.WaitForPath("/nsm/client/gui_is_shown"));

    // Another session: its scene is recalled into the module, asking nothing.
    manager.Send("/nsm/client/open", {(songSession / "Tonarch.nSONG").string(), "Song", "nSONG"});
    const auto switched = manager.WaitForAnswer("/nsm/client/open");
    ASSERT_TRUE(switched);
    EXPECT_EQ(switched->path, "/reply");
    EXPECT_THAT(switched->strings.back(), HasSubstr("recalled"));
    manager.Send("/nsm/client/save", {});
    const auto savedSong = manager.WaitForAnswer("/nsm/client/save");
    ASSERT_TRUE(savedSong);
    EXPECT_EQ(savedSong->path, "/reply");
    EXPECT_EQ(SetupNameIn(songSession / "Tonarch.nSONG.tonarch-scene"), "Session Song");
    // The first session's file is as that save left it.
    EXPECT_EQ(EditNameIn(freshScene), preset->name);

    // A damaged scene is refused with the protocol's error, and the module left as it was.
    const std::filesystem::path damaged = folder.Path() / "damaged";
    std::filesystem::create_directories(damaged);
    {
        std::ofstream out(damaged / "Tonarch.nBAD.tonarch-scene");
        out << "<TonarchScene version=\"1\"/>";
    }
    manager.Send("/nsm/client/open", {(damaged / "Tonarch.nBAD").string(), "Bad", "nBAD"});
    const auto refused = manager.WaitForAnswer("/nsm/client/open");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->path, "/error");
    EXPECT_THAT(refused->strings.back(), HasSubstr("cannot be read"));

    // Neither the recall, the saves' reads nor the refused open made the session dirty (all
    // came before the last answer, on one ordered link).
    EXPECT_FALSE(manager.Holds("/nsm/client/is_dirty"));

    // The manager ends its clients with SIGTERM: the editor closes as from its menu.
    EXPECT_EQ(editor.Stop(), 0);
}

}  // namespace
}  // namespace tonarch
