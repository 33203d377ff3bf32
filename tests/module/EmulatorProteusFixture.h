#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ProteusFixture.h"
#include "emulator/attachments/PairAttachment.h"
#include "emulator/attachments/VirtualModulePort.h"
#include "emulator/model/ModuleProfile.h"
#include "support/ScopedEnvironment.h"
#include "support/ScopedSettingsFile.h"
#include "support/ScratchFolder.h"

namespace tonarch {

// The editor's module object on the virtual module's port, each test with settings of its own.
class EmulatorProteusTest : public ::testing::Test {
protected:
    static constexpr std::uint8_t kDevice = 0x10;

    void SetUp() override {
        // A backup or restore keeps the module's own setup in the data folder: never the user's.
        dataEnvironment.Set("TONARCH_DATA_DIR", (dataScratch.Path() / "data").string());
        backend = std::make_shared<VirtualMidiBackend>(clock);
        pair = backend->AddPair("Virtual Module");
        devices.AddBackend(backend);
        port = std::make_unique<emulator::VirtualModulePort>(clock);
        attachment = std::make_unique<emulator::PairAttachment>(
            *port, pair, emulator::AttachMode::kDeviceThread, clock);
        SetUserMessages(&messages);
    }
    void TearDown() override {
        proteus.reset();
        attachment.reset();
        SetUserMessages(nullptr);
    }

    // Adds a module to the port; call before Connect.
    void AddModule(const emulator::ModuleProfile& profile, std::uint8_t deviceId = kDevice) {
        port->AddModule(profile, deviceId);
    }

    // Opens the port; the connection sequence runs as the open reports are dispatched.
    void Connect(std::uint8_t deviceId = kDevice) {
        proteus = std::make_unique<ConnectingProteus>(devices, clock);
        ASSERT_TRUE(proteus->OpenPort(TestPortSettings(deviceId)));
        Settle();
    }

    // The arp module connected with no configuration cache, so that the ranges are asked of the
    // module: what the windows' tests stand on.
    void ConnectArpModuleWithoutCache() {
        AddModule(emulator::ArpModuleProfile());
        Connect();
        ASSERT_TRUE(proteus->IsInitialised());
        proteus->AllParameters() = ParameterTable();
    }

    void Settle() {
        for (int round = 0; round < 3; ++round) {
            pair->Flush();
            proteus->Window().DispatchPending();
        }
    }

    // How many module messages with this command byte the module received.
    std::size_t Sent(std::uint8_t command) {
        std::size_t count = 0;
        for (const auto& bytes : port->Traffic().Received()) {
            count += bytes.size() > 5 && bytes[1] == 0x18 && bytes[5] == command;
        }
        return count;
    }

    ScopedSettingsFile settings;
    ScratchFolder dataScratch;
    ScopedEnvironment dataEnvironment;
    ManualClock clock;
    MidiDevices devices;
    std::shared_ptr<VirtualMidiBackend> backend;
    std::shared_ptr<VirtualMidiPair> pair;
    std::unique_ptr<emulator::VirtualModulePort> port;
    std::unique_ptr<emulator::PairAttachment> attachment;
    ScriptedUserMessages messages;
    std::unique_ptr<ConnectingProteus> proteus;
};

}  // namespace tonarch
