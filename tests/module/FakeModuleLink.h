/*
 * Stands in for the module link in tests, with no module object in between. SendToModule records
 * each message in sent and, unless failSends is set, hands it to the virtual module along with the
 * fault plan. The module's replies are queued in arriving unless silent is set or loses accepts
 * them. Reads go through the engine, which calls back SendRequest and PumpRequestMessages; each
 * pump moves the clock 10 ms and passes one queued reply (every reply when together is set) to
 * CheckResponse, and the engine hands replies that no wait matched to takeUnmatched. LinkedParts
 * builds the dump parts over one link and one ProteusData whose SIMM table comes from the same
 * profile.
 */
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "catalogue/ProteusData.h"
#include "emulator/FaultPlan.h"
#include "emulator/VirtualModule.h"
#include "emulator/model/ModuleProfile.h"
#include "module/link/ModuleLink.h"
#include "module/link/ProteusEvents.h"
#include "module/link/RequestEngine.h"
#include "module/setup/SetupBuffer.h"
#include "module/transfers/DumpTransfers.h"
#include "module/transfers/ModuleCommands.h"
#include "module/transfers/OtherDumps.h"
#include "platform/time/ManualClock.h"
#include "protocol/ProteusReplies.h"
#include "protocol/ProteusRequests.h"
#include "protocol/ReplyPrefixes.h"

namespace tonarch {

// A module link without the module object: what is sent goes straight to a virtual module of
// the family, and what it answers comes back, one message a round of a wait, through a request
// engine of the link's own, on a clock that moves only when a wait needs it. A part under test
// takes it as its link; the test switches the link's faults (not usable, sends that fail, a
// module that answers nothing, replies that are lost) and reads what was sent.
class FakeModuleLink : public ModuleLink, private RequestHost {
public:
    static constexpr std::uint8_t kDeviceId = 0x10;

    // Every capability listed here starts set, kCapabilitiesKnown included, so a test models a
    // module that lacks one by clearing its bit.
    explicit FakeModuleLink(emulator::ModuleProfile profile = emulator::TinyArpProfile())
        : module(std::move(profile), kDeviceId) {
        capabilities = kCapabilitiesKnown | kCapabilityPresetDumps | kCapabilitySetupDumps |
                       kCapabilityTuningDumps | kCapabilityBankMapDumps | kCapabilitySectionDumps |
                       kCapabilityArps | kCapabilityLcd;
    }

