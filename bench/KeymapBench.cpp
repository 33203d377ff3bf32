// Keymap collection against the virtual module at MIDI wire speed, on the injected clock so that
// the protocol figures are the same on every run. A first connection builds the configuration
// cache; then the collection runs twice: first with an empty keymap cache (every layer and riff
// of every preset read from the module), then from the cache. For each collection: requests
// sent, bytes each way, protocol time, the wire floor (the busier direction's bytes at 3,125
// bytes a second), their ratio, the CPU time the process spent, the presets read from the
// module and the keymaps collected.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "bench/BenchSupport.h"
#include "module/Proteus.h"
#include "platform/settings/SettingsStore.h"
#include "resources/GlobalResources.h"
#include "services/GlobalConfigurations.h"

namespace tonarch {
namespace {

struct Figures {
    bool collected = false;
    bench::Traffic traffic;
    double protocolSeconds = 0;
    double cpuSeconds = 0;
    int presetsFromModule = 0;
    std::size_t keymaps = 0;
};

class Bench {
public:
    explicit Bench(GlobalResources& resources) {
        proteus_ = std::make_unique<Proteus>(rig_.Devices(), rig_.Clock());
        proteus_->SetNamesDocument(&resources);
    }
    ~Bench() {
        proteus_->ClosePort();
        proteus_.reset();
    }
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    bool Connect() { return rig_.Connect(*proteus_); }

    Figures Collect() {
        rig_.Port().Traffic().Clear();
        Figures figures;
        const double cpuStart = bench::CpuSeconds();
        const std::uint32_t start = rig_.Clock().NowMs();
        PresetKeymaps keymaps;
        figures.collected = proteus_->KeymapCollection().CollectKeymapData(
            true, true, proteus_->KeymapCollection().InstrumentNamesToSkip(), keymaps);
        figures.protocolSeconds = TicksBetween(start, rig_.Clock().NowMs()) / 1000.0;
        figures.cpuSeconds = bench::CpuSeconds() - cpuStart;
        figures.presetsFromModule = proteus_->KeymapCollection().LastCollection().presetsFromModule;
        figures.keymaps = keymaps.size();
        figures.traffic = bench::CountTraffic(rig_.Port().Traffic());
        return figures;
    }

    const bench::WireSpeedModule& Rig() const { return rig_; }

private:
    bench::WireSpeedModule rig_;
    std::unique_ptr<Proteus> proteus_;
};

void Print(const char* name, const Figures& figures) {
    std::printf("%s: collected: %s\n", name, figures.collected ? "yes" : "NO");
    bench::PrintWireFigures(name, figures.traffic, figures.protocolSeconds, figures.cpuSeconds);
    std::printf("%s: presets read from the module: %d\n", name, figures.presetsFromModule);
    std::printf("%s: presets with a keymap: %zu\n", name, figures.keymaps);
}

int Run() {
    bench::ScratchRun scratch("keymap-bench");
    if (!scratch.Made()) {
        return 1;
    }
    // The virtual module's drum kit keymaps in the data folder.
    std::error_code error;
    std::filesystem::copy_file(TONARCH_VIRTUAL_KEYMAPS, scratch.DataFolder() / "Keymaps.xml",
                               error);
    int status = 0;
    {
        GlobalResources resources(GetConfigurations(), GetSettingsStore());
        resources.Init();
        Bench bench(resources);
        std::printf("module: %s; processing latency %u us a request; wire speed 320 us a byte\n",
                    bench.Rig().Description().c_str(), bench::kProcessingUs);
        std::printf("collection: beats on, user presets named like a ROM preset passed over\n");
        if (!bench.Connect()) {
            std::fprintf(stderr, "the virtual module did not connect\n");
            status = 1;
        } else {
            const Figures first = bench.Collect();
            const Figures second = bench.Collect();
            Print("first collection", first);
            Print("from the cache", second);
            status = first.collected && second.collected ? 0 : 1;
        }
    }
    return status;
}

}  // namespace
}  // namespace tonarch

int main() {
    return tonarch::Run();
}
