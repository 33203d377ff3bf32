// A slider dragged for two seconds at 1,000 mouse moves a second, over 0..127 and back, against
// the virtual module at MIDI wire speed on the injected clock; once with the edits paced, once
// with every move sent as it comes. The slider sits three listeners below the module object, as
// in a popup of an editor of the main panel, and the main panel tells 200 controls of every
// change. For each run: messages and bytes sent, the bytes against what the wire carries in the
// drag's time, the largest backlog (bytes not yet on their way, and how long until they are),
// how long after the last move the module holds the final value, and the CPU time a move costs
// the user-interface thread. Then a slider of the preset editor dragged with the mouse through
// the editor's presenter under the main panel's, paced and not: the values it committed and the
// messages sent by kind, where nothing but edits may follow the edits of a preset's parameters.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/PresetEditorDrag.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "emulator/VirtualModule.h"
#include "module/Proteus.h"

namespace tonarch {
namespace {

constexpr std::uint32_t kDragMs = 2000;
constexpr int kMovesPerMs = 1;
constexpr int kMoves = static_cast<int>(kDragMs) * kMovesPerMs;
constexpr int kTopValue = 127;
constexpr int kControls = 200;
constexpr std::int32_t kDragged = LAYER_FILT_FREQ;

// The value under the pointer at move index: up over the first half of the drag, down the other.
int ValueAt(int move) {
    const int half = kMoves / 2;
    const int step = move < half ? move : kMoves - 1 - move;
    return step * kTopValue / (half - 1);
}

// A window between a control and the module object: what its controls commit goes up to its
// parent. The topmost hands it to the module object.
class Link {
public:
    Link(Link* parent, Proteus* module) : parent_(parent), module_(module) {}
    bool ParameterEdit(Parameter& parameter) {
        return parent_ != nullptr ? parent_->ParameterEdit(parameter)
                                  : module_->ParameterEdit(parameter);
    }

private:
    Link* parent_;
    Proteus* module_;
};

// A stand-in for a slider: each move commits the value under the pointer, as a drag does, or
// only a value that differs from the one shown.
class Slider {
public:
    Slider(Link& listener, Parameter record, bool onlyChanges)
        : listener_(listener), record_(std::move(record)), onlyChanges_(onlyChanges) {}
    bool MoveTo(int value) {
        if (onlyChanges_ && value == record_.value) {
            return true;
        }
        const Parameter before = record_;
        record_.previousValue = record_.value;
        record_.value = value;
        if (!listener_.ParameterEdit(record_)) {
            record_ = before;
            return false;
        }
        return true;
    }

private:
    Link& listener_;
    Parameter record_;
    bool onlyChanges_;
};

// A control of the main panel: follows its parameter and redraws its text.
class Control {
public:
    explicit Control(std::int32_t number) : number_(number) {}
    void OnParameterChanged(const Parameter& parameter) {
        if (parameter.number != number_) {
            return;
        }
        value_ = parameter.value;
        char text[16];
        std::snprintf(text, sizeof text, "%d", value_);
        text_ = text;
    }

private:
    std::int32_t number_;
    std::int32_t value_ = 0;
    std::string text_;
};

// The main panel as the module object's listener: every change goes to each of its controls.
class Panel : public ProteusEvents {
public:
    Panel() {
        for (int i = 0; i < kControls; ++i) {
            // One control shows the dragged parameter; the others show the layer's neighbours.
            controls_.emplace_back(i == 0 ? kDragged : LAYER_FILT_FREQ - kControls / 2 + i);
        }
    }
    void OnParameterChanged(const Parameter& parameter) override {
        for (Control& control : controls_) {
            control.OnParameterChanged(parameter);
        }
    }

private:
    std::vector<Control> controls_;
};

struct Figures {
    bool holdsFinal = false;
    bench::Traffic traffic;
    std::size_t largestBacklogBytes = 0;
    double largestBacklogMs = 0;
    double finalAfterMs = 0;
    double cpuPerMoveUs = 0;
};

class Bench {
public:
    Bench() {
        proteus_ = std::make_unique<Proteus>(rig_.Devices(), rig_.Clock());
        proteus_->AddListener(&panel_);
    }
    ~Bench() {
        proteus_->RemoveListener(&panel_);
        proteus_->ClosePort();
        proteus_.reset();
    }
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    bool Connect() { return rig_.Connect(*proteus_); }

