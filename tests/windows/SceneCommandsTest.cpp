// File > Open Scene... and Save Scene... against the virtual module, with a scripted file chooser
// and scripted message boxes: what the boxes say, and that nothing is sent before the user says
// yes; the boxes' texts for the cases the module rarely gives.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "module/EmulatorProteusFixture.h"
#include "module/setup/SetupBuffer.h"
#include "module/transfers/OtherDumps.h"
#include "support/ScratchFolder.h"
#include "windows/filedialogs/FileChooser.h"
#include "windows/scenes/SceneCommands.h"

namespace tonarch {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Answers every file dialog, save or open, with the same path and never cancels, so a scene saved
// by one command is the one the next command opens; each request is kept for checks.
class OneFileChooser : public FileChooser {
public:
    std::optional<ChosenFile> Choose(const FileRequest& request) override {
        requests.push_back(request);
        return ChosenFile{path, 1};
    }
    std::filesystem::path path;
    std::vector<FileRequest> requests;
};

// Command bytes handed to Sent(); the tests only compare counts taken before and after a command,
// never fixed totals.
constexpr std::uint8_t kSetupDump = 0x1C;
constexpr std::uint8_t kPresetDump = 0x10;

// An arp module is added and connected before each test, so the commands work on a module that has
// answered its first requests.
class SceneCommandsTest : public EmulatorProteusTest {
protected:
    void SetUp() override {
        EmulatorProteusTest::SetUp();
        AddModule(emulator::ArpModuleProfile());
        Connect();
        ASSERT_TRUE(proteus->IsInitialised());
        // Both SaveScene and OpenScene get this path from the chooser, so the scene round-trips
        // through one file in the scratch folder.
        files.path = scratch.Path() / "song.tonarch-scene";
    }

    // Another current setup: its name changed.
    void ChangeSetup() {
        // Downloads the current setup, alters one byte of its dump and uploads it again, so the
        // module's setup no longer matches a scene saved earlier.
        DumpList dump;
        ASSERT_TRUE(proteus->OtherDumps().DownloadSetup(dump));
        TPtr<_ByteBlock> other = MakeByteBlock(dump.front()->Bytes());
        other->MutableBytes()[20] = 'Z';
        ASSERT_TRUE(proteus->OtherDumps().UploadSetupConfirmed(DumpList{other}, true));
    }

    // Empty when no box was shown, so a HasSubstr check fails instead of reading from an empty
    // list.
    std::string LastBox() const {
        const auto shown = messages.Shown();
        return shown.empty() ? std::string() : shown.back().text;
    }

