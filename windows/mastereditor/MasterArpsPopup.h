#pragma once

#include <functional>
#include <memory>

#include "controls/dialogs/Popup.h"
#include "windows/mastereditor/MasterControlSet.h"
#include "windows/mastereditor/MasterPopup.h"

namespace tonarch {

class Proteus;

// "Master Arps and Beats Settings" without pixels: the master arpeggiator and the beats
// settings, a popup of the master editor and not top-level, so that its requests and edits go
// to the master editor and land in its history. It owns the beat editor, whose edits come
// through here the same way.
class MasterArpsPopup : public Popup {
public:
    static constexpr const char* kName = "MasterArp";
    static constexpr const char* kHelpTopic = "MasterArp.htm";
    static constexpr int kTooltip = 20430;
    static constexpr const char* kBeatEditor = "BeatEdit";

    MasterArpsPopup(MasterPopup& master, Proteus& proteus);
    ~MasterArpsPopup() override;

    // The window exists: the beat editor's window is made through maker (hidden), with this
    // window as its parent.
    void InitialiseWindow(const MasterPopup::OwnedPopupMaker& maker);
    // The window goes: the beat editor goes first.
    void DestroyWindow();
    PanelPopup* BeatEditor() const { return beatEditor_.get(); }

    const MasterControlSet& Controls() const { return *controls_; }
    // Which controls are shown changed.
    void SetLayoutHook(std::function<void()> hook) { layoutHook_ = std::move(hook); }

    void Refresh() override;
    void OnOwnerRefresh() override { Refresh(); }
    void OnHide() override;

private:
    Proteus& proteus_;
    std::unique_ptr<MasterControlSet> controls_;
    std::function<void()> layoutHook_;
    std::unique_ptr<PanelPopup> beatEditor_;
};

}  // namespace tonarch
