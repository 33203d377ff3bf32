/*
 * Splits the editor's arguments into a configuration name and an optional absolute file to load.
 */
#include "application/EditorArguments.h"

namespace tonarch {

EditorArguments SplitEditorArguments(const std::vector<std::string>& arguments) {
    EditorArguments split;
    std::size_t count = arguments.size();
    std::error_code ignored;
    // Errors are ignored: a path that cannot be examined counts as no file and stays in the
    // configuration name.
    if (count > 0 && std::filesystem::is_regular_file(arguments.back(), ignored)) {
        split.fileToLoad = std::filesystem::absolute(arguments.back(), ignored);
        --count;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (!split.configuration.empty()) {
            split.configuration += ' ';
        }
        split.configuration += arguments[i];
    }
    return split;
}

}  // namespace tonarch
