/*
 * Drives the main panel's controls, popups, progress bar and status from the module object's
 * events, without drawing anything itself. The constructor registers the panel's own system
 * records. MakeControls builds one control per table row, binds it to a record and indexes its
 * typed views by item. Module events (connect, disconnect, parameter and data changes, progress,
 * sent MIDI) update this state and reach the window only through the optional hooks_ callbacks.
 * The panel's own numbers pass through HandleOwnNumber and ApplyParameter: module edits run inside
 * a transaction, and applied edits go into the history.
 */
#include "windows/mainpanel/MainPanelPresenter.h"

#include <algorithm>
#include <tuple>

#include "catalogue/SimmData.h"
#include "catalogue/display/ValueNameTables.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/SystemParameters.h"
#include "controls/WindowCommands.h"
#include "controls/keyboard/KeyBoardCtrl.h"
#include "controls/kinds/ButtonCtrls.h"
#include "controls/kinds/MenuCtrl.h"
#include "controls/kinds/PopupSwitchCtrl.h"
#include "controls/kinds/SelectCtrl.h"
#include "controls/kinds/TrackerCtrl.h"
#include "module/Proteus.h"
#include "module/names/ModuleConfiguration.h"
#include "module/transfers/SoundsOff.h"
#include "services/GlobalConfigurations.h"
#include "services/Logger.h"
#include "services/StringTable.h"
#include "windows/controllers/ControllerPopup.h"
#include "windows/keyboard/KeyboardPanel.h"
#include "windows/mainpanel/PanelTexts.h"

