#pragma once

#include <functional>
#include <memory>
#include <string>

#include "controls/dialogs/RecordedPopup.h"
#include "windows/mainpanel/MainPanelPresenter.h"
#include "windows/mastereditor/MasterControlSet.h"

namespace tonarch {

class Proteus;

// "Master Settings" without pixels: the module's global settings (MIDI mode and device id,
// controller numbers, tempo, output and editing, the master effects), each control bound to the
// module's record. Every edit goes straight to the module and into the editor's undo history,
// which the arps and beats window it owns shares: that window's edits, and those of the windows
// it owns in turn, come up through this editor's ParameterEdit (groups between START_UNDO and
// END_UNDO included). A top-level popup of the main panel.
class MasterPopup : public RecordedPopup<ResizingPopup> {
public:
    static constexpr const char* kName = "Master";
    static constexpr const char* kHelpTopic = "MasterEditor.htm";
    static constexpr int kTooltip = 20480;
    static constexpr const char* kArpsPopup = "MasterArp";
    // The highest device id a module answers to; 127 addresses every module at once.
    static constexpr std::int32_t kHighestDeviceId = 126;

    // Makes an owned popup's window (hidden), its logic with the given editor as parent.
    using OwnedPopupMaker = std::function<std::unique_ptr<PanelPopup>(const std::string& name)>;

    MasterPopup(ControlListener& panel, Proteus& proteus);
    ~MasterPopup() override;

    // The window exists: the arps and beats window is made, then the buttons follow the history.
    void InitialiseWindow(const OwnedPopupMaker& maker);
    // The window goes: the owned window goes first.
    void DestroyWindow();
    PanelPopup* ArpsPopup() const { return arps_.get(); }

    const MasterControlSet& Controls() const { return *controls_; }
    // Which controls are shown changed.
    void SetLayoutHook(std::function<void()> hook) { layoutHook_ = std::move(hook); }

    // ControlListener
    bool ParameterRequest(Parameter& parameter) override;
    bool ParameterEdit(Parameter& parameter) override;

    // As a control of the main panel.
    void Refresh() override;
    void DistributeChange(const Parameter& changed) override;
    void OnHide() override;

    // RecordedEditorOwner
    void UpdateUndoState() override;

protected:
    DesignSize DesignUnits() const override;

private:
    // A device id no module answers to is refused before the module is asked anything; the
    // user is told why.
    bool RefuseDeviceId(std::int32_t id);
    void TellDeviceIdRule();

    std::unique_ptr<MasterControlSet> controls_;
    std::function<void()> layoutHook_;
    std::unique_ptr<PanelPopup> arps_;
};

}  // namespace tonarch
