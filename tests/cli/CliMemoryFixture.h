#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "cli/session/CliSession.h"
#include "emulator/FaultPlan.h"
#include "emulator/attachments/StateFile.h"
#include "emulator/attachments/VirtualModulePort.h"

namespace tonarch {

// The built-in virtual module keeps its memory from one run to the next, as a module does, and
// what it received and sent in the last run is kept for the test to read.
class CliModuleMemoryTest : public CliTest {
protected:
    using Bytes = std::vector<std::uint8_t>;

    // A file of the test's folder, and the bytes of a file.
    std::string Path(const char* name) { return (folder.Path() / name).string(); }

    static Bytes ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void WriteBytes(const std::string& path, const Bytes& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

    void SetUp() override {
        CliTest::SetUp();
        SetVirtualModuleHooks(
            {[this](emulator::VirtualModulePort& port) {
                 port.WithModule(0, [this](emulator::VirtualModule& module) {
                     return memory.empty() || emulator::LoadModuleState(module, memory);
                 });
                 if (arm) {
                     port.WithFaults(arm);
                 }
             },
             [this](emulator::VirtualModulePort& port) {
                 memory = port.WithModule(0, [this](emulator::VirtualModule& module) {
                     if (atEnd) {
                         atEnd(module);
                     }
                     return emulator::SaveModuleState(module);
                 });
                 received = port.Traffic().Received();
                 sent = port.Traffic().Sent();
                 traffic = port.Traffic().Entries();
             }});
    }
    void TearDown() override { SetVirtualModuleHooks({}); }

    // Faults armed on the module as each run starts, and a look at it as each run ends.
    std::function<void(emulator::FaultPlan&)> arm;
    std::function<void(emulator::VirtualModule&)> atEnd;
    Bytes memory;
    std::vector<Bytes> received;
    std::vector<Bytes> sent;
    // Both ways, with the input each message came in on (a B input's are noted "B").
    std::vector<emulator::TrafficEntry> traffic;
};

}  // namespace tonarch
