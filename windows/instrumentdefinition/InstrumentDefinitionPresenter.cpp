/*
 * Builds the instrument definition save dialog's panel. The options start from the same defaults
 * at each construction. SetKeymaps and SetBeats change an option only while its box is enabled,
 * and Request hands this panel to the file dialog.
 */
#include "windows/instrumentdefinition/InstrumentDefinitionPresenter.h"

#include "services/StringTable.h"
#include "windows/filedialogs/FileDlg.h"

namespace tonarch {

InstrumentDefinitionPresenter::InstrumentDefinitionPresenter(std::string deviceName, bool hasArps,
                                                             bool hasDumps)
    : hasArps_(hasArps), hasDumps_(hasDumps) {
    options_.deviceName = std::move(deviceName);
    options_.onlyUniqueUserPresets = true;
    options_.includeNoCategory = false;
    options_.includeKeymaps = false;
    options_.includeBeats = false;
}

FileRequest InstrumentDefinitionPresenter::Request() {
    FileRequest request;
    request.save = true;
    request.title = kTitle;
    request.filters = QtFileFilters(StringText(kFilters));
    request.defaultExtension = "ins";
    // The chooser reaches the panel through this raw pointer, so the presenter must outlive the
    // Choose call.
    request.panel = this;
    return request;
}

void InstrumentDefinitionPresenter::SetKeymaps(bool on) {
    // Without section dumps the click is ignored and includeKeymaps stays false.
    if (KeymapsEnabled()) {
        options_.includeKeymaps = on;
    }
}

void InstrumentDefinitionPresenter::SetBeats(bool on) {
    if (BeatsEnabled()) {
        options_.includeBeats = on;
    }
}

}  // namespace tonarch
