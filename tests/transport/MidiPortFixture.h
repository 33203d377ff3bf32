#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "midi/VirtualMidiBackend.h"
#include "platform/UserMessages.h"
#include "platform/time/ManualClock.h"
#include "services/LogHub.h"
#include "transport/MidiPort.h"

namespace tonarch {

// A port that records every event it is told about, with the thread it came on.
class RecordingPort : public MidiPort {
public:
    RecordingPort(bool isMainPort, MidiDevices& devices, Clock& clock)
        : MidiPort(isMainPort, devices, clock) {}

    void OnConnect() override {
        MidiPort::OnConnect();
        Record("connect");
    }
    void OnIncomingMessage() override {
        Record("message");
        TPtr<_MidiBuffer> buffer;
        while (GetIncomingMessage(buffer)) {
            const auto recorded = buffer->Recorded();
            received.emplace_back(recorded.begin(), recorded.end());
            ReleaseIncomingMessage(buffer);
        }
    }
    void OnIncomingError() override {
        Record("error");
        TPtr<_MidiBuffer> buffer;
        while (GetIncomingError(buffer)) {
            const auto recorded = buffer->Recorded();
            receivedErrors.emplace_back(recorded.begin(), recorded.end());
            ReleaseIncomingMessage(buffer);
        }
    }
    void OnDisconnect() override { Record("disconnect"); }
    void OnShortData(std::uint32_t message) override {
        Record("short");
        shortMessages.push_back(message);
    }
    void OnShortError(std::uint32_t message) override {
        Record("short error");
        shortMessages.push_back(message);
    }
    void OnLongDataSent(const std::uint8_t* bytes, std::size_t count) override {
        Record("sent");
        sent.emplace_back(bytes, bytes + count);
    }

    void Record(const std::string& event) {
        events.push_back(event);
        threads.push_back(std::this_thread::get_id());
    }

    std::vector<std::string> events;
    std::vector<std::thread::id> threads;
    std::vector<std::vector<std::uint8_t>> received;
    std::vector<std::vector<std::uint8_t>> receivedErrors;
    std::vector<std::vector<std::uint8_t>> sent;
    std::vector<std::uint32_t> shortMessages;
};

class MidiPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        virtualBackend = std::make_shared<VirtualMidiBackend>(clock);
        module = virtualBackend->AddPair("Virtual Module");
        devices.AddBackend(virtualBackend);
        module->SetReceiver([this](const std::vector<std::uint8_t>& message) {
            std::lock_guard<std::mutex> guard(wireMutex);
            wire.push_back(message);
        });
        SetUserMessages(&messages);
    }
    void TearDown() override { SetUserMessages(nullptr); }

    std::unique_ptr<RecordingPort> MakePort(bool isMainPort = true) {
        return std::make_unique<RecordingPort>(isMainPort, devices, clock);
    }

    // Opens the module's pair and lets its open reports arrive.
    std::unique_ptr<RecordingPort> ConnectedPort() {
        auto port = MakePort();
        EXPECT_TRUE(port->OpenPort(0, 0, 1000));
        Settle(*port);
        EXPECT_TRUE(port->IsConnected());
        return port;
    }

    // Lets the device thread finish and the port dispatch what it posted.
    void Settle(MidiPort& port) {
        module->Flush();
        port.Window().DispatchPending();
    }

    std::vector<std::vector<std::uint8_t>> Wire() {
        std::lock_guard<std::mutex> guard(wireMutex);
        return wire;
    }

    // Log lines the hub received since the test began, newest last.
    static std::vector<std::string> LogLinesContaining(const std::string& needle) {
        std::vector<std::string> found;
        for (const auto& line : GetLogHub().PendingLines()) {
            if (line.find(needle) != std::string::npos) {
                found.push_back(line);
            }
        }
        return found;
    }

    // Declared first so they outlive the pair's thread, which may still deliver at tear-down.
    std::mutex wireMutex;
    std::vector<std::vector<std::uint8_t>> wire;
    ManualClock clock;
    MidiDevices devices;
    std::shared_ptr<VirtualMidiBackend> virtualBackend;
    std::shared_ptr<VirtualMidiPair> module;
    ScriptedUserMessages messages;
};

inline std::vector<std::uint8_t> SysEx(std::size_t length, std::uint8_t fill = 0x21) {
    std::vector<std::uint8_t> bytes(length, fill);
    bytes.front() = 0xF0;
    bytes.back() = 0xF7;
    return bytes;
}

}  // namespace tonarch
