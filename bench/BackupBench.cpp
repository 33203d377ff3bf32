// A full backup of the 32-channel module with arps (512 presets, 64 setups, 100 arps, 12
// tunings, the bank map) and its restore, at MIDI wire speed with 1 ms processing a request, on
// the injected clock so that the protocol figures are the same on every run. For each kind and
// in total: requests sent, bytes each way, protocol time, the wire floor (the busier direction's
// bytes at 3,125 bytes a second), their ratio and the CPU time the process spent. "other" is the
// edit preset and current setup kept and put back, and the last round trip of a restore.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "module/Proteus.h"

namespace tonarch {
namespace {

using bench::CpuSeconds;

const char* const kOther = "other";
const char* const kKinds[] = {"Setup", "Preset", "Arp", "Tuning", "Bank Map", kOther};

struct Figures {
    bench::Traffic traffic;
    double protocolSeconds = 0;
    double cpuSeconds = 0;
};

// The kind an operation's progress text names ("Backing Up Preset 37": "Preset").
std::string KindOf(const std::string& text) {
    for (const char* kind : kKinds) {
        if (text.find(std::string(" ") + kind) != std::string::npos) {
            return kind;
        }
    }
    return kOther;
}

// Notes when each kind's work starts, on the run's clock and in CPU time.
class Checkpoints : public ProteusEvents {
public:
    explicit Checkpoints(Clock& clock) : clock_(clock) {}

    struct Mark {
        std::uint32_t timeMs = 0;
        double cpu = 0;
        std::string kind;
    };
    void Start() {
        marks.clear();
        Note(kOther);
    }
    void Note(const std::string& kind) {
        if (marks.empty() || marks.back().kind != kind) {
            marks.push_back({clock_.NowMs(), CpuSeconds(), kind});
        }
    }

    void OnProgressStart(int, int maximum, const std::string&) override {
        steps_ = 0;
        maximum_ = maximum;
    }
    void OnProgressText(const std::string& text) override { Note(KindOf(text)); }
    // After the last object the edit preset and current setup are put back.
    void OnProgressStep() override {
        if (++steps_ == maximum_) {
            Note(kOther);
        }
    }
    void OnProgressEnd() override { Note(kOther); }

    std::vector<Mark> marks;

private:
    Clock& clock_;
    int steps_ = 0;
    int maximum_ = 0;
};

class Bench {
public:
    Bench() : checkpoints_(rig_.Clock()) {
        proteus_ = std::make_unique<Proteus>(rig_.Devices(), rig_.Clock());
    }
    ~Bench() {
        proteus_->ClosePort();
        proteus_.reset();
    }
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    bool Connect() {
        const bool connected = rig_.Connect(*proteus_);
        proteus_->AddListener(&checkpoints_);
        return connected;
    }

    // Runs a backup or restore; the figures by kind, and the total under "total".
    bool Run(const std::filesystem::path& folder, bool isBackup,
             std::map<std::string, Figures>& figures) {
        rig_.Port().Traffic().Clear();
        checkpoints_.Start();
        const bool done = proteus_->Backup().BackupModule(folder, isBackup, BackupKinds{});
        rig_.Settle(*proteus_);
        checkpoints_.Note("end");
        const auto& marks = checkpoints_.marks;
        for (std::size_t i = 0; i + 1 < marks.size(); ++i) {
            Figures& kind = figures[marks[i].kind];
            kind.protocolSeconds += TicksBetween(marks[i].timeMs, marks[i + 1].timeMs) / 1000.0;
            kind.cpuSeconds += marks[i + 1].cpu - marks[i].cpu;
        }
        Figures& total = figures["total"];
        total.protocolSeconds = TicksBetween(marks.front().timeMs, marks.back().timeMs) / 1000.0;
        total.cpuSeconds = marks.back().cpu - marks.front().cpu;
        for (const auto& entry : rig_.Port().Traffic().Entries()) {
            // The kind whose work was going on when the message crossed.
            std::string kind = kOther;
            for (const auto& mark : marks) {
                if (TicksBetween(mark.timeMs, entry.timeMs) <=
                    TicksBetween(marks.front().timeMs, entry.timeMs)) {
                    kind = mark.kind == "end" ? kOther : mark.kind;
                }
            }
            figures[kind].traffic.Add(entry);
            total.traffic.Add(entry);
        }
        return done;
    }

    Proteus& Module() { return *proteus_; }
    const bench::WireSpeedModule& Rig() const { return rig_; }

private:
    bench::WireSpeedModule rig_;
    Checkpoints checkpoints_;
    std::unique_ptr<Proteus> proteus_;
};

void Print(const char* run, const std::map<std::string, Figures>& figures) {
    bench::FigureTable table(
        {run, "kind", "requests", "bytes to", "bytes from", "time s", "floor s", "ratio", "CPU s"});
    std::vector<std::string> order(std::begin(kKinds), std::end(kKinds));
    order.push_back("total");
    for (const std::string& kind : order) {
        const auto found = figures.find(kind);
        if (found == figures.end()) {
            continue;
        }
        const Figures& f = found->second;
        const double floor = f.traffic.WireFloorSeconds();
        table.AddRow(
            {run, kind, bench::Figure(f.traffic.requests), bench::Figure(f.traffic.bytesToModule),
             bench::Figure(f.traffic.bytesFromModule), bench::Figure(f.protocolSeconds, 3),
             bench::Figure(floor, 3), bench::Figure(floor > 0 ? f.protocolSeconds / floor : 0.0, 2),
             bench::Figure(f.cpuSeconds, 3)});
    }
    table.Print();
}

int Run() {
    bench::ScratchRun scratch("backup-bench");
    if (!scratch.Made()) {
        return 1;
    }
    const std::filesystem::path folder = scratch.DataFolder() / "bench";
    int status = 1;
    {
        Bench bench;
        std::printf("module: %s; processing latency %u us a request; wire speed 320 us a byte\n",
                    bench.Rig().Description().c_str(), bench::kProcessingUs);
        std::printf("options: start-up delay 0, write delay 0\n");
        if (!bench.Connect()) {
            std::fprintf(stderr, "the module did not connect\n");
        } else {
            std::map<std::string, Figures> backup;
            std::map<std::string, Figures> restore;
            const bool backedUp = bench.Run(folder, true, backup);
            const bool restored = backedUp && bench.Run(folder, false, restore);
            std::printf("backup: %s\n", backedUp ? "complete" : "FAILED");
            std::printf("restore: %s\n", restored ? "complete" : "FAILED");
            if (!backedUp || !restored) {
                std::printf("stopped at: %s: %s\n", bench.Module().Backup().StoppedAt().c_str(),
                            bench.Module().Backup().StopReason().c_str());
            }
            Print("backup", backup);
            Print("restore", restore);
            status = backedUp && restored ? 0 : 1;
        }
    }
    return status;
}

}  // namespace
}  // namespace tonarch

int main() {
    return tonarch::Run();
}