    Figures Drag(bool paced, bool onlyChanges) {
        proteus_->Pacing().SetEnabled(paced);
        // Away from every value of the drag, so that the module holds the final value only
        // once the last edit arrived.
        rig_.Port().WithModule(
            0, [](emulator::VirtualModule& module) { module.Model().Write(kDragged, 255); });
        Parameter record = proteus_->FindParameter(kDragged);
        record.value = 255;
        Link panelLink(nullptr, proteus_.get());
        Link editor(&panelLink, nullptr);
        Link popup(&editor, nullptr);
        Slider slider(popup, record, onlyChanges);
        rig_.Port().Traffic().Clear();

        Figures figures;
        ManualClock& clock = rig_.Clock();
        double cpu = 0;
        for (int move = 0; move < kMoves; ++move) {
            if (move % kMovesPerMs == 0 && move > 0) {
                clock.Advance(1);
            }
            // The editor's work: the wake-ups that send waiting edits, and the move.
            const double start = bench::ThreadCpuSeconds();
            proteus_->Window().DispatchPending();
            slider.MoveTo(ValueAt(move));
            cpu += bench::ThreadCpuSeconds() - start;
            rig_.Pair().Flush();
            const EditPacing::Backlog backlog = proteus_->Pacing().CurrentBacklog();
            figures.largestBacklogBytes = std::max(figures.largestBacklogBytes, backlog.bytes);
            figures.largestBacklogMs =
                std::max(figures.largestBacklogMs, static_cast<double>(backlog.us) / 1000.0);
        }
        const std::uint32_t endMs = clock.NowMs();
        // Until nothing waits and the wire is quiet.
        while (proteus_->Pacing().WaitingCount() > 0 ||
               proteus_->Pacing().CurrentBacklog().bytes > 0) {
            Pass(1);
        }
        Pass(10);
        figures.cpuPerMoveUs = cpu / kMoves * 1e6;
        figures.traffic = bench::CountTraffic(rig_.Port().Traffic());
        const int finalValue = ValueAt(kMoves - 1);
        figures.holdsFinal = rig_.Port().WithModule(0, [](emulator::VirtualModule& module) {
            return module.Model().Read(kDragged);
        }) == finalValue;
        // The module holds the final value from the arrival of the last edit.
        const auto entries = rig_.Port().Traffic().Entries();
        for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
            if (entry->direction == emulator::TrafficEntry::Direction::kToModule) {
                const double arrivalMs =
                    rig_.TimelineStartMs() + static_cast<double>(entry->wireTimeUs) / 1000.0;
                // A slider that commits only changes may have sent the final value moves
                // before the drag ended: then the module held it from the last move on.
                figures.finalAfterMs = std::max(0.0, arrivalMs - endMs);
                break;
            }
        }
        return figures;
    }

    bench::PresetEditorDragFigures DragPresetEditor(bool paced) {
        proteus_->Pacing().SetEnabled(paced);
        return bench::DragInPresetEditor(rig_, *proteus_);
    }

private:
    void Pass(std::uint32_t ms) {
        for (std::uint32_t i = 0; i < ms; ++i) {
            rig_.Clock().Advance(1);
            rig_.Settle(*proteus_);
        }
    }

    bench::WireSpeedModule rig_;
    Panel panel_;
    std::unique_ptr<Proteus> proteus_;
};

int Run() {
    bench::ScratchRun scratch("edit-drag-bench");
    if (!scratch.Made()) {
        return 1;
    }
    int status = 1;
    {
        Bench bench;
        std::printf("drag: %u ms, %d moves, 0..%d and back, %d controls told of each change\n",
                    kDragMs, kMoves, kTopValue, kControls);
        if (!bench.Connect()) {
            std::fprintf(stderr, "the virtual module did not connect\n");
        } else {
            const std::pair<const char*, Figures> runs[] = {
                {"every move, paced", bench.Drag(true, false)},
                {"every move, unpaced", bench.Drag(false, false)},
                {"changes only, paced", bench.Drag(true, true)},
                {"changes only, unpaced", bench.Drag(false, true)},
            };
            const double wireBytes = kDragMs / 1000.0 * bench::kWireBytesPerSecond;
            bench::FigureTable table({"edits", "messages", "bytes", "bytes / wire", "backlog B",
                                      "backlog ms", "final after ms", "final held", "CPU us/move"});
            status = 0;
            for (const auto& [name, f] : runs) {
                table.AddRow(
                    {name, bench::Figure(f.traffic.requests),
                     bench::Figure(f.traffic.bytesToModule),
                     bench::Figure(static_cast<double>(f.traffic.bytesToModule) / wireBytes, 2),
                     bench::Figure(f.largestBacklogBytes), bench::Figure(f.largestBacklogMs, 1),
                     bench::Figure(f.finalAfterMs, 1), f.holdsFinal ? "yes" : "NO",
                     bench::Figure(f.cpuPerMoveUs, 1)});
                status = f.holdsFinal ? status : 1;
            }
            table.Print();

            const std::pair<const char*, bench::PresetEditorDragFigures> editorRuns[] = {
                {"preset editor, paced", bench.DragPresetEditor(true)},
                {"preset editor, unpaced", bench.DragPresetEditor(false)},
            };
            std::printf("\n");
            bench::FigureTable editorTable({"drag", "values committed", "edits", "other requests",
                                            "setup dumps asked", "names asked", "bytes"});
            for (const auto& [name, f] : editorRuns) {
                editorTable.AddRow({name, bench::Figure(f.committed), bench::Figure(f.edits),
                                    bench::Figure(f.otherRequests),
                                    bench::Figure(f.setupDumpRequests),
                                    bench::Figure(f.nameRequests), bench::Figure(f.bytesToModule)});
                // Nothing but edits may follow the edits of a preset's parameters.
                status = f.committed > 0 && f.edits > 0 && f.otherRequests == 0 ? status : 1;
            }
            editorTable.Print();
        }
    }
    return status;
}

}  // namespace
}  // namespace tonarch

int main() {
    return tonarch::Run();
}
