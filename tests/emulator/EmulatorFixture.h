#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "emulator/attachments/VirtualModulePort.h"
#include "platform/time/ManualClock.h"
#include "protocol/ProteusRequests.h"

namespace tonarch::emulator::test {

using Bytes = std::vector<std::uint8_t>;

// A port of modules whose output the test collects, on a manual clock.
class EmulatorTest : public ::testing::Test {
protected:
    static constexpr std::uint8_t kDevice = 0x10;

    void SetUp() override { UseProfile(ArpModuleProfile()); }

    void UseProfile(ModuleProfile profile) {
        port = std::make_unique<VirtualModulePort>(clock);
        port->AddModule(std::move(profile), kDevice);
        port->SetSink([this](const std::vector<SysExBytes>& messages) {
            std::lock_guard<std::mutex> guard(mutex);
            buffers.push_back(messages);
        });
    }

    // Sends a message and returns every message the port gave out because of it (at once).
    std::vector<Bytes> Ask(const std::optional<Bytes>& request) {
        EXPECT_TRUE(request.has_value());
        Take();
        if (request) {
            port->Receive(*request);
        }
        return Take();
    }

    // The messages given out since the last call, in order.
    std::vector<Bytes> Take() {
        std::lock_guard<std::mutex> guard(mutex);
        std::vector<Bytes> messages;
        for (const auto& buffer : buffers) {
            messages.insert(messages.end(), buffer.begin(), buffer.end());
        }
        buffers.clear();
        return messages;
    }

    template <typename Action>
    auto WithModule(Action action) {
        return port->WithModule(0, action);
    }

    ManualClock clock;
    std::unique_ptr<VirtualModulePort> port;
    std::mutex mutex;
    std::vector<std::vector<SysExBytes>> buffers;
};

}  // namespace tonarch::emulator::test
