// Connection against the virtual module at MIDI wire speed, on the injected clock so that the
// protocol figures are the same on every run. The first connection identifies the module and
// builds the configuration cache (every ROM name and every parameter range); the second (warm)
// loads the cache. Both module profiles, each with reads one at a time (window depth 1) and with
// the default window of reads in flight. The module handles requests one at a time with a
// real unit's input buffer, so a window too deep or too fast shows as messages it dropped. For
// each connection: requests sent, bytes each way, protocol time, the wire floor (the busier
// direction's bytes at 3,125 bytes a second), their ratio, the requests sent again after a lost
// reply, the messages the module dropped, and the CPU time the process spent.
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

// The module's time from the last byte of a request to its reply being ready.
constexpr std::uint32_t kProcessingUs = 1000;
constexpr double kWireBytesPerSecond = 3125.0;  // 31,250 baud, ten bits a byte
constexpr std::uint8_t kDevice = 0x10;

// Answers every box as nobody pressing a button would, without showing it.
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
    explicit Bench(emulator::ModuleProfile profile) : port_(clock_) {
        backend_ = std::make_shared<VirtualMidiBackend>(clock_);
        pair_ = backend_->AddPair("Virtual Module");
        devices_.AddBackend(backend_);
        emulator::TimingModel timing;
        timing.wireSpeed = true;
        timing.processingUs = kProcessingUs;
        timing.oneAtATime = true;
        timing.inputBufferBytes = emulator::kUnitInputBufferBytes;
        port_.SetTiming(timing);
        port_.AddModule(std::move(profile), kDevice);
        attachment_ = std::make_unique<emulator::PairAttachment>(
            port_, pair_, emulator::AttachMode::kDeviceThread, clock_);
    }
    ~Bench() { attachment_.reset(); }
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    Figures Connect() {
        port_.Traffic().Clear();
        Figures figures;
        const double cpuStart = CpuSeconds();
        const std::uint32_t start = clock_.NowMs();
        {
            Proteus proteus(devices_, clock_);
            if (proteus.OpenPort({.inputDevice = 0,
                                  .outputDevice = 0,
                                  .deviceId = kDevice,
                                  .responseTimeoutMs = 1000,
                                  .writeDelayMs = 0})) {
                for (int round = 0; round < 3; ++round) {
                    pair_->Flush();
                    proteus.Window().DispatchPending();
                }
            }
            figures.connected = proteus.IsInitialised();
            figures.retries = proteus.RetryCount();
            figures.protocolSeconds = TicksBetween(start, clock_.NowMs()) / 1000.0;
            figures.cpuSeconds = CpuSeconds() - cpuStart;
            proteus.ClosePort();
        }
        for (const auto& entry : port_.Traffic().Entries()) {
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
    ManualClock clock_;
    MidiDevices devices_;
    std::shared_ptr<VirtualMidiBackend> backend_;
    std::shared_ptr<VirtualMidiPair> pair_;
    emulator::VirtualModulePort port_;
    std::unique_ptr<emulator::PairAttachment> attachment_;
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
    return first.connected && warm.connected;
}

int Run(const std::vector<std::string>& extras) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error) /
                                         ("tonarch-connection-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder, error);
    SilentMessages messages;
    SetUserMessages(&messages);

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
    SetUserMessages(nullptr);
    std::filesystem::remove_all(folder, error);
    return status;
}

}  // namespace
}  // namespace tonarch

int main(int argc, char** argv) {
    return tonarch::Run(std::vector<std::string>(argv + 1, argv + argc));
}
