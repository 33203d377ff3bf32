#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/WindowCommands.h"
#include "controls/dialogs/ModalDialog.h"

namespace tonarch {

class ButtonCtrl;
class LabelCtrl;
class SelectCtrl;

// "Edit Bank Map" without pixels: which preset each of the 128 program changes selects, sixteen
// programs to a page, each with a preset selector. The dialog never talks to the module: a
// choice stays in its line's record until the page is stored (turning the page, OK), and the
// caller reads the map and whether it changed after OK.
class BankMapPresenter : public ModalDialog {
public:
    static constexpr const char* kCaption = "Edit Bank Map";
    static constexpr const char* kHelpTopic = "BankMap.htm";
    // The word before each line's program number.
    static constexpr const char* kProgramLabel = "Program";
    static constexpr int kTooltip = 20670;
    static constexpr int kLines = 16;
    static constexpr int kLastPage = 7;
    static constexpr int kPrograms = 128;
    // Entry p (0-127): the preset program change p selects; entry 128 + p: its ROM id. Signed:
    // an entry may hold -1, which the module keeps as such.
    using Map = std::array<std::int16_t, 2 * kPrograms>;

    // The items of the lines' program numbers and selectors, and of the page buttons.
    static constexpr std::array<int, kLines> kLabelItems{1191, 1192, 1193, 1194, 1195, 1196,
                                                         1197, 1198, 1199, 1200, 1201, 1202,
                                                         1203, 1204, 1205, 1206};
    static constexpr std::array<int, kLines> kSelectorItems{1190, 1207, 1208, 1209, 1210, 1211,
                                                            1212, 1213, 1214, 1215, 1216, 1217,
                                                            1218, 1219, 1220, 1221};
    static constexpr int kPreviousItem = 1222;
    static constexpr int kNextItem = 1223;
    // PRESET_PARAMETER1_BUTTON, the first line's record; the others follow it.
    static constexpr std::int32_t kFirstLineRecord =
        CommandNumber(WindowCommand::kFirstBankMapLine);

    // title: the caller's, shown instead of the caption; owner: the window that asks, which
    // holds the preset selection the selectors open. Entry p starts as p, its ROM id as 0.
    BankMapPresenter(const std::string& title, ControlListener& owner);
    ~BankMapPresenter() override;

    // The map the dialog shows and edits; the caller copies its own in before the dialog runs
    // (page 0 is shown afresh) and reads it back after OK.
    void SetMap(const Map& map);
    const Map& GetMap() const { return map_; }
    bool Changed() const { return changed_; }
    int Page() const { return page_; }

    LabelCtrl& Label(int line) const { return *labels_.at(static_cast<std::size_t>(line)); }
    SelectCtrl& Selector(int line) const { return *selectors_.at(static_cast<std::size_t>(line)); }
    ButtonCtrl& Previous() const { return *previous_; }
    ButtonCtrl& Next() const { return *next_; }
    // "Page 1 of 8", beside the page buttons.
    LabelCtrl& PageLabel() const { return *pageLabel_; }
    std::string PageText() const;
    // The widest page text, which the label makes room for.
    static std::string WidestPageText();
    // What a screen reader calls the selector of a line: "Preset for program 1" to 16.
    static std::string SelectorName(int line);
    const Parameter& LineRecord(int line) const {
        return lines_.at(static_cast<std::size_t>(line));
    }

    // OK: the page shown is stored. (Cancel stores nothing.)
    void Accept();

    // The dialog's own records are answered here; the others go to the owner.
    bool ParameterRequest(Parameter& parameter) override;
    bool ParameterRequestWithMinMax(Parameter& parameter) override;
    // A page button turns the page; every edit of the dialog's records is told to its controls
    // and kept, nothing is sent.
    bool ParameterEdit(Parameter& parameter) override;

private:
    void ShowPage();
    void StorePage();
    Parameter* OwnLine(std::int32_t number);

    Map map_{};
    int page_ = 0;
    bool changed_ = false;
    std::array<Parameter, kLines> lines_;
    Parameter previousRecord_;
    Parameter nextRecord_;
    std::vector<std::unique_ptr<LabelCtrl>> labels_;
    std::vector<std::unique_ptr<SelectCtrl>> selectors_;
    std::unique_ptr<ButtonCtrl> previous_;
    std::unique_ptr<ButtonCtrl> next_;
    std::unique_ptr<LabelCtrl> pageLabel_;
};

}  // namespace tonarch
