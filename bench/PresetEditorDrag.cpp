#include "bench/PresetEditorDrag.h"

#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/ControlInput.h"
#include "controls/kinds/PopupSwitchCtrl.h"
#include "controls/kinds/TrackerCtrl.h"
#include "module/Proteus.h"
#include "protocol/ProteusProtocol.h"
#include "windows/mainpanel/MainPanelPresenter.h"
#include "windows/mainpanel/WindowlessPopup.h"
#include "windows/preseteditor/EditPopup.h"

namespace tonarch::bench {

namespace {

// 200 moves at 10 ms make a two-second drag; 100 moves cover the 200-pixel width at 2 pixels a
// move.
constexpr int kMoves = 200;
constexpr std::uint32_t kMoveMs = 10;
constexpr int kSliderWidth = 200;
constexpr int kSliderHeight = 40;

// The preset editor as its window makes it; every other popup a stand-in.
class Popups : public PanelPopupFactory {
public:
    // panel stays null until DragInPresetEditor sets it, since the presenter takes this factory in
    // its constructor.
    explicit Popups(Proteus& proteus) : proteus_(proteus) {}
    std::unique_ptr<PanelPopup> MakeSelectionPopup(const std::string& name, int) override {
        return std::make_unique<WindowlessPopup>(std::make_unique<Popup>(name, false, panel));
    }
    std::unique_ptr<PanelPopup> MakeEditorPopup(const std::string& name) override {
        if (name != EditPopup::kName) {
            return std::make_unique<WindowlessPopup>(std::make_unique<Popup>(name, true, panel));
        }
        auto editor = std::make_unique<EditPopup>(*panel, proteus_);
        EditPopup& owner = *editor;
        // owner refers to the EditPopup itself, which does not move when its unique_ptr moves into
        // the WindowlessPopup, so the lambda's reference stays valid while that popup lives.
        owner.InitialiseWindow([&owner](const std::string& owned) {
            return std::make_unique<WindowlessPopup>(std::make_unique<Popup>(owned, false, &owner));
        });
        return std::make_unique<WindowlessPopup>(std::move(editor));
    }
    MainPanelPresenter* panel = nullptr;

private:
    Proteus& proteus_;
};

class FixedMeasure : public TextMeasure {
public:
    // Seven pixels a character and 13 a line, so the layout does not depend on a font: a
    // 9-character label is 63 pixels.
    int TextWidth(std::string_view text) const override {
        return static_cast<int>(text.size()) * 7;
    }
    int LineHeight() const override { return 13; }
};

// Counts the values of one parameter told as changed.
class Committed : public ProteusEvents {
public:
    explicit Committed(std::int32_t number) : number_(number) {}
    // Every notification counts, including one that repeats the value already shown.
    void OnParameterChanged(const Parameter& parameter) override {
        count += parameter.number == number_ ? 1 : 0;
    }
    std::size_t count = 0;

private:
    std::int32_t number_;
};

PresetEditorDragFigures Count(const emulator::TrafficRecord& record) {
    PresetEditorDragFigures figures;
    for (const auto& entry : record.Entries()) {
        if (entry.direction != emulator::TrafficEntry::Direction::kToModule) {
            continue;
        }
        figures.bytesToModule += entry.bytes.size();
        // Byte 5 is read only when the message is longer than 5 bytes and starts with the SysEx
        // start and manufacturer bytes; otherwise the command is 0 and the message counts as
        // another request.
        const bool moduleMessage = entry.bytes.size() > 5 && entry.bytes[0] == SysExByte::kStart &&
                                   entry.bytes[1] == SysExByte::kManufacturer;
        const std::uint8_t command = moduleMessage ? entry.bytes[5] : 0;
        if (command == ProteusCommand::kParameterValue) {
            ++figures.edits;
            continue;
        }
        // Setup dump and name requests are counted both here and in their own figures.
        ++figures.otherRequests;
        figures.setupDumpRequests += command == ProteusCommand::kSetupDumpRequest ? 1 : 0;
        figures.nameRequests += command == ProteusCommand::kNameRequest ? 1 : 0;
    }
    return figures;
}

}  // namespace

PresetEditorDragFigures DragInPresetEditor(WireSpeedModule& rig, Proteus& proteus) {
    Popups popups(proteus);
    MainPanelPresenter panel(proteus, nullptr, popups);
    popups.panel = &panel;
    // As the main window does: the display shows the channel's preset again after a change.
    MainPanelHooks hooks;
    hooks.displayChanged = [&panel] { panel.DisplayTexts(); };
    panel.SetHooks(std::move(hooks));
    // The settle lets the connection's requests finish before the editor opens, so they are not
    // counted.
    panel.OnWindowCreated();
    panel.OnModuleConnected();
    rig.Settle(proteus);
    panel.PopupSwitch(panel_item::kEditPreset).Click();
    rig.Settle(proteus);
    // The reference dynamic_cast throws std::bad_cast if the popup's logic is not an EditPopup.
    auto& editor = dynamic_cast<EditPopup&>(panel.FindPanelPopup(EditPopup::kName)->Logic());
    TrackerCtrl& slider = *editor.Made(edit_item::kFrequency).tracker;
    FixedMeasure measure;
    slider.SetGeometry(kSliderWidth, kSliderHeight, measure);

    // The listener is added and the traffic cleared after the editor opens, so opening it counts
    // neither as a commit nor as traffic.
    Committed committed(slider.Own()->number);
    proteus.AddListener(&committed);
    rig.Port().Traffic().Clear();
    const ControlRect thumb = slider.GetLayout().thumb;
    const int x = (thumb.left + thumb.right) / 2;
    const int y = (thumb.top + thumb.bottom) / 2;
    slider.MousePress(x, y);
    // Across to the right end, then back to the left, a pixel or more a move.
    const int span = kSliderWidth;
    for (int move = 1; move <= kMoves; ++move) {
        rig.Clock().Advance(kMoveMs);
        // Waiting wake-ups run before each move, as on the user-interface thread, so paced edits
        // leave between moves.
        proteus.Window().DispatchPending();
        // Move 50 is at 100 pixels, move 100 at 200, move 150 back at 100 and move 200 at 0. The
        // pointer thus goes from x − 98 to x + 100 and back to x − 100.
        const int along = move <= kMoves / 2 ? move * span / (kMoves / 2)
                                             : span - (move - kMoves / 2) * 2 * span / kMoves;
        slider.MouseMove(x - span / 2 + along, y);
        rig.Pair().Flush();
    }
    slider.MouseRelease(x - span / 2, y);
    // Until every edit left and the wire is quiet.
    while (proteus.Pacing().WaitingCount() > 0 || proteus.Pacing().CurrentBacklog().bytes > 0) {
        rig.Clock().Advance(1);
        rig.Settle(proteus);
    }
    // A further 10 ms lets the last replies and notifications arrive before counting.
    rig.Clock().Advance(kMoveMs);
    rig.Settle(proteus);
    // committed is a local, so it must leave the module's listeners before it goes out of scope.
    proteus.RemoveListener(&committed);

    PresetEditorDragFigures figures = Count(rig.Port().Traffic());
    figures.committed = committed.count;
    editor.Open(nullptr, {});
    return figures;
}

}  // namespace tonarch::bench
