/*
 * Keeps the one preset a Dump Preset request names. Start copies it from its owners'
 * MULTIMODE_PRESET under kPresetNumber and shows it in the controls, and Ok later reads its ROM id
 * and value.
 */
#include "windows/dumppreset/DumpPresetPresenter.h"

#include "catalogue/parameters/ParameterNumbers.h"

namespace tonarch {

DumpPresetPresenter::DumpPresetPresenter(std::string title, ControlListener* parent)
    : LocalRecordDialog(std::move(title), parent, kTooltip) {
    Start();
    RegisterParameter(preset_);
}

void DumpPresetPresenter::Start() {
    preset_ = CopyOfOwners(MULTIMODE_PRESET, kPresetNumber);
    NotifyControls(preset_);
    Changed();
}

}  // namespace tonarch
