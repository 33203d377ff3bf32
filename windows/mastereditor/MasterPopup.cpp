#include "windows/mastereditor/MasterPopup.h"

#include "catalogue/ModuleCapabilities.h"
#include "catalogue/ParameterNumbers.h"
#include "controls/SystemParameters.h"
#include "controls/dialogs/DialogAccelerators.h"
#include "controls/kinds/ButtonCtrls.h"
#include "controls/kinds/PopupSwitchCtrl.h"
#include "controls/kinds/ValueCtrls.h"
#include "module/Proteus.h"
#include "platform/Format.h"
#include "services/StringTable.h"

namespace tonarch {

namespace {

constexpr int kMasterUndoWord = 303;
constexpr int kMasterRedoWord = 304;
// The channels' names with and without a B side, and with "Master" for -1.
constexpr int kMasterChannelFormat32 = 19;
constexpr int kMasterChannelFormat16 = 18;
constexpr int kMasterFxChannelFormat32 = 21;
constexpr int kMasterFxChannelFormat16 = 20;
// MASTER_MIDI_MODE's value for multi mode, where a channel may set the effects.
constexpr std::int32_t kMasterMultiMode = 2;
// The window's design in dialog units: the six groups in three columns.
constexpr DesignSize kMasterDesignUnits{560, 330};

}  // namespace

bool MasterPopup::ModuleHost::ParameterEdit(Parameter& parameter) {
    return proteus_.ParameterEdit(parameter);
}

std::shared_ptr<void> MasterPopup::ModuleHost::OpenTransaction() {
    return std::make_shared<ProteusTransaction>(proteus_);
}

MasterPopup::MasterPopup(ControlListener& panel, Proteus& proteus)
    : ResizingPopup(kName, true, &panel, kHelpTopic),
      proteus_(proteus),
      host_(proteus),
      records_(host_, *this) {
    SetTooltipId(kTooltip);
    // The buttons' records and the group markers first: the controls bind to them.
    for (const std::int32_t number :
         {UNDO_PARAMETER_BUTTON, REDO_PARAMETER_BUTTON, START_UNDO, END_UNDO}) {
        records_.AddRecord(SystemParameterName(number), number, 0, 0, 1);
        RegisterParameter(*records_.Record(number));
    }
    controls_ = std::make_unique<MasterControlSet>(*this, proteus, MasterControlTable());
    // The field shows the module's id again; the user learns why.
    controls_->Made(master_item::kDeviceId).field->SetRefusalHook([this](const std::string&) {
        TellDeviceIdRule();
    });
}

MasterPopup::~MasterPopup() {
    DestroyWindow();
}

void MasterPopup::InitialiseWindow(const OwnedPopupMaker& maker) {
    if (arps_ == nullptr) {
        arps_ = maker(kArpsPopup);
    }
    UpdateUndoState();
}

void MasterPopup::DestroyWindow() {
    // It leaves the registry and this editor's controls as it is deleted.
    arps_.reset();
}

DesignSize MasterPopup::DesignUnits() const {
    return kMasterDesignUnits;
}

bool MasterPopup::RefuseDeviceId(std::int32_t id) {
    if (id >= 0 && id <= kHighestDeviceId) {
        return false;
    }
    TellDeviceIdRule();
    return true;
}

void MasterPopup::TellDeviceIdRule() {
    RecordedEditor::ShowError(Format("A device id is a number from 0 to %d: the module keeps %d.",
                                     kHighestDeviceId,
                                     proteus_.FindParameter(MASTER_MIDI_ID).value));
}

bool MasterPopup::ParameterRequest(Parameter& parameter) {
    // A record whose range no one has read yet (no configuration cache) learns it with its
    // value, so that its slider or menu has a range to show.
    if (parameter.number > 0 && parameter.number < kFirstSystemNumber && parameter.minimum == 0 &&
        parameter.maximum == 0) {
        return Popup::ParameterRequestWithMinMax(parameter);
    }
    return Popup::ParameterRequest(parameter);
}

bool MasterPopup::ParameterEdit(Parameter& parameter) {
    const std::shared_ptr<void> transaction = records_.OpenTransaction();
    switch (parameter.number) {
        case UNDO_PARAMETER_BUTTON:
            records_.History().Undo(true);
            return true;
        case REDO_PARAMETER_BUTTON:
            records_.History().Redo();
            return true;
        case MASTER_MIDI_ID:
            if (RefuseDeviceId(parameter.value)) {
                return false;
            }
            break;
        default:
            break;
    }
    return records_.ApplyAndRecord(parameter);
}

bool MasterPopup::ApplyParameter(Parameter& entry) {
    return records_.ApplyToModule(entry);
}

void MasterPopup::ShowHistoryButton(int item, int word, bool can, const std::string& description) {
    ControlBase* button = controls_->Control(item);
    button->SetCaption(can ? Format("%s %s", StringText(word), description) : StringText(word));
    button->SetEnabled(can);
    button->Redraw();
}

void MasterPopup::UpdateUndoState() {
    if (arps_ != nullptr) {
        arps_->Logic().UpdateState();
    }
    const bool tempo = proteus_.FindParameter(MASTER_CLOCK_TEMPO).value != 0;
    for (const int item :
         {master_item::kTempoChannel, master_item::kTempoUp, master_item::kTempoDown}) {
        controls_->Enable(item, tempo);
    }
    controls_->Enable(master_item::kQuickEdit, proteus_.FindParameter(DEEP_EDIT).value == 0);
    controls_->Enable(master_item::kFxControlChannel,
                      proteus_.FindParameter(MASTER_MIDI_MODE).value == kMasterMultiMode);
    const UndoRedo& history = records_.History();
    ShowHistoryButton(master_item::kUndo, kMasterUndoWord, history.CanUndo(),
                      history.UndoDescription());
    ShowHistoryButton(master_item::kRedo, kMasterRedoWord, history.CanRedo(),
                      history.RedoDescription());
    const bool sixteen = proteus_.HasCapability(kCapability16Controllers);
    for (int item = master_item::kFirstCtrlM; item < master_item::kFirstCtrlM + 4; ++item) {
        controls_->Enable(item, sixteen);
    }
}

void MasterPopup::Refresh() {
    controls_->SetShown(master_item::kArpsSwitch, proteus_.HasCapability(kCapabilityArps));
    const bool has32 = proteus_.HasCapability(kCapability32Channels);
    controls_->SetFormat(master_item::kTempoChannel,
                         has32 ? kMasterChannelFormat32 : kMasterChannelFormat16);
    controls_->SetFormat(master_item::kFxControlChannel,
                         has32 ? kMasterFxChannelFormat32 : kMasterFxChannelFormat16);
    RefreshControls();
    UpdateUndoState();
    if (layoutHook_) {
        layoutHook_();
    }
}

void MasterPopup::DistributeChange(const Parameter& changed) {
    Popup::DistributeChange(changed);
    // The rules of the buttons follow the settings they depend on, whoever changed them.
    if (changed.number == MASTER_CLOCK_TEMPO || changed.number == DEEP_EDIT ||
        changed.number == MASTER_MIDI_MODE || changed.number == kEveryParameterChanged) {
        UpdateUndoState();
    }
}

void MasterPopup::OnHide() {
    PopupSwitchCtrl& arpsSwitch = *controls_->Made(master_item::kArpsSwitch).popupSwitch;
    if (PopupBase* popup = arpsSwitch.Holding();
        popup != nullptr && popup->Requester() == &arpsSwitch) {
        popup->Open(nullptr, {});
    }
    arpsSwitch.Refresh();
    Popup::OnHide();
}

bool MasterPopup::OnCommand(int command) {
    if (command != kUndoCommand && command != kRedoCommand) {
        return false;
    }
    const std::shared_ptr<void> transaction = records_.OpenTransaction();
    if (command == kUndoCommand) {
        records_.History().Undo(true);
    } else {
        records_.History().Redo();
    }
    UpdateUndoState();
    return true;
}

}  // namespace tonarch
