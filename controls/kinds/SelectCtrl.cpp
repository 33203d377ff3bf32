/*
 * Shows, as its caption, the object its record points at (a ROM id plus a number), and toggles a
 * named selection popup. Setup stores the options and builds the caption. Toggle opens the popup
 * on the current object or releases it. OnSelect, called from the popup, edits a copy of the
 * record through the listener and writes the copy back only when the listener accepts it.
 * OnParameterChanged keeps the record and an open popup in step with the module's reports.
 */
#include "controls/kinds/SelectCtrl.h"

#include "catalogue/ProteusData.h"
#include "catalogue/SimmData.h"
#include "controls/dialogs/ItemListModel.h"
#include "controls/dialogs/NameSelection.h"
#include "module/Proteus.h"
#include "platform/settings/SettingsTree.h"
#include "platform/text/Format.h"
#include "services/StringTable.h"

namespace tonarch {

namespace {

constexpr int kSelectText = 237;
constexpr int kKindWordsFirst = 198;  // "Preset" ... "Riff"
constexpr int kUnknownKindText = 204;

// Captions mark mnemonics with &, so each & in an object name is doubled: "R&B" becomes "R&&B".
std::string DoubleAmpersands(const std::string& text) {
    std::string doubled;
    for (const char c : text) {
        doubled += c;
        if (c == '&') {
            doubled += '&';
        }
    }
    return doubled;
}

}  // namespace

void SelectCtrl::Setup(int kind, bool userOnly, bool showRom, std::string popupName,
                       std::string popupCaption, int tooltipId, std::string label) {
    kind_ = kind;
    userOnly_ = userOnly;
    showRom_ = showRom;
    popupName_ = std::move(popupName);
    popupCaption_ = std::move(popupCaption);
    label_ = std::move(label);
    Register(tooltipId, Key());
    UpdateCaption();
}

std::string SelectCtrl::PopupTitle() const {
    if (!popupCaption_.empty()) {
        return popupCaption_;
    }
    // Kinds 1 to 6 use consecutive words from kKindWordsFirst; for example, kind 3 gives
    // kKindWordsFirst + 2. Any other kind uses kUnknownKindText.
    const int word = kind_ >= 1 && kind_ <= 6 ? kKindWordsFirst + kind_ - 1 : kUnknownKindText;
    return StringText(kSelectText) + StringText(word);
}

std::string SelectCtrl::ComputeCaption() {
    const Parameter* record = Own();
    if (record == nullptr) {
        // Without a record the caption is just "label:", or empty when there is no label.
        return label_.empty() ? std::string() : Format("%s:", label_);
    }
    std::string name =
        DoubleAmpersands(Listener().GetObjectName(kind_, record->romId, record->value));
    // A destination in the user bank (where a save or a copy goes) reads with the preset's
    // number, so that two presets of the same name are told apart: "009 Big Guitar".
    if (userOnly_ && kind_ == kObjectPreset && record->value >= 0 && !name.empty()) {
        name = Format("%03d %s", record->value, name);
    }
    // A number below 0 names no object (a preset without a riff): there is no ROM to name.
    if (showRom_ && !name.empty() && record->value >= 0 &&
        FoldCase(name) != FoldCase(kNotInstalled)) {
        // Without a module object the ROM name stays empty, and the caption ends in "()".
        std::string rom;
        if (Proteus* proteus = Listener().GetProteus()) {
            rom = proteus->RomName(record->romId);
        }
        return label_.empty() ? Format("%s (%s)", name, rom)
                              : Format("%s: %s (%s)", label_, name, rom);
    }
    return label_.empty() ? name : Format("%s: %s", label_, name);
}

void SelectCtrl::UpdateCaption() {
    SetCaption(ComputeCaption());
    Redraw();
}

NameSelectionPopupBase* SelectCtrl::FindOwnPopup() {
    if (popup_ == nullptr) {
        popup_ = dynamic_cast<NameSelectionPopupBase*>(Listener().FindPopup(popupName_));
    }
    return popup_;
}

void SelectCtrl::Toggle() {
    // open_ flips first; when no popup is found, the control falls back to closed.
    open_ = !open_;
    NameSelectionPopupBase* popup = FindOwnPopup();
    if (popup == nullptr) {
        open_ = false;
        Redraw();
        return;
    }
    if (open_) {
        // The popup is opened for this control first, then told the bank filter and the current
        // object so its list starts on that object.
        popup->Open(this, PopupTitle());
        popup->SetUserOnly(userOnly_);
        if (const Parameter* record = Own()) {
            popup->SetSelection(record->romId, record->value);
        }
    } else if (popup->Requester() == this) {
        popup->Open(nullptr, {});
    }
    Redraw();
}

bool SelectCtrl::OnPopupClosing() {
    open_ = false;
    Redraw();
    if (focusHook_) {
        focusHook_();
    }
    return true;
}

bool SelectCtrl::OnSelect(int kind, std::int32_t simmId, std::int32_t number) {
    (void)kind;
    Parameter* record = Own();
    if (record == nullptr) {
        return true;
    }
    // Picking the object the record already holds is accepted without an edit.
    if (record->romId == simmId && record->value == number) {
        return true;
    }
    // The edit goes through a copy with the previous fields set. On refusal the record is
    // untouched, the caption is rebuilt from it, and the popup hears false.
    Parameter copy = *record;
    copy.previousRomId = copy.romId;
    copy.romId = simmId;
    copy.previousValue = copy.value;
    copy.value = number;
    if (!Listener().ParameterEdit(copy)) {
        UpdateCaption();
        return false;
    }
    *record = copy;
    UpdateCaption();
    return true;
}

void SelectCtrl::OnParameterChanged(const Parameter& changed) {
    Parameter* record = Own();
    if (record != nullptr && changed.number == record->number) {
        // The previous fields move only on a real change, so a repeated report does not overwrite
        // them.
        if (changed.value != record->value || changed.romId != record->romId) {
            record->previousValue = record->value;
            record->previousRomId = record->romId;
            record->value = changed.value;
            record->romId = changed.romId;
            // An open popup follows the module's change; popup_ is only set once the popup has
            // been found.
            if (open_ && popup_ != nullptr) {
                popup_->SetSelection(record->romId, record->value);
            }
        }
        // Also when the record already holds the change: the module object writes a
        // catalogue record before it tells the controls bound to it.
        UpdateCaption();
        return;
    }
    ControlBase::OnParameterChanged(changed);
}

void SelectCtrl::Refresh() {
    if (Parameter* record = Own()) {
        // The listener is asked for the record's current value, and the caption is rebuilt at once
        // from what the record holds now.
        Listener().ParameterRequest(*record);
    }
    UpdateCaption();
}

void SelectCtrl::Stop() {
    // An open popup is closed through Toggle, so it is released the same way a click releases it.
    if (open_) {
        Toggle();
    }
}

}  // namespace tonarch
