// A full backup of the 32-channel module with arps (512 presets, 64 setups, 100 arps, 12
// tunings, the bank map) and its restore, at MIDI wire speed with 1 ms processing a request, on
// the injected clock so that the protocol figures are the same on every run. For each kind and
// in total: requests sent, bytes each way, protocol time, the wire floor (the busier direction's
// bytes at 3,125 bytes a second), their ratio and the CPU time the process spent. "other" is the
// edit preset and current setup kept and put back, and the last round trip of a restore.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "emulator/ModuleProfile.h"
#include "emulator/PairAttachment.h"
#include "emulator/VirtualModulePort.h"
#include "midi/VirtualMidiBackend.h"
#include "module/Proteus.h"
#include "platform/ManualClock.h"
#include "platform/SettingsStore.h"
#include "platform/UserMessages.h"
#include "services/GlobalConfigurations.h"

namespace tonarch {
namespace {

constexpr std::uint32_t kProcessingUs = 1000;
constexpr double kWireBytesPerSecond = 3125.0;  // 31,250 baud, ten bits a byte
constexpr std::uint8_t kDevice = 0x10;
const char* const kOther = "other";
const char* const kKinds[] = {"Setup", "Preset", "Arp", "Tuning", "Bank Map", kOther};

class SilentMessages : public UserMessages {
public:
    int Show(void*, const std::string&, const std::string&, std::uint32_t type) override {
        return DefaultButton(type);
    }
};

double CpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct Figures {
    std::size_t requests = 0;
    std::size_t bytesToModule = 0;
    std::size_t bytesFromModule = 0;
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

    void OnModuleConnected() override {}
    bool OnParameterEditing(const Parameter&) override { return true; }
    void OnParameterChanged(const Parameter&) override {}
    void OnModuleDataChanged() override {}
    void OnModuleDisconnected() override {}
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
    void OnSysExSent(const std::uint8_t*, std::size_t) override {}
    void OnShortMessageSent(std::uint32_t) override {}

    std::vector<Mark> marks;

private:
    Clock& clock_;
    int steps_ = 0;
    int maximum_ = 0;
};

class Bench {
public:
    Bench() : port_(clock_), checkpoints_(clock_) {
        backend_ = std::make_shared<VirtualMidiBackend>(clock_);
        pair_ = backend_->AddPair("Virtual Module");
        devices_.AddBackend(backend_);
        port_.SetTiming({true, kProcessingUs});
        port_.AddModule(emulator::ArpModuleProfile(), kDevice);
        attachment_ = std::make_unique<emulator::PairAttachment>(
            port_, pair_, emulator::AttachMode::kDeviceThread, clock_);
        proteus_ = std::make_unique<Proteus>(devices_, clock_);
    }
    ~Bench() {
        proteus_->ClosePort();
        proteus_.reset();
        attachment_.reset();
    }
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    bool Connect() {
        if (!proteus_->OpenPort({.inputDevice = 0,
                                 .outputDevice = 0,
                                 .deviceId = kDevice,
                                 .responseTimeoutMs = 1000,
                                 .writeDelayMs = 0})) {
            return false;
        }
        for (int round = 0; round < 3; ++round) {
            pair_->Flush();
            proteus_->Window().DispatchPending();
        }
        proteus_->AddListener(&checkpoints_);
        return proteus_->IsInitialised();
    }

    // Runs a backup or restore; the figures by kind, and the total under "total".
    bool Run(const std::filesystem::path& folder, bool isBackup,
             std::map<std::string, Figures>& figures) {
        port_.Traffic().Clear();
        checkpoints_.Start();
        const bool done = proteus_->BackupModule(folder, isBackup, true, true, true, true, true);
        for (int round = 0; round < 3; ++round) {
            pair_->Flush();
            proteus_->Window().DispatchPending();
        }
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
        for (const auto& entry : port_.Traffic().Entries()) {
            // The kind whose work was going on when the message crossed.
            std::string kind = kOther;
            for (const auto& mark : marks) {
                if (TicksBetween(mark.timeMs, entry.timeMs) <=
                    TicksBetween(marks.front().timeMs, entry.timeMs)) {
                    kind = mark.kind == "end" ? kOther : mark.kind;
                }
            }
            for (Figures* f : {&figures[kind], &total}) {
                if (entry.direction == emulator::TrafficEntry::Direction::kToModule) {
                    ++f->requests;
                    f->bytesToModule += entry.bytes.size();
                } else {
                    f->bytesFromModule += entry.bytes.size();
                }
            }
        }
        return done;
    }

    Proteus& Module() { return *proteus_; }

private:
    ManualClock clock_;
    MidiDevices devices_;
    std::shared_ptr<VirtualMidiBackend> backend_;
    std::shared_ptr<VirtualMidiPair> pair_;
    emulator::VirtualModulePort port_;
    std::unique_ptr<emulator::PairAttachment> attachment_;
    Checkpoints checkpoints_;
    std::unique_ptr<Proteus> proteus_;
};

void Print(const char* run, const std::map<std::string, Figures>& figures) {
    std::printf("%-8s %-9s %8s %9s %9s %9s %9s %6s %7s\n", run, "kind", "requests", "bytes to",
                "bytes from", "time s", "floor s", "ratio", "CPU s");
    std::vector<std::string> order(std::begin(kKinds), std::end(kKinds));
    order.push_back("total");
    for (const std::string& kind : order) {
        const auto found = figures.find(kind);
        if (found == figures.end()) {
            continue;
        }
        const Figures& f = found->second;
        const double floor =
            static_cast<double>(std::max(f.bytesToModule, f.bytesFromModule)) / kWireBytesPerSecond;
        std::printf("%-8s %-9s %8zu %9zu %9zu %9.3f %9.3f %6.2f %7.3f\n", run, kind.c_str(),
                    f.requests, f.bytesToModule, f.bytesFromModule, f.protocolSeconds, floor,
                    floor > 0 ? f.protocolSeconds / floor : 0.0, f.cpuSeconds);
    }
}

int Run() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error) /
                                         ("tonarch-backup-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder, error);
    if (!std::filesystem::create_directories(folder / "data", error)) {
        std::fprintf(stderr, "cannot make %s\n", folder.string().c_str());
        return 1;
    }
    ::setenv("TONARCH_DATA_DIR", (folder / "data").c_str(), 1);
    SetSettingsStorePath(folder / "settings.conf");
    GetConfigurations().SetNumber(ConfigOption::StartupDelay, 0);
    SilentMessages messages;
    SetUserMessages(&messages);

    std::printf("module: %s; processing latency %u us a request; wire speed 320 us a byte\n",
                emulator::ArpModuleProfile().description.c_str(), kProcessingUs);
    std::printf("options: start-up delay 0, write delay 0\n");
    int status = 1;
    {
        Bench bench;
        if (!bench.Connect()) {
            std::fprintf(stderr, "the module did not connect\n");
        } else {
            std::map<std::string, Figures> backup;
            std::map<std::string, Figures> restore;
            const bool backedUp = bench.Run(folder / "data" / "bench", true, backup);
            const bool restored = backedUp && bench.Run(folder / "data" / "bench", false, restore);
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
    SetUserMessages(nullptr);
    std::filesystem::remove_all(folder, error);
    return status;
}

}  // namespace
}  // namespace tonarch

int main() {
    return tonarch::Run();
}
