// The editor's controls made from its table: each row's kind, its records and its set-up.
#include "catalogue/ParameterNumbers.h"
#include "controls/kinds/ButtonCtrls.h"
#include "controls/kinds/EnvGraphCtrl.h"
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

bool IsEffectA(std::int32_t record) {
    return (record >= PRESET_FX_A_DECAY && record <= PRESET_FX_A_MIX_SUB2) ||
           record == PRESET_FX_A_MIX_SUB3;
}

}  // namespace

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

std::unique_ptr<ControlBase> EditPopup::MakeControl(const EditControlRow& row, EditControl& kinds) {
    // A switch of any kind is also a button.
    const auto toggle = [&kinds](auto made) {
        kinds.toggle = made.get();
        kinds.button = made.get();
        return made;
    };
    const auto slider = [&kinds](std::unique_ptr<TrackerCtrl> made) {
        kinds.tracker = made.get();
        return made;
    };
    const auto menu = [&kinds](std::unique_ptr<MenuCtrl> made) {
        kinds.menu = made.get();
        return made;
    };
    switch (row.kind) {
        case EditClass::kTracker:
            return slider(std::make_unique<TrackerCtrl>(*this));
        case EditClass::kFxTracker:
            return slider(std::make_unique<FXTrackerCtrl>(*this));
        case EditClass::kMenu:
        case EditClass::kMenuWithOther:
            return menu(std::make_unique<MenuCtrl>(*this));
        case EditClass::kFxMenu:
        case EditClass::kFxMenuWithOther:
            return menu(std::make_unique<FXMenuCtrl>(*this));
        case EditClass::kSelect: {
            auto selector = std::make_unique<SelectCtrl>(*this);
            kinds.selector = selector.get();
            return selector;
        }
        case EditClass::kPopupSwitch: {
            auto popupSwitch = std::make_unique<PopupSwitchCtrl>(*this, std::string(row.popup));
            kinds.popupSwitch = popupSwitch.get();
            return toggle(std::move(popupSwitch));
        }
        case EditClass::kLitButton:
            return toggle(std::make_unique<LitButtonCtrl>(*this));
        case EditClass::kUnLitButton:
            return toggle(std::make_unique<UnLitButtonCtrl>(*this));
        case EditClass::kButton: {
            auto button = std::make_unique<ButtonCtrl>(*this);
            kinds.button = button.get();
            return button;
        }
        case EditClass::kEnvelope: {
            auto envelope = std::make_unique<EnvGraphCtrl>(*this);
            kinds.envelope = envelope.get();
            return envelope;
        }
        case EditClass::kName: {
            auto name = std::make_unique<NameCtrl>(*this);
            kinds.name = name.get();
            return name;
        }
        case EditClass::kLabel:
            return std::make_unique<LabelCtrl>(*this);
    }
    return nullptr;
}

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
    control.SetCaption(std::string(row.caption));
    switch (row.kind) {
        case EditClass::kTracker:
        case EditClass::kFxTracker:
            // A drag is one step of the history (labelled with the record's name), so that one
            // Undo takes the whole drag back; the module hears each committed value.
            kinds.tracker->Setup(
                row.tooltip,
                {.ticks = true, .tickLength = 4, .undoGrouping = true, .liveTracking = false});
            break;
        case EditClass::kMenu:
        case EditClass::kFxMenu:
            kinds.menu->Setup(MenuCtrl::kPlain, &proteus_.ValueNames(row.names), row.tooltip);
            kinds.menu->SetPictures(row.pictures);
            break;
        case EditClass::kMenuWithOther:
        case EditClass::kFxMenuWithOther:
            kinds.menu->Setup(MenuCtrl::kWithOther, &proteus_.ValueNames(row.names), row.tooltip);
            break;
        case EditClass::kSelect:
            kinds.selector->Setup(row.objectKind, false, true, std::string(row.popup),
                                  StringText(row.popupCaption), row.tooltip,
                                  std::string(row.caption));
            break;
        default:
            control.Register(row.tooltip);
            break;
    }
    if (row.kind == EditClass::kFxTracker) {
        // The effect's settings count only while the preset has an effect of its own; 0 is
        // "Master", the master effect.
        const std::int32_t algorithm =
            IsEffectA(row.record) ? PRESET_FX_A_ALGORITHM : PRESET_FX_B_ALGORITHM;
        control.SetEnablingRule(
            [this, algorithm] { return proteus_.FindParameter(algorithm).value != 0; });
    }
}

void EditPopup::MakeControls() {
    for (const EditControlGroup& group : EditControlTable()) {
        for (const EditControlRow& row : group.rows) {
            EditControl kinds;
            std::unique_ptr<ControlBase> control = MakeControl(row, kinds);
            kinds.control = control.get();
            BindControl(row, *control, kinds);
            RegisterControl(*control);
            made_.emplace_back(&row, control.get());
            byItem_[row.item] = kinds;
            controls_.push_back(std::move(control));
        }
    }
}

ControlBase* EditPopup::Control(int item) const {
    const auto found = byItem_.find(item);
    return found == byItem_.end() ? nullptr : found->second.control;
}

}  // namespace tonarch
