#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tonarch {

// The editor's command line: a configuration name, and a file to load once the module is
// connected ("tonarch song.sysex", as a file manager opens one).
struct EditorArguments {
    std::string configuration;
    std::filesystem::path fileToLoad;
};

// The last argument is the file to load when it names an existing file; everything before it
// (or everything, without such a file) names the configuration.
EditorArguments SplitEditorArguments(const std::vector<std::string>& arguments);

}  // namespace tonarch
