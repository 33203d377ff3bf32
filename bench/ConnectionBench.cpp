// Connection against the virtual module at MIDI wire speed, on the injected clock so that the
// protocol figures are the same on every run. The first connection identifies the module and
// builds the configuration cache (every ROM name and every parameter range); the second (warm)
// loads the cache. Both module profiles, each with reads one at a time (window depth 1) and with
// the default window of reads in flight. The module handles requests one at a time with a
// real unit's input buffer, so a window too deep or too fast shows as messages it dropped. For
// each connection: requests sent, bytes each way, protocol time, the wire floor (the busier
// direction's bytes at 3,125 bytes a second), their ratio, the requests sent again after a lost
// reply, the messages the module dropped, and the CPU time the process spent. After the warm
// connection the preset editor is opened (every control reads its records) and its layer changed
// (every layer control reads again): the same figures and the records read twice.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/PresetEditorOpen.h"
#include "emulator/model/ModuleProfile.h"
#include "module/Proteus.h"
#include "platform/settings/SettingsStore.h"
#include "services/GlobalConfigurations.h"

namespace tonarch {
namespace {

using bench::kProcessingUs;
using bench::kWireBytesPerSecond;

struct Figures {
    std::size_t requests = 0;
    std::size_t bytesToModule = 0;
    std::size_t bytesFromModule = 0;
    double protocolSeconds = 0;
    double cpuSeconds = 0;
    std::uint64_t retries = 0;
    std::size_t dropped = 0;
    bool connected = false;
};

struct WindowSettings {
    const char* name;
    std::uint32_t depth;
    std::uint32_t spacingMs;
};

class Bench {
public:
    explicit Bench(const emulator::ModuleProfile& profile) : rig_(profile, UnitTiming()) {}

    // A warm connection, then the preset editor opened on it and its layer changed.
    bool OpenPresetEditor() {
        Proteus proteus(rig_.Devices(), rig_.Clock());
        const bool connected = rig_.Connect(proteus);
        if (connected) {
            bench::MeasurePresetEditor(rig_, proteus);
        }
        proteus.ClosePort();
        return connected;
    }

    Figures Connect() {
        rig_.Port().Traffic().Clear();
        Figures figures;
        const double cpuStart = bench::CpuSeconds();
        const std::uint32_t start = rig_.Clock().NowMs();
        {
            Proteus proteus(rig_.Devices(), rig_.Clock());
            figures.connected = rig_.Connect(proteus);
            figures.retries = proteus.RetryCount();
            figures.protocolSeconds = TicksBetween(start, rig_.Clock().NowMs()) / 1000.0;
            figures.cpuSeconds = bench::CpuSeconds() - cpuStart;
            proteus.ClosePort();
        }
        for (const auto& entry : rig_.Port().Traffic().Entries()) {
            if (entry.note == "dropped") {
                ++figures.dropped;
            }
            if (entry.direction == emulator::TrafficEntry::Direction::kToModule) {
                ++figures.requests;
                figures.bytesToModule += entry.bytes.size();
            } else {
                figures.bytesFromModule += entry.bytes.size();
            }
        }
        return figures;
    }

private:
    // A real unit's input: one request at a time, its input buffer.
    static emulator::TimingModel UnitTiming() {
        emulator::TimingModel timing;
        timing.wireSpeed = true;
        timing.processingUs = kProcessingUs;
        timing.oneAtATime = true;
        timing.inputBufferBytes = emulator::kUnitInputBufferBytes;
        return timing;
    }

