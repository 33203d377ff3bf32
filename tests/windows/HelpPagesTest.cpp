#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/UserMessages.h"
#include "support/ScratchFolder.h"
#include "windows/help/HelpPages.h"

namespace tonarch {
namespace {

// The folder list puts a missing folder first, then bin/help with MainView.htm only, then
// share/help with MainView.htm, Logger.htm and a directory named Folder.htm.
class HelpPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // TearDown sets the pointer back to null because messages is a fixture member and is
        // destroyed with the fixture.
        SetUserMessages(&messages);
        std::filesystem::create_directories(first);
        std::filesystem::create_directories(second);
        Write(first / "MainView.htm");
        Write(second / "MainView.htm");
        Write(second / "Logger.htm");
        std::filesystem::create_directories(second / "Folder.htm");
    }
    void TearDown() override { SetUserMessages(nullptr); }

    // The temporary stream is closed at the end of the statement, so each page exists on disk
    // before any lookup.
    static void Write(const std::filesystem::path& file) { std::ofstream(file) << "<html></html>"; }

    ScratchFolder scratch;
    std::filesystem::path first = scratch.Path() / "bin" / "help";
    std::filesystem::path second = scratch.Path() / "share" / "help";
    // A folder that does not exist is listed first to show that it is skipped rather than ending
    // the search.
    std::vector<std::filesystem::path> folders{scratch.Path() / "missing", first, second};
    ScriptedUserMessages messages;
};

// MainView.htm lies in both folders and the earlier one wins; Logger.htm lies only in the second.
TEST_F(HelpPagesTest, FindsTheFirstFolderThatHasThePage) {
    struct Case {
        const char* topic;
        std::filesystem::path page;
    };
    const Case cases[] = {
        {"MainView.htm", first / "MainView.htm"},
        {"Logger.htm", second / "Logger.htm"},
        {"index.htm", {}},
        // A folder is no page.
        {"Folder.htm", {}},
        // A topic never leaves the help folders.
        {"../help/Logger.htm", {}},
        {"/etc/passwd", {}},
        {"..", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindHelpPage(c.topic, folders), c.page) << c.topic;
    }
    // FindHelpPage never shows a message, even for the topics it could not find.
    EXPECT_TRUE(messages.Shown().empty());
}

// One OK answer is queued for the single box expected; the later lookup finds its page, so the
// count stays at 1.
TEST_F(HelpPagesTest, AMissingPageIsToldWithMessage230) {
    messages.Answer(kButtonOk);
    EXPECT_TRUE(LocateHelpPage(nullptr, "Missing.htm", folders).empty());
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, "Could not find help file");
    EXPECT_EQ(LocateHelpPage(nullptr, "Logger.htm", folders), second / "Logger.htm");
    EXPECT_EQ(messages.Shown().size(), 1u);
}

// The pages the program ships are put beside the build's programs, where the installed program
// finds them in share/tonarch.
TEST(ShippedHelpPagesTest, EveryWindowsPageIsFoundFromTheBuild) {
    for (const char* topic : {"index.htm",
                              "MainView.htm",
                              "Logger.htm",
                              "ConfigureDevice.htm",
                              "ConfigureKeyboard.htm",
                              "Selection.htm",
                              "Keyboard.htm",
                              "Librarian.htm",
                              "PresetEditor.htm",
                              "SavingPresets.htm",
                              "Library.htm",
                              "Links.htm",
                              "PresetArp.htm",
                              "Splits.htm",
                              "PresetCords.htm",
                              "LayerCords.htm",
                              "BankMap.htm",
                              "TestMidiLink.htm",
                              "SetupEditor.htm",
                              "MasterEditor.htm",
                              "MasterArp.htm",
                              "ArpEditor.htm",
                              "ImportMidi.htm",
                              "TuningEditor.htm",
                              "Options.htm",
                              "Controllers.htm",
                              "BeatEditor.htm",
                              "Mappings.htm",
                              "Names.htm"}) {
        // Called with a topic only, the lookup uses the program's default help folders.
        EXPECT_FALSE(FindHelpPage(topic).empty()) << topic;
    }
}

}  // namespace
}  // namespace tonarch
