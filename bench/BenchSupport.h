#pragma once

// What every benchmark shares: the virtual module at MIDI wire speed on a manual clock (so that
// the protocol figures are the same on every run), a scratch folder for the run's settings and
// data, CPU time, the traffic counted from the module's record, and the figure table.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "emulator/attachments/PairAttachment.h"
#include "emulator/attachments/TrafficRecord.h"
#include "emulator/attachments/VirtualModulePort.h"
#include "emulator/model/ModuleProfile.h"
#include "midi/MidiDevices.h"
#include "midi/VirtualMidiBackend.h"
#include "platform/UserMessages.h"
#include "platform/time/ManualClock.h"

namespace tonarch {

class Proteus;

namespace bench {

inline constexpr double kWireBytesPerSecond = 3125.0;  // 31,250 baud, ten bits a byte
// The module's time from the last byte of a request to its reply being ready.
inline constexpr std::uint32_t kProcessingUs = 1000;
inline constexpr std::uint8_t kDevice = 0x10;

// CPU time of the whole process, and of the calling thread alone (the virtual module answers
// on a thread of its own).
double CpuSeconds();
double ThreadCpuSeconds();

// Settings and data files of the run's own under the temporary folder, removed at the end; no
// start-up delay, and every message box answered as nobody pressing a button would.
class ScratchRun {
public:
    explicit ScratchRun(const std::string& name);
    ~ScratchRun();
    ScratchRun(const ScratchRun&) = delete;
    ScratchRun& operator=(const ScratchRun&) = delete;

    bool Made() const { return made_; }
    const std::filesystem::path& Folder() const { return folder_; }
    std::filesystem::path DataFolder() const { return folder_ / "data"; }

private:
    class SilentMessages : public UserMessages {
    public:
        int Show(void*, const std::string&, const std::string&, std::uint32_t type) override {
            return DefaultButton(type);
        }
    };

    std::filesystem::path folder_;
    bool made_ = false;
    SilentMessages messages_;
};

// The arp module of the family on the first virtual pair, at wire speed, on a manual clock.
// A module object made on Devices() and Clock() must be gone before this is.
class WireSpeedModule {
public:
    explicit WireSpeedModule(std::uint32_t processingUs = kProcessingUs);
    // Another module of the family, with a timing of its own.
    WireSpeedModule(const emulator::ModuleProfile& profile, const emulator::TimingModel& timing);
    ~WireSpeedModule();
    WireSpeedModule(const WireSpeedModule&) = delete;
    WireSpeedModule& operator=(const WireSpeedModule&) = delete;

    ManualClock& Clock() { return clock_; }
    MidiDevices& Devices() { return devices_; }
    VirtualMidiPair& Pair() { return *pair_; }
    emulator::VirtualModulePort& Port() { return port_; }
    std::string Description() const;
    // The clock's tick count when the port's timeline (a traffic entry's arrivalUs) began.
    std::uint32_t TimelineStartMs() const { return startMs_; }

    // Opens the module object's ports (no write delay) and lets the connection run; true when
    // it completed.
    bool Connect(Proteus& proteus);
    // Lets what the virtual pair still carries arrive and be handled.
    void Settle(Proteus& proteus);

private:
    ManualClock clock_;
    std::string description_;
    std::uint32_t startMs_;
    MidiDevices devices_;
    std::shared_ptr<VirtualMidiBackend> backend_;
    std::shared_ptr<VirtualMidiPair> pair_;
    emulator::VirtualModulePort port_;
    std::unique_ptr<emulator::PairAttachment> attachment_;
};

// Messages and bytes each way.
struct Traffic {
    std::size_t requests = 0;
    std::size_t bytesToModule = 0;
    std::size_t bytesFromModule = 0;

    void Add(const emulator::TrafficEntry& entry);
    // The busier direction's bytes at wire speed.
    double WireFloorSeconds() const;
};
Traffic CountTraffic(const emulator::TrafficRecord& record);

// Columns of figures under their titles, each as wide as its widest cell.
class FigureTable {
public:
    explicit FigureTable(std::vector<std::string> titles) : titles_(std::move(titles)) {}
    void AddRow(std::vector<std::string> cells) { rows_.push_back(std::move(cells)); }
    void Print() const;

private:
    std::vector<std::string> titles_;
    std::vector<std::vector<std::string>> rows_;
};

// A number as the tables show it: fixed, with decimals places.
std::string Figure(double value, int decimals);
std::string Figure(std::size_t value);

// The lines every protocol benchmark prints for one run: requests, bytes each way, protocol
// time, the wire floor, their ratio and the CPU time.
void PrintWireFigures(const char* name, const Traffic& traffic, double protocolSeconds,
                      double cpuSeconds);

}  // namespace bench
}  // namespace tonarch
