/*
 * Runs the bank map dialog without its window. Sixteen lines each pair a program-number label with
 * a preset selector bound to one of the dialog's own line records, and Previous and Next page
 * through the 128 programs. ShowPage copies the current page of map_ into the line records and
 * controls. Selector choices land only in those records, and StorePage writes them back into map_
 * and sets changed_, before every page turn and on Accept. Requests and edits of the dialog's own
 * records are answered here; all others pass to ModalDialog.
 */
#include "windows/bankmap/BankMapPresenter.h"

#include <optional>

#include "catalogue/SimmData.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/SystemParameters.h"
#include "controls/kinds/ButtonCtrls.h"
#include "controls/kinds/SelectCtrl.h"
#include "controls/kinds/ValueCtrls.h"
#include "module/Proteus.h"
#include "platform/text/Format.h"
#include "services/StringTable.h"

namespace tonarch {

namespace {

constexpr int kBankMapSelectCaption = 177;
// Each line's selector tooltip is this id plus the line index.
constexpr int kBankMapFirstLineTooltip = 20671;
constexpr int kBankMapPreviousTooltip = 20688;
constexpr int kBankMapNextTooltip = 20687;
constexpr const char* kBankMapPresetPopup = "PresetSelection";

}  // namespace

BankMapPresenter::BankMapPresenter(const std::string& title, ControlListener& owner)
    : ModalDialog(title.empty() ? std::string(kCaption) : title, false, &owner, kHelpTopic),
      previousRecord_(SystemParameter(PREV_PARAMETER_BUTTON)),
      nextRecord_(SystemParameter(NEXT_PARAMETER_BUTTON)) {
    SetTooltipId(kTooltip);
    // The map starts as the identity, so program p selects preset p; the ROM-id half stays 0 from
    // map_'s value initialisation.
    for (int p = 0; p < kPrograms; ++p) {
        map_[static_cast<std::size_t>(p)] = static_cast<std::int16_t>(p);
    }
    // Line records take consecutive system records from kFirstLineRecord, the same range OwnLine
    // recognises, and are registered before the selectors bind them.
    for (int line = 0; line < kLines; ++line) {
        Parameter& record = lines_[static_cast<std::size_t>(line)];
        record = SystemParameter(kFirstLineRecord + line);
        RegisterParameter(record);
    }
    RegisterParameter(previousRecord_);
    RegisterParameter(nextRecord_);
    for (int line = 0; line < kLines; ++line) {
        auto label = std::make_unique<LabelCtrl>(*this);
        label->Register(0);
        labels_.push_back(std::move(label));
        auto selector = std::make_unique<SelectCtrl>(*this);
        selector->BindOne(nullptr, 0, lines_[static_cast<std::size_t>(line)]);
        selector->Setup(kObjectPreset, false, true, kBankMapPresetPopup,
                        StringText(kBankMapSelectCaption), kBankMapFirstLineTooltip + line, {});
        selectors_.push_back(std::move(selector));
    }
    previous_ = std::make_unique<ButtonCtrl>(*this);
    previous_->BindOne(nullptr, 0, previousRecord_);
    previous_->SetCaption("Previous");
    previous_->Register(kBankMapPreviousTooltip);
    next_ = std::make_unique<ButtonCtrl>(*this);
    next_->BindOne(nullptr, 0, nextRecord_);
    next_->SetCaption("Next");
    next_->Register(kBankMapNextTooltip);
    pageLabel_ = std::make_unique<LabelCtrl>(*this);
    pageLabel_->Register(0);
    ShowPage();
}

BankMapPresenter::~BankMapPresenter() {
    // The selectors let the preset selection go before the routing they are registered with.
    for (const auto& selector : selectors_) {
        selector->Stop();
        UnregisterControl(*selector);
    }
    for (const auto& label : labels_) {
        UnregisterControl(*label);
    }
    UnregisterControl(*previous_);
    UnregisterControl(*next_);
    UnregisterControl(*pageLabel_);
}

void BankMapPresenter::SetMap(const Map& map) {
    map_ = map;
    page_ = 0;
    ShowPage();
}

void BankMapPresenter::ShowPage() {
    for (int line = 0; line < kLines; ++line) {
        const auto program = static_cast<std::size_t>(page_ * kLines + line);
        LabelCtrl& label = *labels_[static_cast<std::size_t>(line)];
        // Programs count from 1 on screen.
        label.SetCaption(std::to_string(program + 1));
        label.Redraw();
        // The selector is told with a copy: told with its own record, it would see no change.
        Parameter shown = lines_[static_cast<std::size_t>(line)];
        shown.ChangeValue(map_[program], map_[kPrograms + program]);
        SelectCtrl& selector = *selectors_[static_cast<std::size_t>(line)];
        selector.OnParameterChanged(shown);
        // The line record takes the shown value, so StorePage finds a difference only if the
        // selector is edited afterwards.
        lines_[static_cast<std::size_t>(line)] = shown;
        selector.Refresh();
    }
    // Previous is disabled on page 0, and Next on page kLastPage.
    previous_->SetEnabled(page_ != 0);
    previous_->Redraw();
    next_->SetEnabled(page_ != kLastPage);
    next_->Redraw();
    pageLabel_->SetCaption(PageText());
    pageLabel_->Redraw();
}

std::string BankMapPresenter::PageText() const {
    // page_ counts from 0, so page 0 reads "Page 1 of 8".
    return Format("Page %d of %d", page_ + 1, kLastPage + 1);
}

std::string BankMapPresenter::WidestPageText() {
    // Puts the last page number in both places, which gives "Page 8 of 8".
    return Format("Page %d of %d", kLastPage + 1, kLastPage + 1);
}

std::string BankMapPresenter::SelectorName(int line) {
    return Format("Preset for program %d", line + 1);
}

// Only lines whose value or ROM id differ from map_ are written and set changed_. Both values are
// narrowed to int16. changed_ is never cleared here, so it stays true once any page has been
// stored with a change.
void BankMapPresenter::StorePage() {
    for (int line = 0; line < kLines; ++line) {
        const auto program = static_cast<std::size_t>(page_ * kLines + line);
        const Parameter& record = lines_[static_cast<std::size_t>(line)];
        if (record.value != map_[program] || record.romId != map_[kPrograms + program]) {
            map_[program] = static_cast<std::int16_t>(record.value);
            map_[kPrograms + program] = static_cast<std::int16_t>(record.romId);
            changed_ = true;
        }
    }
}

void BankMapPresenter::Accept() {
    StorePage();
}

// Maps a record number to one of the dialog's own records: the two page buttons or one of the
// sixteen lines. Returns nullptr for any other number, which the callers hand on to ModalDialog.
Parameter* BankMapPresenter::OwnLine(std::int32_t number) {
    if (number == PREV_PARAMETER_BUTTON) {
        return &previousRecord_;
    }
    if (number == NEXT_PARAMETER_BUTTON) {
        return &nextRecord_;
    }
    if (number >= kFirstLineRecord && number < kFirstLineRecord + kLines) {
        return &lines_[static_cast<std::size_t>(number - kFirstLineRecord)];
    }
    return nullptr;
}

bool BankMapPresenter::ParameterRequest(Parameter& parameter) {
    // The dialog's own records are answered as they stand, so their values come from the dialog,
    // not the module.
    if (OwnLine(parameter.number) != nullptr) {
        return true;
    }
    return ModalDialog::ParameterRequest(parameter);
}

bool BankMapPresenter::ParameterRequestWithMinMax(Parameter& parameter) {
    if (OwnLine(parameter.number) != nullptr) {
        return true;
    }
    return ModalDialog::ParameterRequestWithMinMax(parameter);
}

bool BankMapPresenter::ParameterEdit(Parameter& parameter) {
    Parameter* own = OwnLine(parameter.number);
    if (own == nullptr) {
        return ModalDialog::ParameterEdit(parameter);
    }
    // Held while the edit is handled, and only when GetProteus gives a module.
    std::optional<ProteusTransaction> transaction;
    if (Proteus* proteus = GetProteus()) {
        transaction.emplace(*proteus);
    }
    // A page turn stores the shown page first, so the choices made on it survive. A button pressed
    // on the first or last page turns nothing and only reaches the notification.
    if (parameter.number == PREV_PARAMETER_BUTTON && page_ != 0) {
        StorePage();
        --page_;
        ShowPage();
    } else if (parameter.number == NEXT_PARAMETER_BUTTON && page_ < kLastPage) {
        StorePage();
        ++page_;
        ShowPage();
    } else if (own != &parameter) {
        // A selector's choice: kept in its line until the page is stored.
        *own = parameter;
    }
    // Every edit of the dialog's own records, whether or not it turns the page, is told to the
    // controls and reported handled.
    NotifyControls(parameter);
    return true;
}

}  // namespace tonarch
