#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "midi/VirtualMidiBackend.h"
#include "module/Proteus.h"
#include "platform/UserMessages.h"
#include "platform/settings/SettingsStore.h"
#include "platform/time/ManualClock.h"
#include "protocol/ProteusReplyBuilders.h"
#include "protocol/ProteusRequests.h"
#include "services/GlobalConfigurations.h"
#include "services/LogHub.h"

namespace tonarch {

using Bytes = std::vector<std::uint8_t>;

// The ports of the first virtual pair, a response time-out of a second and the usual write delay.
// The pair carries messages in no time and the clock moves only when a wait needs it, so edits
// are not paced for a wire (the pacing tests switch it on).
inline Proteus::PortSettings TestPortSettings(std::uint8_t deviceId) {
    return {.inputDevice = 0,
            .outputDevice = 0,
            .deviceId = deviceId,
            .responseTimeoutMs = 1000,
            .writeDelayMs = 500,
            .paceEdits = false};
}

// Answers the requests it knows with scripted replies, on the device's thread, as a module
// would; requests it does not know get no answer.
class ScriptedResponder {
public:
    explicit ScriptedResponder(std::shared_ptr<VirtualMidiPair> pair) : pair_(std::move(pair)) {
        pair_->SetReceiver([this](const Bytes& message) { OnRequest(message); });
    }
    ~ScriptedResponder() { pair_->SetReceiver(nullptr); }

    // Each time request arrives, the replies are delivered, all in one buffer when together.
    void On(const Bytes& request, std::vector<Bytes> replies, bool together = false) {
        std::lock_guard<std::mutex> guard(mutex_);
        script_[request] = {std::move(replies), together};
    }

    std::vector<Bytes> Requests() {
        std::lock_guard<std::mutex> guard(mutex_);
        return requests_;
    }

private:
    struct Answer {
        std::vector<Bytes> replies;
        bool together = false;
    };

    void OnRequest(const Bytes& message) {
        Answer answer;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            requests_.push_back(message);
            auto found = script_.find(message);
            if (found == script_.end()) {
                return;
            }
            answer = found->second;
        }
        if (answer.together) {
            pair_->DeliverTogether(answer.replies);
        } else {
            for (const auto& reply : answer.replies) {
                pair_->Deliver(reply);
            }
        }
    }

    std::shared_ptr<VirtualMidiPair> pair_;
    std::mutex mutex_;
    std::map<Bytes, Answer> script_;
    std::vector<Bytes> requests_;
};

// A module object whose loading steps after identification have nothing to load yet.
class ConnectingProteus : public Proteus {
public:
    using Proteus::Proteus;

protected:
    bool LoadConfigurationCache() override { return true; }
    bool RequestSelectorRanges() override { return true; }
    bool LoadModuleData() override { return true; }
    void UpdateBeatDataCache() override {}
};

class ProteusTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend = std::make_shared<VirtualMidiBackend>(clock);
        pair = backend->AddPair("Module");
        devices.AddBackend(backend);
        responder = std::make_unique<ScriptedResponder>(pair);
        AnswerIdentification();
        SetUserMessages(&messages);
        proteus = std::make_unique<ConnectingProteus>(devices, clock);
        ASSERT_TRUE(proteus->OpenPort(TestPortSettings(kDevice)));
        pair->Flush();
        proteus->Window().DispatchPending();
        ASSERT_TRUE(proteus->IsUsable());
    }
    void TearDown() override {
        proteus.reset();
        responder.reset();
        SetUserMessages(nullptr);
        auto& options = GetConfigurations();
        options.SetBool(ConfigOption::TestUI, false);
        options.SetNumber(ConfigOption::Capabilities, 0);
    }

    // A module with no ROM, whose capabilities and user arp and demo counts are already known.
    void AnswerIdentification() {
        auto& options = GetConfigurations();
        options.SetNumber(ConfigOption::Capabilities, 0x1FF1);
        GetSettingsStore().Write(options.ConfigurationKey() + "\\ROMData\\0", "Demo",
                                 SettingValue::Number(0));
        GetSettingsStore().Write(options.ConfigurationKey() + "\\ROMData\\0", "Arp",
                                 SettingValue::Number(100));
        IdentityInfo identity;
        identity.deviceId = kDevice;
        identity.member = 3;
        identity.revision = "2.26";
        responder->On(*BuildIdentityRequest(kDevice), {*BuildIdentityReply(identity)});
        HardwareConfigReply config;
        config.userPresets = 512;
        responder->On(*BuildHardwareConfigRequest(kDevice),
                      {*BuildHardwareConfigReply(kDevice, config)});
        responder->On(*BuildSetupDumpRequest(kDevice), {EmptySetupDump()});
    }

    // A setup dump with empty sections and no channels: what the connection and every change
    // of the module's data read into the setup buffer.
    static Bytes EmptySetupDump() {
        Bytes dump = {0xF0, 0x18, 0x0F, kDevice, 0x55, 0x1C};
        dump.resize(36, 0);
        dump.push_back(0xF7);
        return dump;
    }

    // Sends request and waits for the reply starting with pattern.
    bool Ask(const Bytes& request, const Bytes& pattern, int command, bool& ok, Bytes& response,
             bool longWait = false, std::size_t* copied = nullptr) {
        EXPECT_TRUE(proteus->Send(request.data(), request.size()));
        return proteus->WaitForResponse(command, request, pattern, ok, response, longWait, copied);
    }

    static std::size_t LogLinesContaining(const std::string& needle) {
        std::size_t count = 0;
        for (const auto& line : GetLogHub().PendingLines()) {
            count += line.find(needle) != std::string::npos;
        }
        return count;
    }

    static constexpr std::uint8_t kDevice = 0x10;

    ManualClock clock;
    MidiDevices devices;
    std::shared_ptr<VirtualMidiBackend> backend;
    std::shared_ptr<VirtualMidiPair> pair;
    std::unique_ptr<ScriptedResponder> responder;
    ScriptedUserMessages messages;
    std::unique_ptr<Proteus> proteus;
};

// Messages of the module on device 0x10.
inline Bytes ParameterRequestBytes(int id) {
    return {0xF0,
            0x18,
            0x0F,
            0x10,
            0x55,
            0x02,
            0x01,
            static_cast<std::uint8_t>(id & 0x7F),
            static_cast<std::uint8_t>(id >> 7),
            0xF7};
}
inline Bytes ParameterReplyBytes(int id, int value) {
    return {0xF0,
            0x18,
            0x0F,
            0x10,
            0x55,
            0x01,
            0x02,
            static_cast<std::uint8_t>(id & 0x7F),
            static_cast<std::uint8_t>(id >> 7),
            static_cast<std::uint8_t>(value & 0x7F),
            static_cast<std::uint8_t>((value >> 7) & 0x7F),
            0xF7};
}
inline const Bytes kParameterReplyPattern = {0xF0, 0x18, 0x0F, 0x10, 0x55, 0x01, 0x02};
inline Bytes ErrorReplyBytes(int command, int subCode) {
    return {0xF0,
            0x18,
            0x0F,
            0x10,
            0x55,
            0x70,
            static_cast<std::uint8_t>(command & 0x7F),
            static_cast<std::uint8_t>(command >> 7),
            static_cast<std::uint8_t>(subCode & 0x7F),
            static_cast<std::uint8_t>(subCode >> 7),
            0xF7};
}
inline Bytes NameRequestBytes(int number) {
    return {0xF0, 0x18, 0x0F, 0x10, 0x55, 0x0C, 0x01, static_cast<std::uint8_t>(number),
            0x00, 0x00, 0x00, 0xF7};
}
inline const Bytes kNameReplyPattern = {0xF0, 0x18, 0x0F, 0x10, 0x55, 0x0B};
inline Bytes NameReplyBytes(int number, const std::string& name) {
    Bytes reply = {0xF0, 0x18, 0x0F, 0x10, 0x55, 0x0B, 0x01, static_cast<std::uint8_t>(number),
                   0x00, 0x00, 0x00};
    reply.insert(reply.end(), name.begin(), name.end());
    reply.push_back(0xF7);
    return reply;
}

}  // namespace tonarch
