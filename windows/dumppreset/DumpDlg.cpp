/*
 * Sets up the Dump Preset dialog: Start copies the preset parameter from its owners, shows it and
 * reports the change, and the constructor then registers it.
 */
#include "windows/dumppreset/DumpDlg.h"

#include "catalogue/parameters/ParameterNumbers.h"

namespace tonarch {

DumpDlg::DumpDlg(std::string title, ControlListener* parent)
    : LocalRecordDialog(std::move(title), parent, kTooltip) {
    Start();
    RegisterParameter(preset_);
}

void DumpDlg::Start() {
    preset_ = CopyOfOwners(MULTIMODE_PRESET, kPresetNumber);
    NotifyControls(preset_);
    Changed();
}

}  // namespace tonarch
