#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace tonarch {

// The help window's title and its three buttons, each with its tooltip.
struct HelpWindowTexts {
    static constexpr const char* kTitle = "Tonarch Help";
    static constexpr const char* kBackText = "< &Back";
    static constexpr const char* kBackTooltip = "The page before";
    static constexpr const char* kForwardText = "&Forward >";
    static constexpr const char* kForwardTooltip = "The page after";
    static constexpr const char* kContentsText = "&Contents";
    static constexpr const char* kContentsTooltip = "The contents page";
};

// The program's manual is a folder "help" of HTML pages installed beside the data files
// (share/tonarch/help) and put beside the build's programs, one page a window ("MainView.htm")
// and "index.htm" for the contents.

// The folders the pages are looked for in, in order: "help" in each installed data folder.
std::vector<std::filesystem::path> HelpFolders();

// The page topic in the first of folders that has it; empty when none has it or when topic is
// not a plain file name (a topic never leaves the help folder).
std::filesystem::path FindHelpPage(std::string_view topic,
                                   const std::vector<std::filesystem::path>& folders);
std::filesystem::path FindHelpPage(std::string_view topic);

// FindHelpPage for a user who asked for help: a page that is not there is told with message
// 230 "Could not find help file" (owned by owner) and logged, and the result is empty.
std::filesystem::path LocateHelpPage(void* owner, std::string_view topic,
                                     const std::vector<std::filesystem::path>& folders);

}  // namespace tonarch
