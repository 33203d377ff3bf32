#include "bench/PresetEditorOpen.h"

#include <cstdio>
#include <functional>
#include <map>
#include <memory>

#include "bench/BenchSupport.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/ModuleRoot.h"
#include "module/Proteus.h"
#include "protocol/ProteusProtocol.h"
#include "windows/mainpanel/WindowlessPopup.h"
#include "windows/preseteditor/EditPopup.h"

namespace tonarch::bench {

namespace {

struct EditorRequester : PopupListener {
    bool OnPopupClosing() override { return true; }
};

// Value requests the module received more than once: a record read twice. The layer is chosen
// by an edit, so within one step the same bytes ask for the same record.
std::size_t RepeatedReads(const emulator::TrafficRecord& record) {
    std::map<SysExBytes, int> reads;
    std::size_t repeated = 0;
    for (const auto& entry : record.Entries()) {
        if (entry.direction == emulator::TrafficEntry::Direction::kToModule &&
            entry.bytes.size() > 5 && entry.bytes[5] == ProteusCommand::kParameterRequestMessage &&
            ++reads[entry.bytes] == 2) {
            ++repeated;
        }
    }
    return repeated;
}

void Step(const char* name, WireSpeedModule& rig, Proteus& proteus,
          const std::function<void()>& action) {
    rig.Port().Traffic().Clear();
    const double cpuStart = CpuSeconds();
    const std::uint32_t start = rig.Clock().NowMs();
    action();
    rig.Settle(proteus);
    const double seconds = TicksBetween(start, rig.Clock().NowMs()) / 1000.0;
    PrintWireFigures(name, CountTraffic(rig.Port().Traffic()), seconds, CpuSeconds() - cpuStart);
    std::printf("%s: records read twice: %zu\n", name, RepeatedReads(rig.Port().Traffic()));
}

}  // namespace

void MeasurePresetEditor(WireSpeedModule& rig, Proteus& proteus) {
    ModuleRoot root(proteus);
    // As the main panel does at a connection: preset edits address the edit buffer.
    Parameter select = proteus.FindParameter(PRESET_SELECT);
    select.ChangeValue(-1);
    proteus.ParameterEdit(select);
    EditPopup editor(root, proteus);
    editor.Initialise();
    editor.InitialiseWindow([&editor](const std::string& name) {
        return std::make_unique<WindowlessPopup>(std::make_unique<Popup>(name, false, &editor));
    });
    editor.Refresh();
    rig.Settle(proteus);
    EditorRequester requester;
    Step("preset editor first open", rig, proteus, [&] { editor.Open(&requester, {}); });
    Step("layer change", rig, proteus, [&] { editor.Control(edit_item::kLayer)->Commit(1); });
    editor.Open(nullptr, {});
}

}  // namespace tonarch::bench
