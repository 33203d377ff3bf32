/*
 * Shows a setup's channels one page of kSetupRows rows at a time, with each row's controls bound
 * to the popup's own records rather than the module's. The records are made first and then the
 * controls that bind them. LoadRows reads the current page's cells from the setup buffer into the
 * records and updates each control, while EnableRows and UpdateUndoState follow the buffer's
 * validity and the history. A change to one of the module's own setup parameters is mirrored into
 * the basic channel's row when that row is on the page shown.
 */
#include "windows/setupeditor/SetupInfoPopup.h"

#include "catalogue/SimmData.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/SystemParameters.h"
#include "controls/WindowCommands.h"
#include "controls/kinds/ButtonCtrls.h"
#include "controls/kinds/MenuCtrl.h"
#include "controls/kinds/SelectCtrl.h"
#include "controls/kinds/TrackerCtrl.h"
#include "controls/kinds/ValueCtrls.h"
#include "module/Proteus.h"
#include "platform/text/Format.h"
#include "services/StringTable.h"

namespace tonarch {

namespace {

constexpr int kSetupNameCharacters = 16;
constexpr int kSetupNameTooltip = 20951;
constexpr int kSetupSelectPresetCaption = 177;
// The channels' names with and without a B side ("1A" … "16B", "1" … "16").
constexpr int kSetupChannelFormat32 = 19;
constexpr int kSetupChannelFormat16 = 18;
// PAGE_SELECT ranges from 0 to this value, so there are at most four pages.
constexpr std::int32_t kSetupHighestPage = 3;

// The buttons' records, in the order they are registered, before PAGE_SELECT.
constexpr std::array<std::int32_t, 8> kSetupButtonRecords{
    CommandNumber(WindowCommand::kLoadSetup),
    CommandNumber(WindowCommand::kSaveSetup),
    CommandNumber(WindowCommand::kStoreSetup),
    CommandNumber(WindowCommand::kRestoreSetup),
    NEXT_PARAMETER_BUTTON,
    PREV_PARAMETER_BUTTON,
    UNDO_PARAMETER_BUTTON,
    REDO_PARAMETER_BUTTON};

}  // namespace

// AddRecords must run before MakeControls, because every control binds a record fetched through
// records_.Record.
SetupInfoPopup::SetupInfoPopup(ControlListener& panel, Proteus& proteus)
    : RecordedPopup(proteus, kName, true, &panel, kHelpTopic) {
    SetTooltipId(kTooltip);
    AddRecords();
    MakeControls();
}

SetupInfoPopup::~SetupInfoPopup() {
    // Each control is stopped and unregistered before controls_ destroys it.
    for (const auto& control : controls_) {
        control->Stop();
        UnregisterControl(*control);
    }
}

void SetupInfoPopup::AddRecords() {
    for (const std::int32_t number : kSetupButtonRecords) {
        AddOwnRecord(number);
    }
    AddOwnRecord(PAGE_SELECT, 0, 0, kSetupHighestPage);
    // One record per column for each row, with the column's starting value and range. The rows
    // reuse these records on every page, since each page reads its own values into them.
    for (const SetupColumnInfo& column : SetupColumns()) {
        for (std::size_t row = 0; row < kSetupRows; ++row) {
            AddOwnRecord(SetupRecordNumber(column.column, row), column.value, column.minimum,
                         column.maximum);
        }
    }
    // A name typed over several characters and a drag are one step each, between markers.
    AddGroupMarkers();
}

// controls_ owns the control, order_ keeps item and control in creation order for EnableAll, and
// the returned pointer stays valid while controls_ holds the control.
template <typename Control>
Control* SetupInfoPopup::Keep(int item, std::unique_ptr<Control> control) {
    Control* made = control.get();
    RegisterControl(*made);
    order_.emplace_back(item, made);
    controls_.push_back(std::move(control));
    return made;
}

void SetupInfoPopup::MakeButton(int item, const char* caption, std::int32_t record, int tooltip) {
    auto button = std::make_unique<ButtonCtrl>(*this);
    button->BindOne(nullptr, 0, *records_.Record(record));
    button->SetCaption(caption);
    button->Register(tooltip);
    buttons_[item] = Keep(item, std::move(button));
}

void SetupInfoPopup::MakeControls() {
    // The name field binds the module's own name characters, MULTI_NAME_CHAR0 and the fifteen
    // after it, rather than records of the popup, and ParameterRequest answers these from the
    // setup buffer.
    auto name = std::make_unique<NameCtrl>(*this);
    std::vector<Parameter*> characters;
    for (int i = 0; i < kSetupNameCharacters; ++i) {
        characters.push_back(&proteus_.FindParameter(MULTI_NAME_CHAR0 + i));
    }
    name->Bind(&proteus_.MasterDependencies(), 0, std::move(characters));
    name->SetCaption("Setup N&ame:");
    name->Register(kSetupNameTooltip);
    name_ = Keep(kNameItem, std::move(name));

    MakeButton(kLoadItem, "&Load Setup", CommandNumber(WindowCommand::kLoadSetup), 20953);
    MakeButton(kSaveItem, "&Save Setup", CommandNumber(WindowCommand::kSaveSetup), 20954);
    MakeButton(kRestoreItem, "&Restore Setup", CommandNumber(WindowCommand::kRestoreSetup), 20956);
    MakeButton(kStoreItem, "S&tore Setup", CommandNumber(WindowCommand::kStoreSetup), 20955);
    for (std::size_t row = 0; row < kSetupRows; ++row) {
        MakeRow(row);
    }
    MakeButton(kPreviousItem, "&Previous", PREV_PARAMETER_BUTTON, 20958);
    MakeButton(kNextItem, "&Next", NEXT_PARAMETER_BUTTON, 20957);
    auto page = std::make_unique<LabelCtrl>(*this);
    page->SetCaption(PageText());
    page->Register(0);
    pageLabel_ = Keep(kPageItem, std::move(page));
    MakeButton(kUndoItem, "&Undo", UNDO_PARAMETER_BUTTON, 20966);
    MakeButton(kRedoItem, "&Redo", REDO_PARAMETER_BUTTON, 20967);
}

void SetupInfoPopup::MakeRow(std::size_t row) {
    const SetupRowItems& items = SetupRowTable()[row];
    SetupRowControls& made = rows_[row];
    const auto record = [this, row](SetupColumn column) {
        return records_.Record(SetupRecordNumber(column, row));
    };
    const auto item = [&items](SetupColumn column) {
        return items.items[static_cast<std::size_t>(column)];
    };

    auto label = std::make_unique<LabelCtrl>(*this);
    // The channel's proper name comes with the first load of the rows.
    label->SetCaption(std::to_string(row));
    label->Register(0);
    made.label = Keep(items.label, std::move(label));

    const TrackerCtrl::Options sliderOptions{
        .ticks = true, .tickLength = 4, .undoGrouping = true, .liveTracking = false};
    const auto slider = [&](SetupColumn column, const char* caption, int tooltip) {
        auto tracker = std::make_unique<TrackerCtrl>(*this);
        tracker->BindOne(nullptr, 0, *record(column));
        tracker->SetCaption(caption);
        tracker->Setup(tooltip, sliderOptions);
        return Keep(item(column), std::move(tracker));
    };
    const auto menu = [&](SetupColumn column, ValueNameList names, int tooltip) {
        auto picker = std::make_unique<MenuCtrl>(*this);
        picker->BindOne(nullptr, 0, *record(column));
        picker->Setup(MenuCtrl::kPlain, &proteus_.ValueNames(names), tooltip);
        return Keep(item(column), std::move(picker));
    };
    const auto lamp = [&](SetupColumn column, const char* caption, int tooltip) {
        auto button = std::make_unique<LitButtonCtrl>(*this);
        button->BindOne(nullptr, 0, *record(column));
        button->SetCaption(caption);
        button->Register(tooltip);
        return Keep(item(column), std::move(button));
    };

    // The preset cell is a SelectCtrl for kObjectPreset, titled with the Select Preset caption
    // text; OnHide stops each one.
    auto preset = std::make_unique<SelectCtrl>(*this);
    preset->BindOne(nullptr, 0, *record(SetupColumn::kPreset));
    preset->Setup(kObjectPreset, false, true, "PresetSelection",
                  StringText(kSetupSelectPresetCaption), 20961, {});
    made.preset = Keep(item(SetupColumn::kPreset), std::move(preset));
    made.volume = slider(SetupColumn::kVolume, "", 20959);
    made.pan = slider(SetupColumn::kPan, "", 20960);
    made.mixOutput = menu(SetupColumn::kMixOutput, ValueNameList::MIX_OUTPUT, 20962);
    made.arp = menu(SetupColumn::kArp, ValueNameList::MULTIMODE_ARP_NAME, 20965);
    made.enabled = lamp(SetupColumn::kChannelEnable, "Enabled", 20963);
    made.programChange = lamp(SetupColumn::kProgramChange, "Prog Change", 20964);
    // Indexed everywhere by a cast SetupColumn, so this order has to follow SetupColumn's values.
    made.byColumn = {made.volume,  made.pan,           made.preset, made.mixOutput,
                     made.enabled, made.programChange, made.arp};
}

// at() throws std::out_of_range for an item that has no button.
ButtonCtrl& SetupInfoPopup::Button(int item) const {
    return *buttons_.at(item);
}

// Integer division drops a partial last page, and a buffer with fewer channels than rows still
// gets one page.
std::int32_t SetupInfoPopup::PageCount() const {
    const std::int32_t pages =
        proteus_.Setup().ChannelCount() / static_cast<std::int32_t>(kSetupRows);
    return pages < 1 ? 1 : pages;
}

// page_ counts from zero, so page_ 1 of four pages reads "Page 2 of 4".
std::string SetupInfoPopup::PageText() const {
    return Format("Page %d of %d", page_ + 1, PageCount());
}

std::int32_t SetupInfoPopup::ChannelOfRow(std::size_t row) const {
    return page_ * static_cast<std::int32_t>(kSetupRows) + static_cast<std::int32_t>(row);
}

bool SetupInfoPopup::BufferValid() const {
    return proteus_.Setup().ValidateSetupBuffer();
}

bool SetupInfoPopup::RowInBuffer(std::size_t row) const {
    return ChannelOfRow(row) < proteus_.Setup().ChannelCount();
}

// The module's parameter is used as the template that the buffer's value is read into. When the
// row is past the buffer or the read fails, the own record is left as it was and the result is
// false.
bool SetupInfoPopup::ReadCell(SetupColumn column, std::size_t row) {
    Parameter& own = *records_.Record(SetupRecordNumber(column, row));
    if (!RowInBuffer(row)) {
        return false;
    }
    Parameter read = proteus_.FindParameter(SetupColumnOf(column).moduleNumber);
    if (!proteus_.Setup().GetSetupParameter(ChannelOfRow(row), read)) {
        return false;
    }
    own.ChangeValue(read.value, column == SetupColumn::kPreset ? read.romId : own.romId);
    return true;
}

void SetupInfoPopup::LoadRows() {
    const int format = proteus_.HasCapability(kCapability32Channels) ? kSetupChannelFormat32
                                                                     : kSetupChannelFormat16;
    for (std::size_t row = 0; row < kSetupRows; ++row) {
        SetupRowControls& made = rows_[row];
        made.label->SetCaption(proteus_.FormatValue(format, ChannelOfRow(row)));
        made.label->Redraw();
        for (const SetupColumnInfo& column : SetupColumns()) {
            // A failed ReadCell is not checked: the control is still updated and shows whatever
            // the record already held.
            ReadCell(column.column, row);
            made.byColumn[static_cast<std::size_t>(column.column)]->OnParameterChanged(
                *records_.Record(SetupRecordNumber(column.column, row)));
        }
    }
    if (pageLabel_ != nullptr) {
        pageLabel_->SetCaption(PageText());
        pageLabel_->Redraw();
    }
    EnableRows();
}

void SetupInfoPopup::EnableRows() {
    // With an invalid buffer, no row is usable unless TestUI is on.
    const bool valid = BufferValid();
    for (std::size_t row = 0; row < kSetupRows; ++row) {
        // A row past the buffer's channels would be written over its triggers and parts.
        const bool usable = valid ? RowInBuffer(row) : proteus_.TestUI();
        for (ControlBase* control : rows_[row].byColumn) {
            control->SetEnabled(usable);
            control->Redraw();
        }
        rows_[row].label->SetEnabled(usable);
        rows_[row].label->Redraw();
    }
}

void SetupInfoPopup::EnableAll(bool enabled) {
    // Covers every kept control: the name field and the buttons as well as the rows.
    for (const auto& [item, control] : order_) {
        control->SetEnabled(enabled);
        control->Redraw();
    }
}

void SetupInfoPopup::UpdateUndoState() {
    // Previous and Next follow the page bounds, and Save Setup is enabled only while the buffer is
    // valid.
    Button(kPreviousItem).SetEnabled(page_ > 0);
    Button(kPreviousItem).Redraw();
    Button(kNextItem).SetEnabled(page_ < PageCount() - 1);
    Button(kNextItem).Redraw();
    const UndoRedo& history = records_.History();
    ShowHistoryButtons(Button(kUndoItem), Button(kRedoItem), history);
    Button(kSaveItem).SetEnabled(BufferValid());
    Button(kSaveItem).Redraw();
}

void SetupInfoPopup::Refresh() {
    // Every row first takes the module's current value for its column. With a valid buffer,
    // LoadRows then replaces these with the buffer's values; otherwise they stay, and the controls
    // are enabled only under TestUI.
    for (const SetupColumnInfo& column : SetupColumns()) {
        const Parameter& module = proteus_.FindParameter(column.moduleNumber);
        for (std::size_t row = 0; row < kSetupRows; ++row) {
            Parameter& own = *records_.Record(SetupRecordNumber(column.column, row));
            own.ChangeValue(module.value,
                            column.column == SetupColumn::kPreset ? module.romId : own.romId);
        }
    }
    if (BufferValid()) {
        EnableAll(true);
        LoadRows();
        UpdateUndoState();
    } else {
        EnableAll(proteus_.TestUI());
    }
    RefreshControls();
}

void SetupInfoPopup::Reload() {
    // Opened again: what the setup buffer holds now.
    if (BufferValid()) {
        LoadRows();
    }
    UpdateUndoState();
}

bool SetupInfoPopup::ParameterRequest(Parameter& parameter) {
    if (const std::optional<SetupCell> cell = SetupCellOf(parameter.number)) {
        // Only the popup's own cell record is read from the buffer; a copy with the same number
        // falls through to Popup.
        if (&parameter == records_.Record(parameter.number)) {
            return ReadCell(cell->column, cell->row);
        }
    }
    // Name characters are answered from the setup buffer, and the result is true whatever the read
    // gave.
    if (parameter.number >= MULTI_NAME_CHAR0 &&
        parameter.number < MULTI_NAME_CHAR0 + kSetupNameCharacters) {
        // The setup's own fields have no channel.
        proteus_.Setup().GetSetupParameter(-1, parameter);
        return true;
    }
    if (parameter.number == PAGE_SELECT) {
        // The selector reports page_, keeping the old value in previousValue.
        parameter.previousValue = parameter.value;
        parameter.value = page_;
        return true;
    }
    return Popup::ParameterRequest(parameter);
}

void SetupInfoPopup::DistributeChange(const Parameter& changed) {
    // Handled only while there is a requester; every change still reaches Popup::DistributeChange.
    if (Requester() != nullptr) {
        if (changed.number == SETUP_RELOAD_NOTIFIER && BufferValid()) {
            // A setup that came since the last refresh makes the window usable again.
            EnableAll(true);
            LoadRows();
            UpdateUndoState();
        } else {
            MirrorBasicChannel(changed);
        }
    }
    Popup::DistributeChange(changed);
}

void SetupInfoPopup::MirrorBasicChannel(const Parameter& changed) {
    const std::optional<SetupColumn> column = SetupColumnForModuleNumber(changed.number);
    if (!column.has_value()) {
        return;
    }
    const std::int32_t channel = proteus_.FindParameter(MULTIMODE_BASIC_CHANNEL).value;
    // Finds the basic channel's row on the shown page: channel kSetupRows + 2 on page 1 is row 2.
    // A channel on another page leaves the records alone.
    const std::int32_t row = channel - page_ * static_cast<std::int32_t>(kSetupRows);
    if (row < 0 || row >= static_cast<std::int32_t>(kSetupRows)) {
        return;
    }
    const auto at = static_cast<std::size_t>(row);
    Parameter& own = *records_.Record(SetupRecordNumber(*column, at));
    // When both value and romId are unchanged, the control is left untouched.
    if (own.value == changed.value && own.romId == changed.romId) {
        return;
    }
    own.ChangeValue(changed.value, *column == SetupColumn::kPreset ? changed.romId : own.romId);
    rows_[at].byColumn[static_cast<std::size_t>(*column)]->OnParameterChanged(own);
}

void SetupInfoPopup::OnHide() {
    for (SetupRowControls& row : rows_) {
        row.preset->Stop();
    }
    Popup::OnHide();
}

}  // namespace tonarch
