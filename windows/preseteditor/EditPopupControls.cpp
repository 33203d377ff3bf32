// The editor's controls made from its table: each row's kind, its records and its set-up.
#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/graphs/EnvGraphCtrl.h"
#include "controls/kinds/ButtonCtrls.h"
#include "controls/kinds/MenuCtrl.h"
#include "controls/kinds/PopupSwitchCtrl.h"
#include "controls/kinds/SelectCtrl.h"
#include "controls/kinds/TrackerCtrl.h"
#include "controls/kinds/ValueCtrls.h"
#include "module/Proteus.h"
#include "services/StringTable.h"
#include "windows/preseteditor/EditPopup.h"

namespace tonarch {

namespace {

// True for the effect A records from decay to the sub 2 send and for the sub 3 send, which is
// tested on its own. Any other record, including effect B's, picks effect B's algorithm in
// BindControl.
bool IsEffectA(std::int32_t record) {
    return (record >= PRESET_FX_A_DECAY && record <= PRESET_FX_A_MIX_SUB2) ||
           record == PRESET_FX_A_MIX_SUB3;
}

}  // namespace

// Maps a row's dependency kind to one of the module's dependency sets. kNone, and any value the
// switch does not name, gives null, and BindControl passes that null straight to Bind.
const DependencySet* EditPopup::DependenciesOf(EditDependencies dependencies) const {
    switch (dependencies) {
        case EditDependencies::kLayer:
            return &proteus_.LayerDependencies();
        case EditDependencies::kPreset:
            return &proteus_.PresetDependencies();
        case EditDependencies::kFilter:
            return &proteus_.FilterDependencies();
        case EditDependencies::kNone:
            break;
    }
    return nullptr;
}

// Collects the records a row's control edits, then binds and sets it up. For example, the name row
// at PRESET_NAME_CHAR_4 with 12 characters takes the 12 consecutive records from character 4
// through 15. An envelope takes every number EnvelopeRecordNumbers gives for its record.
void EditPopup::BindControl(const EditControlRow& row, ControlBase& control, EditControl& kinds) {
    const DependencySet* dependencies = DependenciesOf(row.dependencies);
    std::vector<Parameter*> records;
    if (row.kind == EditClass::kEnvelope) {
        for (const std::int32_t number : EnvelopeRecordNumbers(row.record)) {
            records.push_back(&proteus_.FindParameter(number));
        }
    } else if (row.kind == EditClass::kName) {
        for (int i = 0; i < row.characters; ++i) {
            records.push_back(&proteus_.FindParameter(row.record + i));
        }
    } else if (Parameter* own = records_.Record(row.record)) {
        records.push_back(own);
    } else if (row.record != 0) {
        records.push_back(&proteus_.FindParameter(row.record));
    }
    control.Bind(dependencies, row.format, std::move(records));
    SetUpTableControl(SetupOf(row, &proteus_.ValueNames(row.names)), kinds);
    if (row.kind == EditClass::kFxTracker) {
        // The effect's settings count only while the preset has an effect of its own; 0 is
        // "Master", the master effect.
        const std::int32_t algorithm =
            IsEffectA(row.record) ? PRESET_FX_A_ALGORITHM : PRESET_FX_B_ALGORITHM;
        // The rule captures this and the algorithm's number, so it reads the module's current
        // algorithm each time it is asked.
        control.SetEnablingRule(
            [this, algorithm] { return proteus_.FindParameter(algorithm).value != 0; });
    }
}

// Makes one control per table row, in table order, which made_ keeps. byItem_ is keyed by item, so
// a later row with the same item replaces the earlier entry there.
void EditPopup::MakeControls() {
    for (const EditControlGroup& group : EditControlTable()) {
        for (const EditControlRow& row : group.rows) {
            EditControl kinds;
            std::unique_ptr<ControlBase> control =
                MakeTableControl(row.kind, ControlFamily::kPreset, *this, row.popup, kinds);
            BindControl(row, *control, kinds);
            RegisterControl(*control);
            made_.emplace_back(&row, control.get());
            byItem_[row.item] = kinds;
            // The raw pointer is already stored in made_ before ownership moves here; moving the
            // unique_ptr leaves the object where it is, so that pointer stays valid.
            controls_.push_back(std::move(control));
        }
    }
}

// Returns null for an item no row made.
ControlBase* EditPopup::Control(int item) const {
    const auto found = byItem_.find(item);
    return found == byItem_.end() ? nullptr : found->second.control;
}

}  // namespace tonarch
