#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tonarch {

// What the editor says at its start about the copies of the module's own current setup and edit
// preset that an interrupted backup or restore left (their notes, each with the commands that
// put them back); empty when there are none.
std::string KeptCopiesNotice(const std::vector<std::string>& notes);

// Shows the notice of the copies kept in dataFolder in a message box, once the main window is
// up; nothing when there are none.
void ShowKeptCopies(void* owner, const std::filesystem::path& dataFolder);

}  // namespace tonarch
