// The editor's command line: a file to load is told from a configuration's name by being there.
#include <gtest/gtest.h>

#include <fstream>

#include "application/EditorArguments.h"
#include "support/ScratchFolder.h"

namespace tonarch {
namespace {

// Only an existing file (not a folder) given as the last argument becomes the file to load. All
// other arguments are joined with single spaces into the configuration name. For example,
// {"Studio", song} gives "Studio" plus the file, but {song, "Studio"} gives the name "<song>
// Studio" and no file, because the file is not last.
TEST(EditorArgumentsTest, AnExistingFileAtTheEndIsLoadedAndTheRestNamesTheConfiguration) {
    ScratchFolder scratch;
    const std::string song = (scratch.Path() / "song.sysex").string();
    // Writing a byte makes the file exist on disk; the missing path next to it is never created,
    // so it stays part of the name.
    std::ofstream(song) << "F0";
    const std::string missing = (scratch.Path() / "none.sysex").string();
    struct Case {
        std::vector<std::string> arguments;
        std::string configuration;
        std::string file;
    };
    const Case cases[] = {
        {{}, "", ""},
        {{"Studio", "B"}, "Studio B", ""},
        {{song}, "", song},
        {{"Studio", song}, "Studio", song},
        {{missing}, missing, ""},
        {{song, "Studio"}, song + " Studio", ""},
        {{scratch.Path().string()}, scratch.Path().string(), ""},
    };
    for (const Case& c : cases) {
        const EditorArguments split = SplitEditorArguments(c.arguments);
        EXPECT_EQ(split.configuration, c.configuration);
        EXPECT_EQ(split.fileToLoad.string(), c.file);
    }
}

}  // namespace
}  // namespace tonarch
