// Keymap collection against the virtual module at MIDI wire speed, on the injected clock so that
// the protocol figures are the same on every run. A first connection builds the configuration
// cache; then the collection runs twice: first with an empty keymap cache (every layer and riff
// of every preset read from the module), then from the cache. For each collection: requests
// sent, bytes each way, protocol time, the wire floor (the busier direction's bytes at 3,125
// bytes a second), their ratio, the CPU time the process spent, the presets read from the
// module and the keymaps collected.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "emulator/ModuleProfile.h"
#include "emulator/PairAttachment.h"
#include "emulator/VirtualModulePort.h"
#include "midi/VirtualMidiBackend.h"
#include "module/Proteus.h"
#include "platform/ManualClock.h"
#include "platform/SettingsStore.h"
#include "platform/UserMessages.h"
#include "resources/GlobalResources.h"
#include "services/GlobalConfigurations.h"

namespace tonarch {
namespace {

constexpr std::uint32_t kProcessingUs = 1000;
constexpr double kWireBytesPerSecond = 3125.0;  // 31,250 baud, ten bits a byte
constexpr std::uint8_t kDevice = 0x10;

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
    bool collected = false;
    std::size_t requests = 0;
    std::size_t bytesToModule = 0;
    std::size_t bytesFromModule = 0;
    double protocolSeconds = 0;
    double cpuSeconds = 0;
    int presetsFromModule = 0;
    std::size_t keymaps = 0;
};

class Bench {
public:
    explicit Bench(GlobalResources& resources) : port_(clock_) {
        backend_ = std::make_shared<VirtualMidiBackend>(clock_);
        pair_ = backend_->AddPair("Virtual Module");
        devices_.AddBackend(backend_);
        port_.SetTiming({true, kProcessingUs});
        port_.AddModule(emulator::ArpModuleProfile(), kDevice);
        attachment_ = std::make_unique<emulator::PairAttachment>(
            port_, pair_, emulator::AttachMode::kDeviceThread, clock_);
        proteus_ = std::make_unique<Proteus>(devices_, clock_);
        proteus_->SetNamesDocument(&resources);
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
        return proteus_->IsInitialised();
    }

    Figures Collect() {
        port_.Traffic().Clear();
        Figures figures;
        const double cpuStart = CpuSeconds();
        const std::uint32_t start = clock_.NowMs();
        PresetKeymaps keymaps;
        figures.collected =
            proteus_->CollectKeymapData(true, true, proteus_->InstrumentNamesToSkip(), keymaps);
        figures.protocolSeconds = TicksBetween(start, clock_.NowMs()) / 1000.0;
        figures.cpuSeconds = CpuSeconds() - cpuStart;
        figures.presetsFromModule = proteus_->KeymapCollection().LastCollection().presetsFromModule;
        figures.keymaps = keymaps.size();
        for (const auto& entry : port_.Traffic().Entries()) {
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
    ManualClock clock_;
    MidiDevices devices_;
    std::shared_ptr<VirtualMidiBackend> backend_;
    std::shared_ptr<VirtualMidiPair> pair_;
    emulator::VirtualModulePort port_;
    std::unique_ptr<emulator::PairAttachment> attachment_;
    std::unique_ptr<Proteus> proteus_;
};

void Print(const char* name, const Figures& figures) {
    const std::size_t busier = std::max(figures.bytesToModule, figures.bytesFromModule);
    const double floorSeconds = static_cast<double>(busier) / kWireBytesPerSecond;
    std::printf("%s: collected: %s\n", name, figures.collected ? "yes" : "NO");
    std::printf("%s: requests sent: %zu\n", name, figures.requests);
    std::printf("%s: bytes to the module: %zu\n", name, figures.bytesToModule);
    std::printf("%s: bytes from the module: %zu\n", name, figures.bytesFromModule);
    std::printf("%s: protocol time: %.3f s\n", name, figures.protocolSeconds);
    std::printf("%s: wire floor: %.3f s\n", name, floorSeconds);
    std::printf("%s: protocol time / wire floor: %.2f\n", name,
                floorSeconds > 0 ? figures.protocolSeconds / floorSeconds : 0.0);
    std::printf("%s: CPU time: %.3f s\n", name, figures.cpuSeconds);
    std::printf("%s: presets read from the module: %d\n", name, figures.presetsFromModule);
    std::printf("%s: presets with a keymap: %zu\n", name, figures.keymaps);
}

int Run() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error) /
                                         ("tonarch-keymap-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder, error);
    if (!std::filesystem::create_directories(folder / "data", error)) {
        std::fprintf(stderr, "cannot make %s\n", folder.string().c_str());
        return 1;
    }
    // Settings and data files of the run's own, with the virtual module's drum kit keymaps.
    ::setenv("TONARCH_DATA_DIR", (folder / "data").c_str(), 1);
    std::filesystem::copy_file(TONARCH_VIRTUAL_KEYMAPS, folder / "data" / "Keymaps.xml", error);
    SetSettingsStorePath(folder / "settings.conf");
    GetConfigurations().SetNumber(ConfigOption::StartupDelay, 0);
    SilentMessages messages;
    SetUserMessages(&messages);

    std::printf("module: %s; processing latency %u us a request; wire speed 320 us a byte\n",
                emulator::ArpModuleProfile().description.c_str(), kProcessingUs);
    std::printf("collection: beats on, user presets named like a ROM preset passed over\n");
    int status = 0;
    {
        GlobalResources resources(GetConfigurations(), GetSettingsStore());
        resources.Init();
        Bench bench(resources);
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
    SetUserMessages(nullptr);
    std::filesystem::remove_all(folder, error);
    return status;
}

}  // namespace
}  // namespace tonarch

int main() {
    return tonarch::Run();
}