namespace tonarch {

namespace {

// The controller editor, once the panel made it.
ControllerPopup* ControllerEditor(const MainPanelPresenter& panel) {
    // Only the popup filed under ControllerPopup's name is looked at; if its logic is of another
    // type, the dynamic_cast yields null.
    PanelPopup* popup = panel.FindPanelPopup(ControllerPopup::kName);
    return popup != nullptr ? dynamic_cast<ControllerPopup*>(&popup->Logic()) : nullptr;
}

// What is on of the beat triggers stops before audition or Sounds Off.
void ControllerTriggersOff(const MainPanelPresenter& panel) {
    // Does nothing when the editor was never made or when none of its triggers is on.
    if (ControllerPopup* controllers = ControllerEditor(panel);
        controllers != nullptr && controllers->AnyTriggerOn()) {
        controllers->TriggersOff();
    }
}

constexpr int kPresetSelectionCaption = 177;
// Capability bits passed to HasCapability. The arp bit decides arpShown_, the setup-dumps bit
// enables the Setup switch, and the 32-channel bit sets the channel slider's format and range.
constexpr std::uint32_t kArpsCapability = 0x0080;
constexpr std::uint32_t kSetupDumpsCapability = 0x0200;
constexpr std::uint32_t k32ChannelsCapability = 0x0010;
// How many display characters FollowChannelPreset requests, starting at PRESET_NAME_CHAR_0.
constexpr int kDisplayCharacters = 16;

}  // namespace

MainPanelPresenter::MainPanelPresenter(Proteus& proteus, MidiPort* altPort,
                                       PanelPopupFactory& factory)
    : ModuleRoot(proteus, altPort), factory_(factory) {
    // Each own number gets a SystemParameter record in own_, which is registered and listed in
    // ownOrder_ in kOwnNumbers order. MakeControls comes after this loop because rows with system
    // numbers bind to these records.
    for (const std::int32_t number : kOwnNumbers) {
        Parameter& record = own_[number] = SystemParameter(number);
        ownOrder_.push_back(&record);
        RegisterParameter(record);
    }
    MakeControls();
}

MainPanelPresenter::~MainPanelPresenter() {
    // Nothing the module reports may reach a popup or control on its way out.
    Module().RemoveListener(this);
    // Each popup is removed from the panel before its entry leaves popups_, so the removal happens
    // while the object still exists. The log goes next, and the controls are unregistered last.
    for (const auto* name : kSelectionPopups) {
        RemovePopup(name);
        popups_.erase(name);
    }
    for (const auto* name : kEditorPopups) {
        RemovePopup(name);
        popups_.erase(name);
    }
    RemovePopup(kLogName);
    log_.reset();
    for (auto& [row, control] : made_) {
        UnregisterControl(*control);
    }
}

const DependencySet* MainPanelPresenter::DependenciesOf(PanelDependencies dependencies) const {
    // Turns a row's dependency kind into the module's dependency set. kNone, like any value
    // without a case, gives null, which goes to BindOne as is.
    switch (dependencies) {
        case PanelDependencies::kMultimode:
            return &Module().MultimodeDependencies();
        case PanelDependencies::kMaster:
            return &Module().MasterDependencies();
        case PanelDependencies::kAudition:
            return &Module().AuditionDependencies();
        case PanelDependencies::kNone:
            break;
    }
    return nullptr;
}

std::unique_ptr<ControlBase> MainPanelPresenter::MakeControl(const PanelControlRow& row,
                                                             PanelControl& kinds) {
    // A switch of any kind is also a button.
    const auto toggle = [&kinds](auto made) {
        // kinds receives typed pointers into the new control, while ownership of the control
        // returns to the caller.
        kinds.toggle = made.get();
        kinds.button = made.get();
        return made;
    };
    switch (row.kind) {
        case PanelClass::kTracker: {
            auto slider = std::make_unique<TrackerCtrl>(*this);
            // Sliders take their tooltip through Setup, and so do menus and selectors. This is why
            // MakeControls calls Register only for the other kinds.
            slider->Setup(row.tooltip, {.ticks = true, .tickLength = 4});
            kinds.tracker = slider.get();
            return slider;
        }
        case PanelClass::kButton: {
            auto button = std::make_unique<ButtonCtrl>(*this);
            kinds.button = button.get();
            return button;
        }
        case PanelClass::kMixMenu:
        case PanelClass::kArpMenu: {
            auto menu = std::make_unique<MenuCtrl>(*this);
            // The two menu kinds differ only in which value-name list they show.
            const ValueNameList list = row.kind == PanelClass::kMixMenu
                                           ? ValueNameList::MIX_OUTPUT
                                           : ValueNameList::MULTIMODE_ARP_NAME;
            menu->Setup(MenuCtrl::kPlain, &Module().ValueNames(list), row.tooltip);
            kinds.menu = menu.get();
            return menu;
        }
        case PanelClass::kPopupSwitch: {
            auto popupSwitch = std::make_unique<PopupSwitchCtrl>(*this, std::string(row.popup));
            kinds.popupSwitch = popupSwitch.get();
            return toggle(std::move(popupSwitch));
        }
        case PanelClass::kLitButton:
            return toggle(std::make_unique<LitButtonCtrl>(*this));
        case PanelClass::kSelect: {
            auto selector = std::make_unique<SelectCtrl>(*this);
            kinds.selector = selector.get();
            return selector;
        }
        case PanelClass::kSwitch:
            return toggle(std::make_unique<SwitchCtrl>(*this));
        default:
            // Kinds without a case yield null; MakeControls asks only for kinds that PanelMakes
            // accepts.
            return nullptr;
    }
}

void MainPanelPresenter::MakeControls() {
    // The panel keeps its own copy of the module's MULTIMODE_PRESET record, so the preset rows
    // bind to that copy and not to the module's record.
    channelPreset_ = Module().FindParameter(MULTIMODE_PRESET);
    for (const PanelControlRow& row : PanelControlTable()) {
        if (!PanelMakes(row.kind)) {
            continue;
        }
        PanelControl kinds;
        std::unique_ptr<ControlBase> control = MakeControl(row, kinds);
        kinds.control = control.get();
        // A record number of 0 means the row has no record, and its control stays unbound.
        if (row.record != 0) {
            Parameter* record = nullptr;
            // A record is chosen in this order: the panel's preset copy; then the panel's own
            // record, for a number in the system range that OwnParameter knows; otherwise the
            // module's record.
            if (row.record == MULTIMODE_PRESET) {
                record = &channelPreset_;
            } else if (Parameter* own = OwnParameter(row.record);
                       own != nullptr && row.record >= kFirstSystemNumber) {
                record = own;
            } else {
                record = &Module().FindParameter(row.record);
            }
            int format = row.format;
            if (row.item == panel_item::kChannel) {
                // The channel slider's format depends on whether the module reports 32 channels.
                format = ChannelFormatFor(Module().HasCapability(k32ChannelsCapability));
            }
            control->BindOne(DependenciesOf(row.dependencies), format, *record);
        }
        control->SetCaption(std::string(row.caption));
        if (row.kind == PanelClass::kSelect) {
            kinds.selector->Setup(kObjectPreset, false, true, std::string(row.popup),
                                  StringText(kPresetSelectionCaption), row.tooltip,
                                  std::string(row.caption));
        } else if (row.kind != PanelClass::kTracker && row.kind != PanelClass::kMixMenu &&
                   row.kind != PanelClass::kArpMenu) {
            control->Register(row.tooltip);
        }
        RegisterControl(*control);
        // made_ keeps each row with its control, in table order. byItem_ keeps the typed views by
        // item, and a later row with the same item replaces an earlier one. controls_ owns the
        // controls.
        made_.emplace_back(&row, control.get());
        byItem_[row.item] = kinds;
        controls_.push_back(std::move(control));
    }
}

void MainPanelPresenter::AttachKeyboard(KeyboardPanel* panel, KeyBoardCtrl* keyboard) {
    keyboardPanel_ = panel;
    keyboard_ = keyboard;
}

void MainPanelPresenter::OnWindowCreated() {
    // Controls stay disabled until OnModuleConnected enables them, and arpShown_ stays false until
    // a connected module reports the arp capability.
    windowCreated_ = true;
    arpShown_ = false;
    EnableControls(false);
}

ControlBase* MainPanelPresenter::Control(int item) const {
    const auto found = byItem_.find(item);
    // Null for an item that no made row has.
    return found == byItem_.end() ? nullptr : found->second.control;
}

// Each of these accessors needs the item's row to have been made with a kind that sets the typed
// view it returns.
TrackerCtrl& MainPanelPresenter::ChannelSlider() const {
    return Tracker(panel_item::kChannel);
}
TrackerCtrl& MainPanelPresenter::VolumeSlider() const {
    return Tracker(panel_item::kVolume);
}
TrackerCtrl& MainPanelPresenter::PanSlider() const {
    return Tracker(panel_item::kPan);
}
SelectCtrl& MainPanelPresenter::PresetSelector() const {
    return *Made(panel_item::kPreset).selector;
}
SwitchCtrl& MainPanelPresenter::AuditionSwitch() const {
    return *Made(panel_item::kAudition).toggle;
}
ButtonCtrl& MainPanelPresenter::SoundsOffButton() const {
    return Button(panel_item::kSoundsOff);
}
PopupSwitchCtrl& MainPanelPresenter::PopupSwitch(int item) const {
    return *Made(item).popupSwitch;
}

PanelPopup* MainPanelPresenter::FindPanelPopup(const std::string& name) const {
    // The log popup lives in log_ and not in popups_, so its name is checked before the map is
    // searched.
    if (name == kLogName) {
        return log_.get();
    }
    const auto found = popups_.find(name);
    return found == popups_.end() ? nullptr : found->second.get();
}

bool MainPanelPresenter::SetupSwitchEnabled() const {
    return Control(panel_item::kSetup)->IsEnabledSelf();
}

PanelDisplayTexts MainPanelPresenter::DisplayTexts() {
    // While the panel is disabled, the display shows the texts for no preset, together with
    // whether the module is being read.
    if (!IsEnabled()) {
        return DisplayTextsFor(std::nullopt, reading_.Reading());
    }
    DisplayedPreset shown;
    shown.channel =
        ChannelSlider().ValueText(Module().FindParameter(MULTIMODE_BASIC_CHANNEL).value);
    shown.number = Proteus::FormatObjectNumber(channelPreset_.value);
    // The name is looked up again only when shownName_ was reset or the ROM or the number changed.
    // Example: preset 12 on ROM 3 shown twice in a row reuses the stored name.
    if (!shownName_ || shownName_->romId != channelPreset_.romId ||
        shownName_->number != channelPreset_.value) {
        shownName_ =
            ShownName{channelPreset_.romId, channelPreset_.value,
                      GetObjectName(kObjectPreset, channelPreset_.romId, channelPreset_.value)};
    }
    shown.name = shownName_->name;
    shown.romId = channelPreset_.romId;
    // ROM id 0 gets no ROM name.
    if (shown.romId != 0) {
        shown.romName = Module().RomName(shown.romId);
    }
    shown.virtualModule = VirtualModuleInUse();
    return DisplayTextsFor(shown);
}

void MainPanelPresenter::EnableControls(bool enabled) {
    for (const auto& [key, control] : Controls()) {
        control->SetEnabled(enabled);
        control->Redraw();
    }
}

void MainPanelPresenter::MakePopups() {
    for (const auto* name : kSelectionPopups) {
        // Only missing popups are made, so a later connect keeps the popups already made.
        if (popups_.count(name) == 0) {
            // The kind counts up from kObjectPreset by the number of popups made so far. On the
            // first call, the first selection popup gets kObjectPreset and the second gets
            // kObjectPreset + 1.
            const int kind = kObjectPreset + static_cast<int>(popups_.size());
            popups_[name] = factory_.MakeSelectionPopup(name, kind);
        }
    }
    for (const auto* name : kEditorPopups) {
        if (popups_.count(name) == 0) {
            popups_[name] = factory_.MakeEditorPopup(name);
        }
    }
}

void MainPanelPresenter::UpdatePortLabels() {
    // portNames_ is optional; without it the labels keep their old names, but portsChanged still
    // fires.
    if (portNames_) {
        std::tie(inputPort_, outputPort_) = portNames_();
    }
    if (hooks_.portsChanged) {
        hooks_.portsChanged();
    }
}

void MainPanelPresenter::ApplyChannelRange() {
    const bool has32 = Module().HasCapability(k32ChannelsCapability);
    const bool bOpen = GetAltPort() != nullptr && GetAltPort()->IsOutputOpen();
    // ChannelRangeFor picks the range from the 32-channel capability and whether the alternate
    // port's output is open. The maximum is written into the module's own channel record.
    const ChannelRange range = ChannelRangeFor(has32, bOpen);
    Module().FindParameter(MULTIMODE_BASIC_CHANNEL).maximum = range.maximum;
    ChannelSlider().SetFormat(range.format);
}

void MainPanelPresenter::UpdateChannelRange() {
    ApplyChannelRange();
    ChannelSlider().Refresh();
}

std::string MainPanelPresenter::ConnectionText(bool connected) const {
    // Reading is reported only while not connected, so a connected module always reads
    // "Connected".
    return ConnectionStatusText(connected, !connected && reading_.Reading());
}

void MainPanelPresenter::OnConnectionStateChanged() {
    // The watch can only set reading, never clear it, so this path goes on only when reading turns
    // from false to true.
    const bool wasReading = reading_.Reading();
    reading_.OnConnectionStateChanged(Module().IsModuleConnected(), Module().IsInitialised());
    if (reading_.Reading() == wasReading) {
        return;
    }
    // The module answered: the window says it is being read rather than looking idle.
    if (hooks_.showStatus) {
        hooks_.showStatus(ConnectionText(false));
    }
    if (hooks_.displayChanged) {
        hooks_.displayChanged();
    }
}

void MainPanelPresenter::OnModuleConnected() {
    reading_.OnReadingEnded();
    shownName_.reset();
    EnableControls(true);
    if (keyboardPanel_ != nullptr) {
        // The keyboard's range record gets its full span back before the start range is set.
        keyboardPanel_->RangeRecord().minimum = KeyboardPanel::kLowestRange;
        keyboardPanel_->RangeRecord().maximum = KeyboardPanel::kHighestRange;
        keyboardPanel_->SetRange(KeyboardPanel::kStartRange);
    }
    // Preset edits address the edit buffer from here on.
    if (Parameter& select = Module().FindParameter(PRESET_SELECT); select.number == PRESET_SELECT) {
        // Runs only when FindParameter returned a record numbered PRESET_SELECT.
        select.ChangeValue(-1);
        Module().ParameterEdit(select);
    }
    // The module's records the panel shows, with their ranges (kept once known).
    for (const auto& [row, control] : made_) {
        Parameter* record = control->Own();
        // Only the module's own records are requested: numbers above zero and below the system
        // range.
        if (record != nullptr && record->number > 0 && record->number < kFirstSystemNumber) {
            Module().ParameterRequestWithMinMax(*record);
        }
    }
    ApplyChannelRange();
    UpdatePortLabels();
    arpShown_ = Module().HasCapability(kArpsCapability);
    if (hooks_.layoutChanged) {
        hooks_.layoutChanged();
    }
    MakePopups();
    RefreshControls();
    // The channel's settings and preset are read through the panel's own edit.
    Parameter channel = Module().FindParameter(MULTIMODE_BASIC_CHANNEL);
    // channel is a copy, so the module's record stays as it is until the edit. Setting the
    // previous value to the current one makes this an edit from the channel to itself.
    channel.previousValue = channel.value;
    ParameterEdit(channel);
    // The history is emptied after the channel edit, so that edit leaves no undo step.
    History().EmptyHistory();
    UpdateUndoState();
    if (hooks_.repaint) {
        hooks_.repaint();
    }
    if (hooks_.connectionChanged) {
        hooks_.connectionChanged(true);
    }
}

void MainPanelPresenter::UpdateUndoState() {
    // The Setup switch depends on the setup-dumps capability alone, whatever EnableControls set
    // before.
    Control(panel_item::kSetup)->SetEnabled(Module().HasCapability(kSetupDumpsCapability));
    Control(panel_item::kSetup)->Redraw();
    if (hooks_.undoStateChanged) {
        hooks_.undoStateChanged();
    }
}

void MainPanelPresenter::FollowChannelPreset() {
    ControlWaitCursor wait;
    std::int32_t romId = 0;
    std::int32_t number = 0;
    bool found = false;
    // With UseLCD, the preset is found by the name on the module's display: up to 16 characters
    // are requested, stopping at the first failed request, and the name is then looked up.
    // Otherwise MULTIMODE_PRESET is requested directly.
    if (GetConfigurations().GetBool(ConfigOption::UseLCD)) {
        std::vector<std::int32_t> characters;
        for (int i = 0; i < kDisplayCharacters; ++i) {
            Parameter character = Module().FindParameter(PRESET_NAME_CHAR_0 + i);
            if (!Module().ParameterRequest(character)) {
                break;
            }
            characters.push_back(character.value);
        }
        const std::string name = NameFromDisplayCharacters(characters);
        found = !name.empty() && Module().FindPreset(name, romId, number);
    } else {
        Parameter preset = Module().FindParameter(MULTIMODE_PRESET);
        found = Module().ParameterRequest(preset);
        romId = preset.romId;
        number = preset.value;
    }
    if (!found) {
        // A failure either way leaves ROM 0 and number 0.
        romId = 0;
        number = 0;
    }
    Parameter& kept = Module().FindParameter(MULTIMODE_PRESET);
    kept.ChangeValue(number, romId);
    // The selector alone: the module plays this preset already, nothing is sent for it.
    PresetSelector().OnParameterChanged(kept);
}

void MainPanelPresenter::OnParameterChanged(const Parameter& parameter) {
    // A preset chosen again (saved under its place, say) or a name changed: the display asks
    // for the name anew.
    if (parameter.number == MULTIMODE_BASIC_CHANNEL || parameter.number == MULTIMODE_PRESET ||
        (parameter.number >= PRESET_NAME_CHAR_0 && parameter.number <= PRESET_NAME_CHAR_15)) {
        shownName_.reset();
    }
    // A channel change picks up the preset that the new channel plays.
    if (parameter.number == MULTIMODE_BASIC_CHANNEL) {
        FollowChannelPreset();
    }
    // The controller editor reloads on a channel or preset change; only a preset change also stops
    // its triggers.
    if (ControllerPopup* controllers = ControllerEditor(*this);
        controllers != nullptr &&
        (parameter.number == MULTIMODE_BASIC_CHANNEL || parameter.number == MULTIMODE_PRESET)) {
        controllers->ReloadFromPreset();
        if (parameter.number == MULTIMODE_PRESET) {
            ControllerTriggersOff(*this);
        }
    }
    NotifyControls(parameter);
    if (hooks_.displayChanged) {
        hooks_.displayChanged();
    }
}

void MainPanelPresenter::OnModuleDataChanged() {
    ModuleRoot::OnModuleDataChanged();
    // A save, a copy or a restore may have renamed the preset shown.
    shownName_.reset();
    if (hooks_.displayChanged) {
        hooks_.displayChanged();
    }
}

void MainPanelPresenter::OnModuleDisconnected() {
    // A disconnect ends any reading, drops the cached name and stops the preset selector.
    reading_.OnReadingEnded();
    shownName_.reset();
    PresetSelector().Stop();
    for (const int item : {panel_item::kEditArp, panel_item::kControllers, panel_item::kEditPreset,
                           panel_item::kMaster, panel_item::kSetup}) {
        PopupSwitchCtrl& popupSwitch = PopupSwitch(item);
        // Each popup switch is set off. Its popup gets Open with no requester only when this
        // switch is the one that asked for it.
        if (Parameter* record = popupSwitch.Own()) {
            record->value = 0;
        }
        if (PopupBase* popup = popupSwitch.Holding();
            popup != nullptr && popup->Requester() == &popupSwitch) {
            popup->Open(nullptr, {});
        }
        popupSwitch.Refresh();
    }
    StopControls();
    EnableControls(false);
    if (hooks_.displayChanged) {
        hooks_.displayChanged();
    }
    if (hooks_.connectionChanged) {
        hooks_.connectionChanged(false);
    }
}

void MainPanelPresenter::OnWaiting() {
    if (hooks_.repaint) {
        hooks_.repaint();
    }
}

void MainPanelPresenter::OnProgressStart(int minimum, int maximum, const std::string& text) {
    // Before the window exists no progress is shown, and active stays false, so later text and
    // step calls are ignored as well.
    if (!windowCreated_) {
        return;
    }
    progress_.text = text;
    progress_.active = true;
    progress_.minimum = minimum;
    progress_.maximum = maximum;
    progress_.position = minimum;
    // Each start pushes one wait cursor, which is held until an OnProgressEnd pops it; starts
    // nested inside each other stack their cursors.
    progressCursors_.push_back(std::make_unique<ControlWaitCursor>());
    if (hooks_.progressChanged) {
        hooks_.progressChanged();
    }
}

void MainPanelPresenter::OnProgressText(const std::string& text) {
    if (!progress_.active) {
        return;
    }
    progress_.text = text;
    if (hooks_.progressChanged) {
        hooks_.progressChanged();
    }
}

void MainPanelPresenter::OnProgressStep() {
    // A count of steps larger than announced leaves the bar full.
    if (!progress_.active || progress_.position >= progress_.maximum) {
        return;
    }
    // With minimum 0 and maximum 3, the position goes 1, 2, 3 and then stays at 3.
    ++progress_.position;
    if (hooks_.progressChanged) {
        hooks_.progressChanged();
    }
}

void MainPanelPresenter::OnProgressEnd() {
    // Only the cursors this display raised are lowered.
    if (!progressCursors_.empty()) {
        progressCursors_.pop_back();
    }
    // The fields are reset on every end, even while a cursor from an outer start is still on the
    // stack.
    progress_ = PanelProgress{};
    if (hooks_.progressChanged) {
        hooks_.progressChanged();
    }
}

void MainPanelPresenter::OnSysExSent(const std::uint8_t* bytes, std::size_t count) {
    if (hooks_.showStatus) {
        hooks_.showStatus(SysExStatusText(bytes, count));
    }
}

void MainPanelPresenter::OnShortMessageSent(std::uint32_t message) {
    // The status is in the low byte and the data bytes are in the next two, each masked to 7 bits:
    // 0x7F40B0 gives status 0xB0, data1 0x40 and data2 0x7F.
    const std::uint32_t status = message & 0xFF;
    const auto data1 = static_cast<std::int32_t>((message >> 8) & 0x7F);
    const auto data2 = static_cast<std::int32_t>((message >> 16) & 0x7F);
    if (status >= 0xB0 && status <= 0xBF) {
        // Controller 7 goes to the volume slider and controller 10 to pan; these return here and
        // never reach the controller editor.
        TrackerCtrl* slider = data1 == 7 ? &VolumeSlider() : data1 == 10 ? &PanSlider() : nullptr;
        if (slider != nullptr) {
            // As if the user had moved it: the controller's value counted from the record's
            // minimum (both run from 0 on the module; pan's centre is 64 on either).
            if (Parameter* record = slider->Own()) {
                // Example: with minimum 0 and maximum 127, a data2 of 64 commits 64. A sum above
                // the maximum is held at the maximum, and Commit runs only when the value differs.
                const std::int32_t value = std::min(record->minimum + data2, record->maximum);
                if (record->value != value) {
                    slider->Commit(value);
                }
            }
            return;
        }
    }
    if (ControllerPopup* controllers = ControllerEditor(*this)) {
        if (status >= 0xB0 && status <= 0xBF) {
            controllers->ShowControlChange(data1, data2);
        } else if (status >= 0x80 && status <= 0x9F) {
            controllers->ShowNote(message);
        }
    }
}

bool MainPanelPresenter::ParameterEdit(Parameter& parameter) {
    return ModuleRoot::ParameterEdit(parameter);
}

std::optional<bool> MainPanelPresenter::HandleOwnNumber(Parameter& parameter) {
    // During a keyboard replay, every edit goes straight to the module and nothing is recorded.
    if (keyboardReplay_) {
        return Module().ParameterEdit(parameter);
    }
    if (parameter.number == SHORT_MIDI_MSG) {
        Module().ParameterEdit(parameter);
        return true;
    }
    // Command numbers are answered here and are never recorded in the history.
    switch (CommandOf(parameter.number)) {
        case WindowCommand::kEditPreset:
            // Acts only when the switch turns to 1.
            if (parameter.value == 1) {
                ControlWaitCursor wait;
                Module().DistributeParameterChanged(parameter);
            }
            return true;
        case WindowCommand::kSoundsOff:
            SoundsOff();
            return true;
        case WindowCommand::kEditControllers:
            // The controller editor reloads when it exists.
            if (ControllerPopup* controllers = ControllerEditor(*this);
                controllers != nullptr && parameter.value == 1) {
                controllers->ReloadFromPreset();
            }
            return true;
        case WindowCommand::kEditArp:
        case WindowCommand::kEditSetup:
            Module().DistributeParameterChanged(parameter);
            return true;
        case WindowCommand::kKeyboardClear:
            if (parameter.value == 1 && keyboard_ != nullptr) {
                keyboard_->Engine().ReleaseCurrentNote();
            }
            Module().DistributeParameterChanged(parameter);
            return true;
        default:
            break;
    }
    // While newEdit_ is true, ApplyParameter sends keyboard switch numbers to the module directly;
    // on any other call they are replayed on the keyboard panel.
    newEdit_ = true;
    const bool applied = ApplyParameter(parameter);
    newEdit_ = false;
    if (!applied) {
        return false;
    }
    // Only an applied edit is recorded.
    History().Record(parameter);
    return true;
}

bool MainPanelPresenter::ReplayOnKeyboard(Parameter& entry) {
    // An undo or redo of a keyboard switch: the keyboard takes the mode as from its switch, and
    // what it passes on here goes to the module object without being recorded again.
    Parameter* record = keyboardPanel_->OwnParameter(entry.number);
    // Numbers the keyboard panel does not own go straight to the module.
    if (record == nullptr) {
        return Module().ParameterEdit(entry);
    }
    record->ChangeValue(entry.value);
    // The flag is set only for the keyboard panel's edit, and the keyboard's controls are told of
    // the value afterwards.
    keyboardReplay_ = true;
    const bool applied = keyboardPanel_->ParameterEdit(*record);
    keyboardReplay_ = false;
    keyboardPanel_->NotifyControls(*record);
    return applied;
}

Parameter* MainPanelPresenter::OwnRecord(std::int32_t number) {
    const auto found = own_.find(number);
    // START_UNDO and END_UNDO are never handed out, even when own_ holds them.
    if (found == own_.end() || number == START_UNDO || number == END_UNDO) {
        return nullptr;
    }
    return &found->second;
}

bool MainPanelPresenter::ChangeProbe() {
    // An ANY_PARAMETER edit goes to the module first; a false result stops the channel or preset
    // change before that change is sent.
    Parameter any = SystemParameter(ANY_PARAMETER);
    return Module().ParameterEdit(any);
}

bool MainPanelPresenter::ApplyParameter(Parameter& entry) {
    // The transaction lives for the whole switch, so the module edits of each case fall inside it.
    Proteus::Transaction transaction(Module());
    switch (entry.number) {
        case START_UNDO:
        case END_UNDO:
            // Undo markers count as applied, with no module edit.
            return true;
        case MULTIMODE_BASIC_CHANNEL: {
            if (!ChangeProbe()) {
                return false;
            }
            // When the audition was on, the guard presses the module's button before the channel
            // edit and again when it goes out of scope. Since the button toggles, the audition is
            // off during the change and on again after it.
            RestoreAudition audition(Module(), own_.at(AUDITION_BUTTON));
            return Module().ParameterEdit(entry);
        }
        case MULTIMODE_PRESET: {
            if (!ChangeProbe()) {
                return false;
            }
            ControlWaitCursor wait;
            if (!Module().ParameterEdit(entry)) {
                return false;
            }
            // The module object's record follows the panel's: the dialogs that start from the
            // channel's preset (Copy Preset, Export, Dump) read it, not the panel's own copy.
            Module().FindParameter(MULTIMODE_PRESET).ChangeValue(entry.value, entry.romId);
            return true;
        }
        case CommandNumber(WindowCommand::kKeyboardLatch):
        case CommandNumber(WindowCommand::kKeyboardRepeat):
        case CommandNumber(WindowCommand::kKeyboardChord):
            if (!newEdit_ && keyboardPanel_ != nullptr) {
                return ReplayOnKeyboard(entry);
            }
            return Module().ParameterEdit(entry);
        case AUDITION_BUTTON:
            if (entry.value == 1) {
                // Turning the audition on first stops any controller triggers that are on.
                ControllerTriggersOff(*this);
            }
            // The module's button toggles: a press it did not take would leave the switch
            // showing the opposite of the module from now on.
            if (!Module().Commands().PlayAudition() && !Module().TestUI()) {
                TONARCH_LOG(kLogWarning, "%s", "The module did not take the audition button");
                return false;
            }
            return Module().ParameterEdit(entry);
        default:
            return Module().ParameterEdit(entry);
    }
}

void MainPanelPresenter::SoundsOff() {
    // The order is: triggers off, the audition off through the panel's own edit, any held keyboard
    // note released, the sounds-off messages sent, and then the listeners told.
    ControllerTriggersOff(*this);
    Parameter& audition = own_.at(AUDITION_BUTTON);
    if (audition.value == 1) {
        audition.ChangeValue(0);
        ParameterEdit(audition);
    }
    if (keyboard_ != nullptr) {
        keyboard_->Engine().ReleaseCurrentNote();
    }
    SendSoundsOff(Module(), GetAltPort());
    Module().DistributeParameterChanged(own_.at(CommandNumber(WindowCommand::kSoundsOff)));
}

std::optional<std::string> MainPanelPresenter::CycleFocus(
    const std::optional<std::string>& focusedPopup) {
    // Each popup is listed with whether it is shown, and NextFocusPopup picks the next after
    // focusedPopup. With no candidate, focus goes back to the main window and the result is empty.
    std::vector<FocusCandidate> registry;
    for (const auto& [name, popup] : Popups()) {
        const PanelPopup* window = FindPanelPopup(name);
        registry.push_back({name, window != nullptr && window->IsShown()});
    }
    const std::optional<std::string> next = NextFocusPopup(registry, focusedPopup);
    if (next.has_value()) {
        FindPanelPopup(*next)->TakeFocus();
    } else if (hooks_.focusMainWindow) {
        hooks_.focusMainWindow();
    }
    return next;
}

RestoreAudition::RestoreAudition(Proteus& proteus, const Parameter& audition)
    : proteus_(proteus), wasOn_(audition.value == 1) {
    if (wasOn_) {
        proteus_.Commands().PlayAudition();
    }
}

RestoreAudition::~RestoreAudition() {
    if (wasOn_) {
        proteus_.Commands().PlayAudition();
    }
}

}  // namespace tonarch
