// The keyboard's tick on the real ticker at 30, 60, 120 and 180 quarter notes a minute, ten
// seconds each, with the clock on and its bytes going nowhere. For each speed: ticks, the mean
// period against the nominal one, the worst lateness of a tick against its deadline (start +
// k × period), the drift of the last tick, and the CPU time the process spent per tick.
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "controls/ControlListener.h"
#include "controls/keyboard/KeyboardEngine.h"
#include "platform/settings/SettingsStore.h"
#include "platform/time/Ticker.h"
#include "services/GlobalConfigurations.h"

namespace tonarch {
namespace {

using Steady = std::chrono::steady_clock;

// An owner that sends nothing anywhere.
class NullListener : public ControlListener {
public:
    bool ParameterRequest(Parameter&) override { return true; }
    bool ParameterRequestWithMinMax(Parameter&) override { return true; }
    bool ParameterEdit(Parameter&) override { return true; }
    std::string GetObjectName(int, std::int32_t, std::int32_t) override { return {}; }
    Parameter* GetParameter(std::int32_t) override { return nullptr; }
    Proteus* GetProteus() override { return nullptr; }
    MidiPort* GetAltPort() override { return nullptr; }
    bool IsEnabled() override { return true; }
    void AddPopup(const std::string&, ControlNotification*) override {}
    ControlNotification* FindPopup(const std::string&) override { return nullptr; }
    void RemovePopup(const std::string&) override {}
};

// The null port: keeps when each clock byte left.
class TimedTickOutput : public KeyboardTickOutput {
public:
    void SendFromTick(std::int32_t, std::uint32_t message) override {
        if ((message & 0xFF) == 0xF8) {
            times.push_back(Steady::now());
        }
    }
    void MarkersChangedFromTick() override {}
    std::vector<Steady::time_point> times;
};

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void RunSpeed(std::uint32_t speed, std::uint32_t seconds) {
    KeyboardSettings settings;
    settings.repeatSpeed = speed;
    settings.sendClock = true;
    settings.Store();
    NullListener listener;
    ThreadTicker ticker;
    TimedTickOutput output;
    output.times.reserve(static_cast<std::size_t>(seconds) * 200);
    KeyboardEngine engine(listener, ticker, output);
    // Repeat mode with a key held, so that the tick does its whole work.
    engine.SetPlayMode(KeyboardEngine::kRepeat);
    const double cpuBefore = CpuSeconds();
    const Steady::time_point start = Steady::now();
    engine.Refresh();
    engine.KeyEvent(true, 60, 100);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    engine.Stop();
    const double cpu = CpuSeconds() - cpuBefore;

    const std::uint32_t period = KeyboardEngine::TickPeriodMs(speed);
    const auto& times = output.times;
    if (times.size() < 2) {
        std::printf("%3u a minute: %zu ticks\n", speed, times.size());
        return;
    }
    const double periodMs = static_cast<double>(period);
    const auto ms = [](Steady::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    double worstLate = 0;
    for (std::size_t i = 0; i < times.size(); ++i) {
        const double due = periodMs * static_cast<double>(i + 1);
        worstLate = std::max(worstLate, ms(times[i] - start) - due);
    }
    const double mean = ms(times.back() - times.front()) / static_cast<double>(times.size() - 1);
    const double drift = ms(times.back() - start) - periodMs * static_cast<double>(times.size());
    std::printf(
        "%3u a minute: %5zu ticks, period %2u ms, mean %.3f ms, worst lateness %.3f ms, "
        "drift at the last tick %+.3f ms, CPU %.1f us a tick\n",
        speed, times.size(), period, mean, worstLate, drift,
        cpu * 1e6 / static_cast<double>(times.size()));
}

}  // namespace
}  // namespace tonarch

int main(int argc, char** argv) {
    using namespace tonarch;
    std::uint32_t seconds = 10;
    if (argc > 1) {
        seconds = static_cast<std::uint32_t>(std::max(1, std::atoi(argv[1])));
    }
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path(error) / "tonarch-keyboard-tick-bench";
    std::filesystem::create_directories(folder, error);
    SetSettingsStorePath(folder / "settings.conf");
    std::printf("keyboard tick, %u s at each speed\n", seconds);
    for (const std::uint32_t speed : {30u, 60u, 120u, 180u}) {
        RunSpeed(speed, seconds);
    }
    std::filesystem::remove_all(folder, error);
    return 0;
}
