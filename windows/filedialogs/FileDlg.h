#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "windows/filedialogs/FileChooser.h"

namespace tonarch {

// The file type indexes of the preset file dialog.
inline constexpr int kPresetFileType = 1;
inline constexpr int kSysExFileType = 2;
inline constexpr int kAnyFileType = 3;

// The preset file dialog: preset documents, SysEx files or any file, with the description pane.
FileRequest FileDlg(bool save, const std::string& initialPath);
// The SysEx file dialog: SysEx files or any file, with the description pane.
FileRequest SysexFileDlg(bool save, const std::string& initialPath);

// A filter text of the string table ("Name (*.a)|*.a;*.b|...||") as Qt's list ("Name (*.a *.b)").
std::vector<FileTypeFilter> QtFileFilters(std::string_view text);

// The extension a saved name without one takes for the chosen type: the type's first pattern
// when it names one ("*.xml"), else the dialog's default. Without the dot.
std::string ExtensionForType(const FileRequest& request, int typeIndex);

// Whether a path is a SysEx file: ".sysex" anywhere in it (a folder named so too), or a name
// ending in ".syx"; in any case.
bool IsSysExPath(std::string_view path);

}  // namespace tonarch
