/*
 * Shared benchmark plumbing: ScratchRun redirects settings, data and message boxes into a
 * temporary folder, and WireSpeedModule joins a virtual module port to a virtual MIDI pair on a
 * manual clock. A benchmark connects a Proteus through the rig, runs it and calls Settle to drain
 * replies. It then counts the port's traffic into Traffic and prints figures in a FigureTable or
 * with PrintWireFigures.
 */
#include "bench/BenchSupport.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "emulator/model/ModuleProfile.h"
#include "module/Proteus.h"
#include "platform/settings/SettingsStore.h"
#include "services/GlobalConfigurations.h"

namespace tonarch::bench {

namespace {
// Folds the clock's whole seconds and nanoseconds into one double: 2 s and 500,000,000 ns give
// 2.5.
double Seconds(clockid_t clock) {
    timespec now{};
    ::clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}
}  // namespace

double CpuSeconds() {
    return Seconds(CLOCK_PROCESS_CPUTIME_ID);
}

double ThreadCpuSeconds() {
    return Seconds(CLOCK_THREAD_CPUTIME_ID);
}

ScratchRun::ScratchRun(const std::string& name) {
    std::error_code error;
    // The process id in the name keeps concurrent runs apart; removing it first clears what an
    // earlier process with the same id left behind.
    folder_ = std::filesystem::temp_directory_path(error) /
              ("tonarch-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_, error);
    if (!std::filesystem::create_directories(DataFolder(), error)) {
        std::fprintf(stderr, "cannot make %s\n", folder_.string().c_str());
        return;
    }
    // Only a made folder gets the environment, settings path, zero start-up delay and silent
    // message boxes pointed at it.
    made_ = true;
    ::setenv("TONARCH_DATA_DIR", DataFolder().c_str(), 1);
    SetSettingsStorePath(folder_ / "settings.conf");
    GetConfigurations().SetNumber(ConfigOption::StartupDelay, 0);
    SetUserMessages(&messages_);
}

ScratchRun::~ScratchRun() {
    // Unhooks messages_ before it is destroyed with this object, so no message box reaches a dead
    // handler.
    SetUserMessages(nullptr);
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
}

WireSpeedModule::WireSpeedModule(std::uint32_t processingUs)
    : WireSpeedModule(emulator::ArpModuleProfile(), {true, processingUs}) {}

// clock_ is declared first, so it exists before startMs_ reads it and before port_ is built on it.
WireSpeedModule::WireSpeedModule(const emulator::ModuleProfile& profile,
                                 const emulator::TimingModel& timing)
    : description_(profile.description), startMs_(clock_.NowMs()), port_(clock_) {
    backend_ = std::make_shared<VirtualMidiBackend>(clock_);
    pair_ = backend_->AddPair("Virtual Module");
    devices_.AddBackend(backend_);
    port_.SetTiming(timing);
    port_.AddModule(profile, kDevice);
    attachment_ = std::make_unique<emulator::PairAttachment>(
        port_, pair_, emulator::AttachMode::kDeviceThread, clock_);
}

WireSpeedModule::~WireSpeedModule() {
    attachment_.reset();
}

std::string WireSpeedModule::Description() const {
    return description_;
}

bool WireSpeedModule::Connect(Proteus& proteus) {
    // Device 0 in and out is the one virtual pair added in the constructor.
    if (!proteus.OpenPort({.inputDevice = 0,
                           .outputDevice = 0,
                           .deviceId = kDevice,
                           .responseTimeoutMs = 1000,
                           .writeDelayMs = 0})) {
        return false;
    }
    Settle(proteus);
    return proteus.IsInitialised();
}

void WireSpeedModule::Settle(Proteus& proteus) {
    // Handling a reply can send more, so three rounds also carry and handle messages sent during
    // the round before.
    for (int round = 0; round < 3; ++round) {
        pair_->Flush();
        proteus.Window().DispatchPending();
    }
}

void Traffic::Add(const emulator::TrafficEntry& entry) {
    // Only messages to the module count as requests; replies add bytes alone.
    if (entry.direction == emulator::TrafficEntry::Direction::kToModule) {
        ++requests;
        bytesToModule += entry.bytes.size();
    } else {
        bytesFromModule += entry.bytes.size();
    }
}

double Traffic::WireFloorSeconds() const {
    // 6,250 bytes to the module and 3,125 back give 6,250 / 3,125 = 2.0 s.
    return static_cast<double>(std::max(bytesToModule, bytesFromModule)) / kWireBytesPerSecond;
}

Traffic CountTraffic(const emulator::TrafficRecord& record) {
    Traffic traffic;
    for (const auto& entry : record.Entries()) {
        traffic.Add(entry);
    }
    return traffic;
}

void FigureTable::Print() const {
    std::vector<std::size_t> widths(titles_.size(), 0);
    const auto measure = [&widths](const std::vector<std::string>& cells) {
        // Cells beyond the title count are ignored, so the titles fix the number of columns.
        for (std::size_t i = 0; i < cells.size() && i < widths.size(); ++i) {
            widths[i] = std::max(widths[i], cells[i].size());
        }
    };
    measure(titles_);
    for (const auto& row : rows_) {
        measure(row);
    }
    const auto print = [&widths](const std::vector<std::string>& cells) {
        std::string line;
        for (std::size_t i = 0; i < widths.size(); ++i) {
            // A row short of cells prints blanks; every width was measured from these cells, so
            // the padding never underflows.
            const std::string cell = i < cells.size() ? cells[i] : std::string();
            // The first column is a label, left aligned; the figures are right aligned.
            const std::string pad(widths[i] - cell.size(), ' ');
            // Width 5: the label "Arp" becomes "Arp  " and the figure "12" becomes "   12".
            line += i == 0 ? cell + pad : pad + cell;
            // Two spaces separate columns, with none after the last.
            line += i + 1 < widths.size() ? "  " : "";
        }
        std::printf("%s\n", line.c_str());
    };
    print(titles_);
    for (const auto& row : rows_) {
        print(row);
    }
}

std::string Figure(double value, int decimals) {
    char text[64];
    // The precision comes from the argument: 1.23456 with 3 decimals prints "1.235".
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string Figure(std::size_t value) {
    return std::to_string(value);
}

void PrintWireFigures(const char* name, const Traffic& traffic, double protocolSeconds,
                      double cpuSeconds) {
    const double floorSeconds = traffic.WireFloorSeconds();
    std::printf("%s: requests sent: %zu\n", name, traffic.requests);
    std::printf("%s: bytes to the module: %zu\n", name, traffic.bytesToModule);
    std::printf("%s: bytes from the module: %zu\n", name, traffic.bytesFromModule);
    std::printf("%s: protocol time: %.3f s\n", name, protocolSeconds);
    std::printf("%s: wire floor: %.3f s\n", name, floorSeconds);
    std::printf("%s: protocol time / wire floor: %.2f\n", name,
                floorSeconds > 0 ? protocolSeconds / floorSeconds : 0.0);
    std::printf("%s: CPU time: %.3f s\n", name, cpuSeconds);
}

}  // namespace tonarch::bench