    // ModuleLink
    bool IsUsable() const override { return usable; }
    bool TestUI() const override { return withoutModule; }
    std::uint8_t DeviceId() const override { return deviceId; }
    bool SetDeviceId(int id) override {
        // A negative id or one above kHighestDeviceId is refused and the current id is left as it
        // was.
        if (id < 0 || static_cast<std::uint32_t>(id) > kHighestDeviceId) {
            return false;
        }
        deviceId = static_cast<std::uint8_t>(id);
        return true;
    }
    std::uint32_t Capabilities() const override { return capabilities; }
    // Always reports exactly one device and never duplicates; the id comes from the virtual
    // module, which keeps the constructor's id even after SetDeviceId changes the link's.
    bool EnumerateDevices(std::vector<RequestEngine::EnumeratedDevice>& devices,
                          bool& duplicates) override {
        RequestEngine::EnumeratedDevice only;
        only.deviceId = module.DeviceId();
        devices = {only};
        duplicates = false;
        return true;
    }
    // The whole exchange runs in the engine: it sends through SendRequest and waits by calling
    // PumpRequestMessages until a reply matches or the tries run out.
    Result Request(const RequestEngine::Read& read, std::vector<std::uint8_t>& reply) override {
        RequestEngine::Outcome outcome = engine.ReadFromModule(read);
        reply = std::move(outcome.reply);
        return outcome.result;
    }
    using ModuleLink::Request;
    bool WaitForResponse(int command, std::span<const std::uint8_t> request,
                         std::span<const std::uint8_t> pattern, bool& ok,
                         std::span<std::uint8_t> response, bool longWait,
                         std::size_t* copied) override {
        return engine.WaitForResponse(command, request, pattern, ok, response, longWait, copied);
    }
    // The number of tries comes from the engine, so SetRetries on the engine changes it; the dump
    // tests compare the count of requests sent against it.
    int ReadTries() const override { return engine.ReadTries(); }
    void NoteReadRetry(std::span<const std::uint8_t> request, int nextTry, int tries) override {
        engine.NoteRetry(request, nextTry, tries);
    }
    std::vector<ErrorReply> TakeUnclaimedErrors() override { return engine.TakeUnclaimedErrors(); }
    bool WarningsSuppressed() const override { return engine.WarningsSuppressed(); }
    void SetWarningsSuppressed(bool suppressed) override {
        engine.SetWarningsSuppressed(suppressed);
    }
    // Fixed values: the link never adds a delay between writes.
    std::uint32_t ResponseTimeout() const override { return 1000; }
    std::uint32_t WriteDelay() const override { return 0; }
    // The message is recorded before failSends is checked, so a failed send still appears in sent
    // and in the counts built on it.
    bool SendToModule(std::span<const std::uint8_t> message) override {
        sent.emplace_back(message.begin(), message.end());
        if (failSends) {
            return false;
        }
        std::vector<emulator::OutgoingMessage> out;
        // The clock's milliseconds are widened before being multiplied by 1000, so the product is
        // computed in 64 bits.
        module.Handle(message, std::uint64_t{clock.NowMs()} * 1000, faults, out);
        for (emulator::OutgoingMessage& reply : out) {
            // silent drops every reply; loses decides for each reply on its own, and an empty
            // loses drops none.
            if (!silent && !(loses && loses(reply.bytes))) {
                arriving.push_back(std::move(reply.bytes));
            }
        }
        return true;
    }
    void NoteWholePresetDump() { ++wholePresetDumps; }
    void MarkChangesPending() override { engine.MarkChangesPending(); }
    void OpenTransaction() override { engine.OpenTransaction(); }
    void CloseTransaction() override { engine.CloseTransaction(); }
    // On any failure the parameter is left unchanged; on success ChangeValue takes the value read.
    bool ParameterRequest(Parameter& parameter) override {
        std::int32_t value = 0;
        if (!LowLevelParameterRequest(parameter.number, value)) {
            return false;
        }
        parameter.ChangeValue(value);
        return true;
    }
    // The edit is recorded before the message is built, so it stays in edits even when building or
    // sending fails.
    bool ParameterEdit(Parameter& parameter) override {
        edits.push_back({parameter.number, parameter.value});
        const auto message = BuildParameterEdit(deviceId, parameter.number, parameter.value);
        return message && SendToModule(*message);
    }
    // Fails, leaving value untouched, when the engine does not report kAnswered or when the reply
    // does not decode as a parameter value.
    bool LowLevelParameterRequest(std::int32_t number, std::int32_t& value) override {
        RequestEngine::Read read;
        read.command = WaitCommand::kParameterRequest;
        read.request = BuildParameterRequest(deviceId, number);
        read.pattern = ParameterValueReplyPrefix(deviceId);
        std::vector<std::uint8_t> reply;
        if (Request(read, reply) != Result::kAnswered) {
            return false;
        }
        const auto pair = DecodeParameterValueReply(reply);
        if (!pair) {
            return false;
        }
        value = pair->value;
        return true;
    }
    // Always returns false without touching the parameter; LinkedParts installs this as the
    // channel preset source of the dump transfers.
    bool SetupBufferChannelPreset(Parameter& parameter) {
        (void)parameter;
        return false;
    }
    // Always layer 0; the setup buffer reads the current layer through this.
    std::int32_t CurrentLayer() const { return 0; }
    // A second name stored for the same index replaces the first.
    void StoreSetupName(std::int32_t index, const std::string& name) {
        storedSetupNames[index] = name;
    }
    // Calls each listener in the order it sits in the vector; the link itself never adds any.
    void TellListeners(const std::function<void(ProteusEvents&)>& call) override {
        for (ProteusEvents* listener : listeners) {
            call(*listener);
        }
    }
    Clock& LinkClock() override { return clock; }

    // The messages sent whose first bytes are prefix.
    std::vector<std::vector<std::uint8_t>> SentStartingWith(
        std::span<const std::uint8_t> prefix) const {
        std::vector<std::vector<std::uint8_t>> found;
        for (const auto& message : sent) {
            if (message.size() >= prefix.size() &&
                std::equal(prefix.begin(), prefix.end(), message.begin())) {
                found.push_back(message);
            }
        }
        return found;
    }

