/*
 * Runs the master arps popup. The constructor builds its controls from the arps table, with this
 * popup as their listener. Refresh shows or hides the beat editor switch and picks the channel
 * rows' format from the module's capabilities. OnHide stops both selectors and closes the beat
 * editor only when this popup's switch requested it. InitialiseWindow and DestroyWindow make and
 * drop the owned beat editor, which the destructor drops as well.
 */
#include "windows/mastereditor/MasterArpsPopup.h"

#include "catalogue/parameters/ModuleCapabilities.h"
#include "controls/kinds/PopupSwitchCtrl.h"
#include "controls/kinds/SelectCtrl.h"
#include "module/Proteus.h"

namespace tonarch {

namespace {

// The beat channels' names with and without a B side.
constexpr int kBeatChannelFormat32 = 30;
// The channel rows in the table start at 29, so only 32-channel modules change them.
constexpr int kBeatChannelFormat16 = 29;

}  // namespace

MasterArpsPopup::MasterArpsPopup(MasterPopup& master, Proteus& proteus)
    : Popup(kName, false, &master, kHelpTopic), proteus_(proteus) {
    SetTooltipId(kTooltip);
    controls_ = std::make_unique<MasterControlSet>(*this, proteus, MasterArpsControlTable());
}

MasterArpsPopup::~MasterArpsPopup() {
    DestroyWindow();
}

void MasterArpsPopup::InitialiseWindow(const MasterPopup::OwnedPopupMaker& maker) {
    // The editor is made once; a later call keeps the existing one.
    if (beatEditor_ == nullptr) {
        beatEditor_ = maker(kBeatEditor);
    }
}

void MasterArpsPopup::DestroyWindow() {
    beatEditor_.reset();
}

void MasterArpsPopup::Refresh() {
    RefreshControls();
    controls_->SetShown(master_item::kBeatEditorSwitch, proteus_.HasCapability(kCapabilityArps));
    // For example, a module with 32 channels sets both channel rows to format 30; any other module
    // gets 29.
    const int format =
        proteus_.HasCapability(kCapability32Channels) ? kBeatChannelFormat32 : kBeatChannelFormat16;
    controls_->SetFormat(master_item::kBeatChannel, format);
    controls_->SetFormat(master_item::kTriggerChannel, format);
    if (layoutHook_) {
        layoutHook_();
    }
}

void MasterArpsPopup::OnHide() {
    for (const int item : {master_item::kPattern, master_item::kRiff}) {
        controls_->Made(item).selector->Stop();
    }
    PopupSwitchCtrl& beatSwitch = *controls_->Made(master_item::kBeatEditorSwitch).popupSwitch;
    // A popup held by the switch but requested by something else is left open.
    if (PopupBase* popup = beatSwitch.Holding();
        popup != nullptr && popup->Requester() == &beatSwitch) {
        popup->Open(nullptr, {});
    }
    beatSwitch.Refresh();
    Popup::OnHide();
}

}  // namespace tonarch
