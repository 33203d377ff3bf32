#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "controls/dialogs/RecordedPopup.h"
#include "windows/mainpanel/UnappliedChanges.h"
#include "windows/setupeditor/SetupRows.h"

namespace tonarch {

class ButtonCtrl;
class FileChooser;
class LabelCtrl;
class LitButtonCtrl;
class MenuCtrl;
class NameCtrl;
class Proteus;
class SelectCtrl;
class TrackerCtrl;

// One channel's row of the mixer: its label and its seven controls.
struct SetupRowControls {
    LabelCtrl* label = nullptr;
    TrackerCtrl* volume = nullptr;
    TrackerCtrl* pan = nullptr;
    SelectCtrl* preset = nullptr;
    MenuCtrl* mixOutput = nullptr;
    LitButtonCtrl* enabled = nullptr;
    LitButtonCtrl* programChange = nullptr;
    MenuCtrl* arp = nullptr;
    // By column, in SetupColumn's order.
    std::array<ControlBase*, kSetupColumns> byColumn{};
};

// "Setup Information" without pixels: the module's current multi setup as a mixer of eight
// channels a page (the setup buffer's values, so that no channel is asked of the module), its
// name, loading and saving it as a SysEx file, storing it into and restoring it from the
// module's user setups, and an undo history in which page turns count as steps. The basic
// channel's row is edited as the module's own parameters; any other row is written into the
// setup buffer and the whole setup sent. A top-level popup of the main panel.
class SetupInfoPopup : public RecordedPopup<>, public UnappliedChanges {
public:
    static constexpr const char* kName = "SetupInfo";
    static constexpr const char* kCaption = "Setup Information";
    static constexpr const char* kHelpTopic = "SetupEditor.htm";
    static constexpr int kTooltip = 20950;

    // Which setup to store into (store true) or restore; none: cancelled.
    using ChooseSetup = std::function<std::optional<std::int32_t>(bool store)>;

    SetupInfoPopup(ControlListener& panel, Proteus& proteus);
    ~SetupInfoPopup() override;

    // The file dialogs of Load and Save; the window gives the platform's, tests a script.
    void SetFileChooser(FileChooser* files) { files_ = files; }
    void SetChooseSetup(ChooseSetup choose) { chooseSetup_ = std::move(choose); }

    std::int32_t Page() const { return page_; }
    // Pages of eight channels the setup buffer holds.
    std::int32_t PageCount() const;
    // "Page 1 of 4": where the rows stand among the setup's channels.
    std::string PageText() const;
    LabelCtrl& PageLabel() const { return *pageLabel_; }
    // The channel row (0 to 7) shows on the current page.
    std::int32_t ChannelOfRow(std::size_t row) const;

    const SetupRowControls& Row(std::size_t row) const { return rows_.at(row); }
    NameCtrl& NameField() const { return *name_; }
    // One of the window's buttons by its item (the k...Item numbers).
    ButtonCtrl& Button(int item) const;
    // Every control in the order the window places them: the name, the buttons, the rows.
    const std::vector<std::pair<int, ControlBase*>>& ControlsInOrder() const { return order_; }

    // ControlListener
    bool ParameterRequest(Parameter& parameter) override;
    bool ParameterEdit(Parameter& parameter) override;

    // As a control of the main panel.
    void Refresh() override;
    void DistributeChange(const Parameter& changed) override;
    void Reload() override;
    void OnHide() override;

    // RecordedEditorOwner
    bool ApplyParameter(Parameter& entry) override;
    void UpdateUndoState() override;

    // UnappliedChanges: a change made since the setup was last stored into the module's user
    // setups, saved to a file, loaded or restored, while the history still holds one. Yes is
    // Store; No leaves the module's current setup as it is and forgets them.
    bool HasUnapplied() override { return unstored_ && records_.History().HasChanges(); }
    std::string WindowTitle() const override { return kCaption; }
    Keeping HowKept() const override { return Keeping::kStore; }
    bool ApplyForQuit() override;
    void DiscardForQuit() override { ForgetHistory(); }

    // The items of the window's buttons.
    static constexpr int kLoadItem = 1222;
    static constexpr int kSaveItem = 1223;
    static constexpr int kStoreItem = 1274;
    static constexpr int kRestoreItem = 1283;
    static constexpr int kNextItem = 1273;
    static constexpr int kPreviousItem = 1272;
    static constexpr int kUndoItem = 57643;
    static constexpr int kRedoItem = 57644;
    static constexpr int kNameItem = 1221;
    static constexpr int kPageItem = 1390;

private:
    void AddRecords();
    void MakeControls();
    void MakeButton(int item, const char* caption, std::int32_t record, int tooltip);
    void MakeRow(std::size_t row);
    template <typename Control>
    Control* Keep(int item, std::unique_ptr<Control> control);

    // The rows read from the setup buffer for the current page, their labels named.
    void LoadRows();
    bool ReadCell(SetupColumn column, std::size_t row);
    // A row whose channel the setup buffer holds; any other is disabled and never written.
    bool RowInBuffer(std::size_t row) const;
    bool BufferValid() const;
    void EnableRows();
    void EnableAll(bool enabled);
    bool RowEdit(const SetupCell& cell, const Parameter& record);
    void TurnPage(std::int32_t page);
    void MirrorBasicChannel(const Parameter& changed);

    bool LoadSetup();
    bool SaveSetup();
    bool StoreSetup();
    bool RestoreSetup();
    void ForgetHistory();

    std::int32_t page_ = 0;
    LabelCtrl* pageLabel_ = nullptr;
    FileChooser* files_ = nullptr;
    ChooseSetup chooseSetup_;
    std::vector<std::unique_ptr<ControlBase>> controls_;
    std::vector<std::pair<int, ControlBase*>> order_;
    std::array<SetupRowControls, kSetupRows> rows_{};
    NameCtrl* name_ = nullptr;
    std::map<int, ButtonCtrl*> buttons_;
    // A change was applied since the setup was last stored, saved, loaded or restored.
    bool unstored_ = false;
};

}  // namespace tonarch