    emulator::VirtualModule module;
    emulator::FaultPlan faults;
    ManualClock clock;
    // Declared after module, faults and clock, so those three already exist when the engine is
    // built with this link as its host.
    RequestEngine engine{*this};
    // Switched by the tests.
    std::uint32_t capabilities = 0;
    std::uint8_t deviceId = kDeviceId;
    bool usable = true;
    bool withoutModule = false;
    bool failSends = false;
    bool silent = false;
    // The module's messages it says yes to never arrive.
    std::function<bool(std::span<const std::uint8_t>)> loses;
    // Every message the module sent arrives in one round, as several in one input buffer do.
    bool together = false;
    // Whoever takes the module's messages no wait took (the dump transfers, in the module object).
    std::function<bool(std::span<const std::uint8_t>)> takeUnmatched;
    std::vector<ProteusEvents*> listeners;
    // What the link was asked to do.
    std::vector<std::vector<std::uint8_t>> sent;
    std::vector<std::pair<std::int32_t, std::int32_t>> edits;
    std::map<std::int32_t, std::string> storedSetupNames;
    // Raised by NoteWholePresetDump, which LinkedParts hooks to the dump transfers' note.
    int wholePresetDumps = 0;
    // Raised each time the engine reports changes committed.
    int committed = 0;

private:
    // RequestHost
    bool SendRequest(std::span<const std::uint8_t> bytes) override { return SendToModule(bytes); }
    // Each pump advances the clock 10 ms and always returns true. Round 0 takes one reply if any
    // is queued, and later rounds run only while together is set. With three replies queued, three
    // pumps and 30 ms pass without together, and one pump with it.
    bool PumpRequestMessages() override {
        clock.Advance(10);
        for (std::size_t round = 0; !arriving.empty() && (round == 0 || together); ++round) {
            const std::vector<std::uint8_t> next = std::move(arriving.front());
            arriving.pop_front();
            engine.CheckResponse(next);
        }
        return true;
    }
    Clock& RequestClock() override { return clock; }
    void OnWaitRound() override {}
    bool RunsWithoutModule() const override { return withoutModule; }
    std::uint8_t ModuleDeviceId() const override { return deviceId; }
    void OnChangesCommitted() override { ++committed; }
    bool TakeUnmatchedMessage(std::span<const std::uint8_t> message) override {
        return takeUnmatched && takeUnmatched(message);
    }

    // Filled by SendToModule and drained only by pumps, so replies to an unawaited message wait
    // here for the next read.
    std::deque<std::vector<std::uint8_t>> arriving;
};

// A listener that keeps what the progress told, for the parts that report progress.
class ProgressLog : public ProteusEvents {
public:
    void OnModuleConnected() override {}
    bool OnParameterEditing(const Parameter&) override { return true; }
    void OnParameterChanged(const Parameter&) override {}
    void OnModuleDataChanged() override {}
    void OnModuleDisconnected() override {}
    // open goes up on each start and down on each end, so it is 0 once every progress has closed;
    // lastMaximum keeps the latest start's maximum.
    void OnProgressStart(int, int maximum, const std::string& text) override {
        starts.push_back(text);
        lastMaximum = maximum;
        ++open;
    }
    void OnProgressText(const std::string& text) override { texts.push_back(text); }
    void OnProgressStep() override { ++steps; }
    void OnProgressEnd() override { --open; }
    void OnSysExSent(const std::uint8_t*, std::size_t) override {}
    void OnShortMessageSent(std::uint32_t) override {}

    std::vector<std::string> starts;
    std::vector<std::string> texts;
    int steps = 0;
    int open = 0;
    int lastMaximum = 0;
};

// The module's ROMs and its user bank, as the hardware configuration reports them.
inline std::vector<SimmEntry> SimmRowsOf(const emulator::ModuleProfile& profile) {
    std::vector<SimmEntry> rows;
    for (const emulator::RomSpec& rom : profile.roms) {
        SimmEntry row;
        row.id = rom.id;
        row.presets = rom.presets;
        row.instruments = rom.instruments;
        row.arps = rom.arps;
        row.demos = rom.demos;
        row.riffs = rom.riffs;
        row.isRom = true;
        rows.push_back(row);
    }
    SimmEntry user;
    user.id = kUserBank;
    user.presets = profile.UserPresets();
    user.arps = profile.UserArps();
    user.setups = profile.UserSetups();
    rows.push_back(user);
    return rows;
}

// The parts that move the module's dumps, over one fake link and one set of the module's
// records that know its ROMs and user bank.
struct LinkedParts {
    // The data's SIMM table and the link's module are built from the same profile, so the records
    // and the module agree on the ROMs and the user bank.
    explicit LinkedParts(emulator::ModuleProfile profile = emulator::TinyArpProfile())
        : link(profile) {
        data.StoreSimmTable(SimmRowsOf(profile));
        // These lambdas capture this, so they always refer to this LinkedParts object.
        link.takeUnmatched = [this](std::span<const std::uint8_t> message) {
            return dumps.TakeUnmatched(message);
        };
        dumps.SetChannelPresetSource(
            [this](Parameter& parameter) { return link.SetupBufferChannelPreset(parameter); });
        dumps.SetWholePresetDumpNote([this] { link.NoteWholePresetDump(); });
        setup.SetCurrentLayer([this] { return link.CurrentLayer(); });
    }

    // The virtual module's own state, which tests read to see what an upload stored.
    emulator::ModuleModel& Model() { return link.module.Model(); }

    // Members are built in declaration order, so link and data exist before the parts that take
    // references to them, and otherDumps and commands exist before setup.
    FakeModuleLink link;
    ProteusData data;
    DumpTransfers dumps{link, data};
    OtherDumps otherDumps{link, data};
    ModuleCommands commands{link, data};
    SetupBuffer setup{link, data, otherDumps, commands};
};

}  // namespace tonarch