    ScratchFolder scratch;
    OneFileChooser files;
};

// Saving and then opening at once finds nothing to change: only an OK box is scripted and no setup
// dump may go out.
TEST_F(SceneCommandsTest, OpeningTheSceneTheModuleHoldsSendsNothingAndSaysSo) {
    SceneCommands commands(*proteus, files);
    ASSERT_TRUE(commands.SaveScene());
    EXPECT_TRUE(files.requests.front().save);
    EXPECT_EQ(files.requests.front().defaultExtension, "tonarch-scene");
    const std::size_t setups = Sent(kSetupDump);
    // Answers are queued before the call that shows the boxes.
    messages.Answer(kButtonOk);
    EXPECT_TRUE(commands.OpenScene());
    EXPECT_THAT(LastBox(), HasSubstr("nothing was sent"));
    EXPECT_EQ(Sent(kSetupDump), setups);
}

// The first open is declined, so it returns false and sends neither setups nor presets; the second
// is accepted and acknowledged, and the module's setup name returns to the saved one.
TEST_F(SceneCommandsTest, WhatDiffersIsNamedAndSentOnlyAfterYes) {
    SceneCommands commands(*proteus, files);
    ASSERT_TRUE(commands.SaveScene());
    ChangeSetup();
    const std::size_t setups = Sent(kSetupDump);
    const std::size_t presets = Sent(kPresetDump);

    messages.Answer(kButtonNo);
    EXPECT_FALSE(commands.OpenScene());
    EXPECT_THAT(LastBox(), HasSubstr("the current setup \"Default Setup\""));
    EXPECT_THAT(LastBox(), HasSubstr("the edit buffer"));
    EXPECT_EQ(Sent(kSetupDump), setups) << "No sends nothing";
    EXPECT_EQ(Sent(kPresetDump), presets);

    // Yes answers the question about what would be overwritten; OK closes the box that reports the
    // load.
    messages.Answer(kButtonYes);
    messages.Answer(kButtonOk);
    EXPECT_TRUE(commands.OpenScene());
    EXPECT_THAT(LastBox(), HasSubstr("The scene was loaded"));
    EXPECT_GT(Sent(kSetupDump), setups);
    // Reloads the edit buffer so the name read next comes from the module, not from what the
    // editor held.
    ASSERT_TRUE(proteus->Setup().LoadEditBuffer());
    EXPECT_EQ(proteus->Setup().SetupName(), "Default Setup");
    EXPECT_FALSE(messages.Unexpected());
}

TEST_F(SceneCommandsTest, AFileThatIsNotASceneIsNamedAndNothingAsked) {
    {
        // The inner scope closes the stream so the text is on disk before OpenScene reads it.
        std::ofstream out(files.path);
        out << "not a scene";
    }
    messages.Answer(kButtonOk);
    SceneCommands commands(*proteus, files);
    EXPECT_FALSE(commands.OpenScene());
    EXPECT_THAT(LastBox(), HasSubstr("song.tonarch-scene cannot be opened"));
    // One box only: the error, with no question before it.
    EXPECT_EQ(messages.Shown().size(), 1u);
}

// Text builders fed by hand-made plans. In these cases the steps marked true are named in
// SceneDifferencesText and the steps marked false only in SceneObjectsQuestion.
TEST(SceneTextsTest, TheBoxesNameWarningsAndTheObjectsTheyWouldOverwrite) {
    ScenePlan plan;
    plan.warnings = {"the module lacks ROMs the scene's module had: id 77"};
    plan.steps = {{SceneStep::Kind::kSetup, -1, "Song", true},
                  {SceneStep::Kind::kPreset, 5, "Pad", false},
                  {SceneStep::Kind::kArp, 2, "Up", false},
                  {SceneStep::Kind::kEditBuffer, -1, "Lead", true}};
    const std::string differs = SceneDifferencesText("song.tonarch-scene", plan);
    EXPECT_THAT(differs, HasSubstr("Note: the module lacks ROMs"));
    EXPECT_THAT(differs, HasSubstr("the current setup \"Song\""));
    EXPECT_THAT(differs, Not(HasSubstr("user preset 5")));
    const std::string question = SceneObjectsQuestion(plan);
    EXPECT_THAT(question, HasSubstr("user preset 5 \"Pad\""));
    EXPECT_THAT(question, HasSubstr("user arp 2 \"Up\""));

    // Only user presets differ: the first box says the rest is held.
    ScenePlan objectsOnly;
    // With no true step and no warnings the first box says the module holds the scene apart from
    // its user presets, and an empty plan asks no question.
    objectsOnly.steps = {{SceneStep::Kind::kPreset, 5, "Pad", false}};
    EXPECT_THAT(SceneDifferencesText("song.tonarch-scene", objectsOnly),
                HasSubstr("holds song.tonarch-scene but for its user presets"));
    EXPECT_TRUE(SceneObjectsQuestion(ScenePlan()).empty());

    // Nothing differs at all: no question and no claim that user presets differ.
    struct NothingCase {
        const char* what;
        std::vector<std::string> warnings;
        std::string says;
    };
    // Expected texts in full: with warnings the notes come first, and the wording changes from
    // "nothing was sent" to "Nothing else differs".
    const NothingCase nothing[] = {
        {"no warnings", {}, "The module holds the scene song.tonarch-scene: nothing was sent."},
        {"only warnings",
         {"the module lacks ROMs the scene's module had: id 77"},
         "Note: the module lacks ROMs the scene's module had: id 77.\n\nNothing else differs: "
         "the module holds the scene song.tonarch-scene, and nothing was sent."},
    };
    for (const NothingCase& c : nothing) {
        // Names the case in any failure raised inside the loop.
        SCOPED_TRACE(c.what);
        ScenePlan same;
        same.warnings = c.warnings;
        EXPECT_EQ(SceneDifferencesText("song.tonarch-scene", same), c.says);
    }

    // The report after a load that stopped part way lists the steps that were sent and the reason
    // it stopped.
    const std::string stopped = SceneLoadedText({{SceneStep::Kind::kSetup, -1, "Song", true}},
                                                "the module did not take the edit buffer \"Lead\"");
    EXPECT_THAT(stopped, HasSubstr("not loaded whole"));
    EXPECT_THAT(stopped, HasSubstr("Sent before it stopped:\n  the current setup \"Song\""));
}

}  // namespace
}  // namespace tonarch
