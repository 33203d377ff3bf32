#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "controls/ControlBase.h"
#include "controls/dialogs/Popup.h"

namespace tonarch {

class NameSelectionPopupBase;

// A button that shows the name of the object its record names (a preset, an instrument...) and
// opens the shared selection popup of that kind; the user's pick there edits the record.
class SelectCtrl : public ControlBase, public PopupListener {
public:
    explicit SelectCtrl(ControlListener& listener) : ControlBase(listener) {}

    // label: the window's own text, the caption's prefix. An empty popupCaption gives "Select"
    // and the kind's word.
    void Setup(int kind, bool userOnly, bool showRom, std::string popupName,
               std::string popupCaption, int tooltipId, std::string label);

    bool IsOpen() const { return open_; }
    // Shown pressed while it holds the popup.
    bool IsPressed() const { return open_; }
    // The click or the space key: opens or closes the popup.
    void Toggle();

    bool OnPopupClosing() override;
    bool OnSelect(int kind, std::int32_t simmId, std::int32_t number) override;
    void OnParameterChanged(const Parameter& changed) override;
    void Refresh() override;
    void Stop() override;

    // The caption from the record as it is now: the label, the object's name, and its ROM in
    // brackets when the selector shows it.
    std::string ComputeCaption();
    const std::string& Label() const { return label_; }
    bool ShowsRom() const { return showRom_; }
    std::string PopupTitle() const;

    void SetFocusHook(std::function<void()> hook) { focusHook_ = std::move(hook); }

private:
    void UpdateCaption();
    NameSelectionPopupBase* FindOwnPopup();

    int kind_ = 0;
    bool userOnly_ = false;
    bool showRom_ = false;
    std::string popupName_;
    std::string popupCaption_;
    std::string label_;
    NameSelectionPopupBase* popup_ = nullptr;
    bool open_ = false;
    std::function<void()> focusHook_;
};

}  // namespace tonarch
