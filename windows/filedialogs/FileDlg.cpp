/*
 * Builds the file requests for the preset and SysEx dialogs. Filter texts from the string table
 * are split on bars and turned into Qt's list. A lambda fills each dialog's description pane.
 * ExtensionForType picks a saved file's extension from the chosen filter, and IsSysExPath tells
 * SysEx names apart for the pane.
 */
#include "windows/filedialogs/FileDlg.h"

#include "platform/settings/SettingsTree.h"
#include "services/StringTable.h"

namespace tonarch {

namespace {

constexpr int kPresetFilters = 131;
constexpr int kSysExFilters = 133;
constexpr int kPresetFileDescription = 134;
constexpr int kSysExFileDescription = 138;
constexpr int kChooseTypeDescription = 141;

// Splits on '|' and stops at the first empty part or at the end. For example, "A (*.a)|*.a;*.b|All
// (*)|*||" gives the four parts "A (*.a)", "*.a;*.b", "All (*)" and "*".
std::vector<std::string> SplitBars(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t bar = text.find('|', start);
        if (bar == std::string_view::npos) {
            parts.emplace_back(text.substr(start));
            break;
        }
        if (bar == start) {
            break;  // "||" ends the list
        }
        parts.emplace_back(text.substr(start, bar - start));
        start = bar + 1;
    }
    return parts;
}

// The pane says what the typed name is: a preset document (the preset dialog only), a SysEx
// file, or that a type is to be chosen.
std::string Describe(const std::string& name, bool presetDialog) {
    const std::string folded = FoldCase(name);
    // The preset document test looks for ".xml" anywhere in the folded name, not only at its end.
    if (presetDialog && folded.find(".xml") != std::string::npos) {
        return StringText(kPresetFileDescription);
    }
    if (IsSysExPath(name)) {
        return StringText(kSysExFileDescription);
    }
    return StringText(kChooseTypeDescription);
}

}  // namespace

std::vector<FileTypeFilter> QtFileFilters(std::string_view text) {
    const std::vector<std::string> parts = SplitBars(text);
    std::vector<FileTypeFilter> filters;
    // Parts are read in name and pattern pairs, and a last part with no partner is dropped.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string name = parts[i];
        // The name's own bracketed patterns are cut off and rebuilt from the pattern part, so "A
        // (*.a)" with "*.a;*.b" becomes "A (*.a *.b)".
        if (const std::size_t open = name.rfind(" ("); open != std::string::npos) {
            name.erase(open);
        }
        std::string patterns = parts[i + 1];
        for (char& c : patterns) {
            if (c == ';') {
                c = ' ';
            }
        }
        filters.push_back(name + " (" + patterns + ")");
    }
    return filters;
}

FileRequest FileDlg(bool save, const std::string& initialPath) {
    FileRequest request;
    request.save = save;
    request.title = save ? "Save Preset" : "Load Preset";
    request.filters = QtFileFilters(StringText(kPresetFilters));
    request.defaultExtension = "xml";
    request.initialPath = initialPath;
    request.description = [](const std::string& name) { return Describe(name, true); };
    return request;
}

FileRequest SysexFileDlg(bool save, const std::string& initialPath) {
    FileRequest request;
    request.save = save;
    request.title = save ? "Save SysEx File" : "Open SysEx File";
    request.filters = QtFileFilters(StringText(kSysExFilters));
    if (!save && !request.filters.empty()) {
        // A bank recorded from a sequencer is read as well as a SysEx file.
        std::string& sysEx = request.filters.front();
        // Every filter from QtFileFilters ends in ')', so the patterns go just before it, as in "X
        // (*.a)" becoming "X (*.a *.mid *.midi)".
        sysEx.insert(sysEx.size() - 1, " *.mid *.midi");
    }
    request.defaultExtension = "sysex";
    request.initialPath = initialPath;
    request.description = [](const std::string& name) { return Describe(name, false); };
    return request;
}

// A typeIndex outside 1..filters.size() falls back to the default extension.
std::string ExtensionForType(const FileRequest& request, int typeIndex) {
    if (typeIndex >= 1 && static_cast<std::size_t>(typeIndex) <= request.filters.size()) {
        const std::string& filter = request.filters[static_cast<std::size_t>(typeIndex - 1)];
        const std::size_t star = filter.find("(*.");
        if (star != std::string::npos) {
            const std::size_t begin = star + 3;
            // The extension runs up to the first space or ')', so "Name (*.xml *.syx)" gives
            // "xml". A "(*.*)" filter gives "*", which is refused in favour of the default.
            const std::size_t end = filter.find_first_of(" )", begin);
            const std::string extension = filter.substr(begin, end - begin);
            if (!extension.empty() && extension != "*") {
                return extension;
            }
        }
    }
    return request.defaultExtension;
}

bool IsSysExPath(std::string_view path) {
    const std::string folded = FoldCase(path);
    constexpr std::string_view kSyx = ".syx";
    return folded.find(".sysex") != std::string::npos ||
           (folded.size() >= kSyx.size() && folded.ends_with(kSyx));
}

}  // namespace tonarch
