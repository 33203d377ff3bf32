#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tonarch {

class InstrumentDefinitionPresenter;

// One entry of a file dialog's type list, in Qt's form: "Preset Files (*.xml)".
using FileTypeFilter = std::string;

// What a file dialog asks the user for.
struct FileRequest {
    bool save = false;
    std::string title;
    std::vector<FileTypeFilter> filters;
    // The type shown at first, from 1.
    int typeIndex = 1;
    // Given to a saved name that has none, without the dot.
    std::string defaultExtension;
    std::string initialPath;
    // The description pane's text for a file name; none: the dialog has no pane.
    std::function<std::string(const std::string& name)> description;
    // The instrument definition's own panel under the file list; none for other dialogs.
    InstrumentDefinitionPresenter* panel = nullptr;
};

struct ChosenFile {
    std::filesystem::path path;
    // The type chosen, from 1.
    int typeIndex = 1;
};

// Every file dialog the commands open: the windows show the platform's, tests a script. None
// when the user cancelled.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    virtual std::optional<ChosenFile> Choose(const FileRequest& request) = 0;
};

}  // namespace tonarch