    bench::WireSpeedModule rig_;
};

void Print(const char* name, const Figures& figures) {
    const std::size_t busier = std::max(figures.bytesToModule, figures.bytesFromModule);
    const double floorSeconds = static_cast<double>(busier) / kWireBytesPerSecond;
    std::printf("%s: connected: %s\n", name, figures.connected ? "yes" : "NO");
    std::printf("%s: requests sent: %zu\n", name, figures.requests);
    std::printf("%s: bytes to the module: %zu\n", name, figures.bytesToModule);
    std::printf("%s: bytes from the module: %zu\n", name, figures.bytesFromModule);
    std::printf("%s: protocol time: %.3f s\n", name, figures.protocolSeconds);
    std::printf("%s: wire floor: %.3f s\n", name, floorSeconds);
    std::printf("%s: protocol time / wire floor: %.2f\n", name,
                floorSeconds > 0 ? figures.protocolSeconds / floorSeconds : 0.0);
    std::printf("%s: CPU time: %.3f s\n", name, figures.cpuSeconds);
    std::printf("%s: requests sent again: %llu\n", name,
                static_cast<unsigned long long>(figures.retries));
    std::printf("%s: messages the module dropped: %zu\n", name, figures.dropped);
}

// One profile with one window setting, from a configuration of its own: the first connection
// finds no cache.
bool Measure(const std::filesystem::path& root, const emulator::ModuleProfile& profile,
             const WindowSettings& window) {
    std::error_code error;
    const std::filesystem::path folder = root / (profile.key + "-" + std::to_string(window.depth) +
                                                 "-" + std::to_string(window.spacingMs));
    std::filesystem::remove_all(folder, error);
    if (!std::filesystem::create_directories(folder / "data", error)) {
        std::fprintf(stderr, "cannot make %s\n", folder.string().c_str());
        return false;
    }
    ::setenv("TONARCH_DATA_DIR", (folder / "data").c_str(), 1);
    SetSettingsStorePath(folder / "settings.conf");
    GetConfigurations().SetNumber(ConfigOption::StartupDelay, 0);
    GetConfigurations().SetBool(ConfigOption::CacheUserBanks, true);
    GetConfigurations().SetNumber(ConfigOption::ReadWindowDepth, window.depth);
    GetConfigurations().SetNumber(ConfigOption::ReadWindowSpacing, window.spacingMs);
    std::printf("\n%s, %s (depth %u, spacing %u ms)\n", profile.description.c_str(), window.name,
                window.depth, window.spacingMs);
    Bench bench(profile);
    const Figures first = bench.Connect();
    const Figures warm = bench.Connect();
    Print("first connection", first);
    Print("warm connection", warm);
    const bool editor = bench.OpenPresetEditor();
    return first.connected && warm.connected && editor;
}

int Run(const std::vector<std::string>& extras) {
    // Each measurement makes a configuration of its own inside the run's folder.
    const bench::ScratchRun run("connection-bench");
    if (!run.Made()) {
        return 1;
    }
    const std::filesystem::path& folder = run.Folder();

    std::printf(
        "processing latency %u us a request, one request at a time, input buffer %zu "
        "bytes; wire speed 320 us a byte\n",
        kProcessingUs, emulator::kUnitInputBufferBytes);
    std::printf("options: start-up delay 0, write delay 0, CacheUserBanks on\n");
    std::vector<WindowSettings> settings = {
        {"one request at a time", 1, 0},
        {"default window", static_cast<std::uint32_t>(RequestWindow::kDefaultDepth),
         RequestWindow::kDefaultSpacingMs},
    };
    // More settings to compare, each DEPTH:SPACING.
    for (const std::string& extra : extras) {
        unsigned depth = 0;
        unsigned spacing = 0;
        if (std::sscanf(extra.c_str(), "%u:%u", &depth, &spacing) != 2) {
            std::fprintf(stderr, "usage: connection_bench [DEPTH:SPACING ...]\n");
            return 2;
        }
        settings.push_back({"window", depth, spacing});
    }
    int status = 0;
    for (const emulator::ModuleProfile& profile :
         {emulator::ArpModuleProfile(), emulator::RackModuleProfile()}) {
        for (const WindowSettings& window : settings) {
            if (!Measure(folder, profile, window)) {
                status = 1;
            }
        }
    }
    return status;
}

}  // namespace
}  // namespace tonarch

int main(int argc, char** argv) {
    return tonarch::Run(std::vector<std::string>(argv + 1, argv + argc));
}
