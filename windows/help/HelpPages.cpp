/*
 * Finds the manual's pages. A topic must be a bare file name, and the "help" folders of the
 * installed data folders are tried in order. The first regular file found wins, and LocateHelpPage
 * adds a log line and a message box when none is found.
 */
#include "windows/help/HelpPages.h"

#include <system_error>

#include "platform/UserMessages.h"
#include "resources/DataFiles.h"
#include "services/Logger.h"
#include "services/ShowMessage.h"

namespace tonarch {

namespace {

constexpr int kNoHelpFileText = 230;

bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

}  // namespace

std::vector<std::filesystem::path> HelpFolders() {
    std::vector<std::filesystem::path> folders;
    for (const std::filesystem::path& folder : InstalledDataFolders()) {
        folders.push_back(folder / "help");
    }
    return folders;
}

std::filesystem::path FindHelpPage(std::string_view topic,
                                   const std::vector<std::filesystem::path>& folders) {
    if (!IsPlainFileName(topic)) {
        return {};
    }
    for (const std::filesystem::path& folder : folders) {
        const std::filesystem::path page = folder / topic;
        // With an error_code the check does not throw, so an unreadable folder counts as not
        // having the page and the search goes on.
        std::error_code error;
        if (std::filesystem::is_regular_file(page, error)) {
            return page;
        }
    }
    return {};
}

std::filesystem::path FindHelpPage(std::string_view topic) {
    return FindHelpPage(topic, HelpFolders());
}

std::filesystem::path LocateHelpPage(void* owner, std::string_view topic,
                                     const std::vector<std::filesystem::path>& folders) {
    std::filesystem::path page = FindHelpPage(topic, folders);
    if (page.empty()) {
        TONARCH_LOG(kLogWarning, "No help page %s", topic);
        ShowMessage(owner, kMessageBoxOk, true, kNoHelpFileText);
    }
    return page;
}

}  // namespace tonarch
