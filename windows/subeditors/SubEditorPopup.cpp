#include "windows/subeditors/SubEditorPopup.h"

#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/kinds/ButtonCtrls.h"
#include "controls/kinds/MenuCtrl.h"
#include "controls/kinds/SelectCtrl.h"
#include "controls/kinds/TrackerCtrl.h"
#include "controls/kinds/ValueCtrls.h"
#include "module/Proteus.h"
#include "platform/text/Format.h"
#include "services/StringTable.h"

namespace tonarch {

SubEditorPopup::SubEditorPopup(std::string name, std::string caption, std::string helpTopic,
                               int tooltip, ControlListener& editor, Proteus& proteus)
    : Popup(std::move(name), false, &editor, std::move(helpTopic)),
      proteus_(proteus),
      caption_(std::move(caption)) {
    SetTooltipId(tooltip);
}

SubEditorPopup::~SubEditorPopup() {
    for (const auto& control : controls_) {
        control->Stop();
        UnregisterControl(*control);
    }
}

ControlBase* SubEditorPopup::Control(int item) const {
    const auto found = byItem_.find(item);
    return found == byItem_.end() ? nullptr : found->second.control;
}

namespace {

// The characters of the edit buffer's name from first to last, without the blanks at either end.
std::string NameField(Proteus& proteus, std::int32_t first, std::int32_t last) {
    std::string text;
    for (std::int32_t number = first; number <= last; ++number) {
        const std::int32_t code = proteus.FindParameter(number).value;
        text.push_back(code >= 0x20 && code < 0x7F ? static_cast<char>(code) : ' ');
    }
    const auto begin = text.find_first_not_of(' ');
    if (begin == std::string::npos) {
        return {};
    }
    return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

}  // namespace

std::string SubEditorPopup::Context() const {
    // The edit buffer's preset as the editor's two name fields show it, its category and its
    // name joined by a colon ("Pad:Warm Strings"), as the preset's file takes it for its title.
    const std::string category = NameField(proteus_, PRESET_NAME_CHAR_0, PRESET_NAME_CHAR_0 + 2);
    const std::string shortName = NameField(proteus_, PRESET_NAME_CHAR_0 + 4, PRESET_NAME_CHAR_15);
    const std::string name = category.empty()    ? shortName
                             : shortName.empty() ? category
                                                 : Format("%s:%s", category, shortName);
    if (name.empty()) {
        return {};
    }
    if (!EditsLayer()) {
        return name;
    }
    const std::int32_t layer = proteus_.FindParameter(LAYER_SELECT).value;
    if (layer < 0 || layer > 3) {
        return Format("All Layers of %s", name);
    }
    return Format("Layer %d of %s", layer + 1, name);
}

std::string SubEditorPopup::Title() const {
    const std::string context = Context();
    return context.empty() ? caption_ : Format("%s: %s", caption_, context);
}

void SubEditorPopup::Open(PopupListener* requester, const std::string& title) {
    // The opener's title is the caption; the reload that opening distributes puts the context
    // after it.
    shownTitle_ = title;
    Popup::Open(requester, title);
}

void SubEditorPopup::DistributeChange(const Parameter& changed) {
    Popup::DistributeChange(changed);
    if (Requester() == nullptr || View() == nullptr) {
        return;
    }
    if (std::string title = Title(); title != shownTitle_) {
        shownTitle_ = std::move(title);
        View()->SetWindowTitle(shownTitle_);
    }
}

void SubEditorPopup::OnHide() {
    for (const auto& [item, kinds] : byItem_) {
        if (kinds.selector != nullptr) {
            kinds.selector->Stop();
        }
    }
    Popup::OnHide();
}

void SubEditorPopup::MakeControls(std::span<const EditControlGroup> groups) {
    groups_.assign(groups.begin(), groups.end());
    for (const EditControlGroup& group : groups_) {
        for (const EditControlRow& row : group.rows) {
            EditControl kinds;
            std::unique_ptr<ControlBase> control =
                MakeTableControl(row.kind, ControlFamily::kPreset, *this, row.popup, kinds);
            BindControl(row, *control, kinds);
            RegisterControl(*control);
            byItem_[row.item] = kinds;
            controls_.push_back(std::move(control));
        }
    }
}

void SubEditorPopup::BindControl(const EditControlRow& row, ControlBase& control,
                                 EditControl& kinds) {
    const DependencySet* dependencies = nullptr;
    if (row.dependencies == EditDependencies::kPreset) {
        dependencies = &proteus_.PresetDependencies();
    } else if (row.dependencies == EditDependencies::kLayer) {
        dependencies = &proteus_.LayerDependencies();
    }
    std::vector<Parameter*> records;
    if (Parameter* own = OwnRecord(row.record)) {
        records.push_back(own);
    } else if (row.record != 0) {
        records.push_back(&proteus_.FindParameter(row.record));
    }
    control.Bind(dependencies, row.format, std::move(records));
    // The names are taken now: the traditional wording is chosen as the popup is built. A drag
    // is one step of the preset editor's history.
    SetUpTableControl(SetupOf(row, &proteus_.ValueNames(row.names)), kinds);
}

}  // namespace tonarch
