#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "catalogue/ProteusData.h"
#include "catalogue/parameters/ModuleCapabilities.h"
#include "module/link/EditPacing.h"
#include "module/link/ModuleIdentification.h"
#include "module/link/ModuleLink.h"
#include "module/link/ProteusEvents.h"
#include "module/link/RequestEngine.h"
#include "module/link/RequestWindow.h"
#include "module/link/StackedProgress.h"
#include "transport/MidiPort.h"

namespace tonarch {

class GlobalConfigurations;

// The connection to the module on the main port pair: the connection sequence, requests and
// their replies (through its request engine), the module's error replies, transactions over
// changes, parameter access and the listeners that hear about it all. It is the link the
// module's parts use (ModuleLink). The steps that need the parts (the caches, the setup buffer,
// the dumps) are left to the owner above, which holds the parts (module/Proteus.h).
class PortConnection : public MidiPort,
                       public ProteusData,
                       private ModuleLink,
                       private IdentificationHost,
                       private RequestHost,
                       private EditPacingHost {
public:
    // One wait in progress: the bytes its reply starts with and where the rest of the reply goes.
    using _ExpectedResponse = RequestEngine::_ExpectedResponse;

    // Transaction scope: the outermost one to close after changes reloads the setup and tells
    // the listeners once.
    class Transaction {
    public:
        explicit Transaction(PortConnection& connection);
        virtual ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        PortConnection& connection_;
    };

    // While one exists, failed requests are not logged as warnings. Not counted: the end of an
    // inner one clears the flag.
    class SuppressWarningMessages {
    public:
        explicit SuppressWarningMessages(PortConnection& connection);
        virtual ~SuppressWarningMessages();
        SuppressWarningMessages(const SuppressWarningMessages&) = delete;
        SuppressWarningMessages& operator=(const SuppressWarningMessages&) = delete;

    private:
        PortConnection& connection_;
    };

    // A module that answered a broadcast identity request.
    using EnumeratedDevice = RequestEngine::EnumeratedDevice;

    // What the identity reply says.
    using DeviceDetails = ModuleDeviceDetails;

    // Capability flags (the option Capabilities), also as Proteus::kCapability...
    using Capability = ModuleCapability;
    using enum ModuleCapability;

    // A wait of a long operation lasts at least this long, whatever the response time-out.
    static constexpr std::uint32_t kLongWaitMs = RequestEngine::kLongWaitMs;

    explicit PortConnection(MidiDevices& devices = GetMidiDevices(), Clock& clock = SystemClock());
    ~PortConnection() override;

    // Connected and both devices reported open: only then does a request go out.
    bool IsUsable() const override;

    // How the module's ports are opened and the module is talked to.
    struct PortSettings {
        int inputDevice = -1;
        int outputDevice = -1;
        std::uint8_t deviceId = 0x10;
        std::uint32_t responseTimeoutMs = 1000;
        // After an edit, before the next message goes out.
        std::uint32_t writeDelayMs = 500;
        // Before each SysEx request.
        std::uint32_t sysExDelayMs = 0;
        // Names are read without asking the display which bank the module is in.
        bool skipScreenDump = false;
        // Live edits wait for the wire (module/link/EditPacing.h); off for a link that carries
        // messages in no time.
        bool paceEdits = true;
    };

    // Opens the module's ports; the connection sequence runs when both report open.
    bool OpenPort(const PortSettings& settings);
    // The link's options as the configuration has them now (changed while connected: retries,
    // read window, edit gap, SysEx delay and response time-out), from the next request on.
    void TakeLinkOptions();
    using MidiPort::OpenPort;
    // Closes the ports and waits (at most about 500 ms) for the disconnection to be handled. The
    // owner closes the module object this way before destroying it: the destructor only lets
    // the devices go, and tells no one.
    bool ClosePort() override;

    // Identification: the device enquiry, the hardware configuration, the capabilities and the
    // enumeration of the modules on the port (module/link/ModuleIdentification.h).
    ModuleIdentification& Identification() { return identification_; }
    // A device id outside 0..126 is refused.
    bool SetDeviceId(int id) override;
    // The highest device id a module answers to; 127 addresses every module.
    static constexpr std::uint32_t kHighestDeviceId = tonarch::kHighestDeviceId;
    // The option DeviceId as a module's device id. A stored value outside 0..126 (a hand-edited
    // settings file) is reported once and replaced by the option's default, never wrapped.
    static std::uint8_t StoredDeviceId(GlobalConfigurations& options);
    std::uint32_t Capabilities() const override { return identification_.Capabilities(); }
    bool HasCapability(std::uint32_t flag) const {
        return (identification_.Capabilities() & flag) != 0;
    }
    bool IsInitialised() const { return initialised_; }

    // One parameter's value from the module, with no cache and no record.
    [[nodiscard]] bool LowLevelParameterRequest(std::int32_t number, std::int32_t& value) override;

    // Parameter access. Each takes the record it reads or changes.
    bool LowLevelParameterEdit(Parameter& parameter);
    bool LowLevelParameterRequest(Parameter& parameter);
    bool LowLevelParameterMinMaxRequest(Parameter& parameter);
    bool ParameterEdit(Parameter& parameter) override;
    bool ParameterRequest(Parameter& parameter) override;
    bool ParameterRequestWithMinMax(Parameter& parameter);
    bool ParameterRequestWithMinMaxNoCache(Parameter& parameter);
    void DistributeParameterChanged(Parameter& parameter);
    // A short message (status, data 1, data 2 packed) on the basic channel.
    bool SendShortMessage(std::uint32_t message);
    // From any thread (the keyboard's tick): a short message on channel (0-31; a system message
    // keeps its status), through the port that serves the channel; the listeners hear of it
    // on this object's own thread.
    bool SendShortFromAnyThread(std::int32_t channel, std::uint32_t message);
    // Selects a preset on the basic channel by bank select and program change.
    bool SelectPreset(std::int32_t bank, std::int32_t preset);
    // An object's name from the module: false when the request fails.
    [[nodiscard]] bool LowLevelNameRequest(int kind, std::int32_t number, std::int32_t romId,
                                           std::string& name);
    [[nodiscard]] bool GetObjectName(int kind, std::int32_t romId, std::int32_t number,
                                     std::string& name);
    // An arp of a ROM is named in its dump.
    [[nodiscard]] bool GetArpName(std::int32_t romId, std::int32_t number, std::string& name);

    // The port that reaches channels 16-31 of a 32-channel module; none until the document
    // gives one.
    void SetAlternatePort(MidiPort* port) { alternatePort_ = port; }
    // The layer the layer parameters address (a beat part's index on the beat channel).
    std::int32_t CurrentLayer() const { return currentLayer_; }

    // The module's error replies that came while no wait was in progress (an upload or a copy
    // waits for nothing), oldest first; taking them empties the list.
    std::vector<ErrorReply> TakeUnclaimedErrors() override {
        return requests_.TakeUnclaimedErrors();
    }

    // Waits for the reply to a request already sent: true when a reply or an error reply for
    // command came (ok tells which), false on time-out or when the port's window went away. The
    // bytes after the pattern are copied into response (at most its size). request is used for
    // the trace and the time-out warning only.
    bool WaitForResponse(int command, std::span<const std::uint8_t> request,
                         std::span<const std::uint8_t> pattern, bool& ok,
                         std::span<std::uint8_t> response = {}, bool longWait = false,
                         std::size_t* copied = nullptr) override;

    // Matches one message against the waits in progress; returns how many bytes it took.
    std::size_t CheckResponse(std::span<const std::uint8_t> bytes);

    // What the parts use of this object (module/link/ModuleLink.h); also for an operation outside
    // the module layer that reports its progress to the listeners (StackedProgress).
    ModuleLink& Link() { return *this; }

    void AddListener(ProteusEvents* listener);
    void RemoveListener(ProteusEvents* listener);

    std::uint8_t DeviceId() const override { return deviceId_; }
    void SetDelays(std::uint32_t write, std::uint32_t sysEx) {
        writeDelay_ = write;
        requests_.SetSysExDelay(sysEx);
    }
    // How many times a read is sent again when its reply does not come: the option
    // RequestRetries, read when the ports are opened, unless this gave another number.
    void SetRequestRetries(std::optional<int> retries);
    int RequestRetries() const { return requests_.Retries(); }
    // Requests sent again since this object was made; 0 on a link that loses nothing.
    std::uint64_t RetryCount() const { return requests_.RetryCount(); }
    // Reads sent ahead of their replies in long runs of reads (module/link/RequestWindow.h); its
    // depth and spacing are the options ReadWindowDepth and ReadWindowSpacing, read when the
    // ports are opened.
    RequestWindow& ReadWindow() { return window_; }
    // The option that runs the system without a module: requests that fail count as success.
    bool TestUI() const override;
    std::size_t PendingWaits() const { return requests_.PendingWaits(); }
    // The pacing of live edits (module/link/EditPacing.h): on unless switched off, with the least
    // gap between edits from the option EditGap, read when the ports are opened.
    EditPacing& Pacing() { return pacing_; }
    bool IsModuleConnected() const { return moduleConnected_; }

    // MidiEvents
    void OnConnect() override;
    void OnDisconnect() override;
    void OnIncomingMessage() override;
    void OnIncomingError() override;
    std::int32_t OnHiddenWindowMessage(std::uint32_t message, std::uintptr_t code,
                                       std::intptr_t data, bool& handled) override;

    // Calls every listener, on a copy of the list: a listener may leave while it is called.
    template <typename Call>
    void ForEachListener(Call call) {
        const std::vector<ProteusEvents*> current = listeners_;
        for (ProteusEvents* listener : current) {
            call(*listener);
        }
    }

protected:
    void BeforeSend(std::size_t count) override { pacing_.BeforeSend(count); }

    // The steps that need the module's parts, which the owner gives.
    // At connection, before the sequence runs, and at disconnection, after the listeners heard.
    virtual void OnConnecting() = 0;
    virtual void OnDisconnected() = 0;
    // The setup buffer's steps at a change of the module's data, at connection and at
    // disconnection.
    virtual void ReloadSetupBuffer() = 0;
    virtual void LoadSetupBuffer() = 0;
    virtual void ClearSetupBuffer() = 0;
    // The names of the ROMs and the ranges of the parameters, in memory for this connection:
    // from the configuration cache, which is built first when there is none, when it cannot be
    // read, or when the ROMs changed and the user wants it rebuilt.
    virtual bool LoadConfigurationCache() = 0;
    virtual bool RequestSelectorRanges();
    virtual bool LoadModuleData() = 0;
    // Reads the beat settings of every beat part and the beat channel's preset into the cache.
    virtual void UpdateBeatDataCache() = 0;
    virtual void DistributeBasicChannel();
    // The basic channel's preset, as the setup buffer holds it.
    virtual bool SetupBufferChannelPreset(Parameter& parameter) = 0;
    // Every copy of a changed parameter outside this object follows it: the setup buffer and the
    // beat data; before the listeners hear of it.
    virtual void KeepParameterChange(const Parameter& parameter) = 0;
    // A value the connection's dumps hold, read without a request while they last.
    virtual std::optional<std::int32_t> HeldValue(std::int32_t number) = 0;
    // Before each edit: an edit after a whole-preset dump first selects its channel and preset
    // again.
    virtual void BeforeParameterEdit() = 0;
    // What the module can do, probed with the dumps when the option Capabilities has nothing.
    std::uint32_t ProbeCapabilities() override = 0;
    // A message no wait took: a dump's handshake may want it.
    bool TakeUnmatchedMessage(std::span<const std::uint8_t> message) override = 0;
    // Names are read without asking the display which bank the module is in.
    bool SkipsScreenDump() const { return skipScreenDump_; }
    // The reads behind ParameterRequest and the range requests (the configuration cache plans
    // them in a window).
    RequestEngine::Read ValueRead(std::int32_t number) const;
    bool AsksModuleForRange(const Parameter& parameter) const;
    RequestEngine::Read RangeRead(std::int32_t number) const;

    using RequestResult = RequestEngine::Result;
    // An object's name from the module, and how the request ended.
    RequestResult RequestObjectName(int kind, std::int32_t romId, std::int32_t number,
                                    std::string& name);
    // The reads of the names of one kind of a ROM, planned in the read window.
    void PlanNameReads(int kind, std::int32_t romId, std::int32_t count);
    bool WarningsSuppressed() const override { return requests_.WarningsSuppressed(); }
    // Used through the link, the hosts and the port's events, not by callers of the module object.
    bool RetrieveParameters(StackedProgress& progress, ParameterTable& group);
    // Sends a read and waits for the reply starting with pattern, sending it again when the
    // reply does not come; on kAnswered, reply holds the pattern and the bytes after it, as the
    // module sent them (shortestRest of them at least, when readable says so).
    RequestResult Request(const RequestEngine::Read& read,
                          std::vector<std::uint8_t>& reply) override;
    // The same, with the read given by its fields.
    using ModuleLink::LogRequestFailure;
    using ModuleLink::Request;

private:
    // Logs label, count and up to the first nine bytes at level 9, only when that level is on.
    static void TraceMessage(std::string_view label, std::span<const std::uint8_t> bytes) {
        RequestEngine::TraceMessage(label, bytes);
    }

    int ReadTries() const override { return requests_.ReadTries(); }
    // The requests RetrieveParameters sends for a group, in order, while the window is planned.
    std::vector<RequestEngine::Read> PlannedParameterReads(const ParameterTable& group);
    void NoteReadRetry(std::span<const std::uint8_t> request, int nextTry, int tries) override {
        requests_.NoteRetry(request, nextTry, tries);
    }
    void MarkChangesPending() override { requests_.MarkChangesPending(); }
    void OnLongDataSent(const std::uint8_t* bytes, std::size_t count) override;
    void OnShortSent(std::uint32_t message) override;

    RequestEngine::Read NameRead(int kind, std::int32_t number, std::int32_t romId) const;
    RequestResult RequestArpName(std::int32_t romId, std::int32_t number, std::string& name);
    RequestResult RequestNameReply(int kind, std::int32_t number, std::int32_t romId,
                                   std::string& name);

    bool RunConnectSequence();
    // The options OpenPort and TakeLinkOptions both read: retries, read window and edit gap.
    void ReadLinkOptions();
    bool SendOnChannel(std::int32_t channel, std::uint32_t message);
    void SelectOnBasicChannel(std::int32_t bank, std::int32_t preset);
    bool IsControllerWithout16Controllers(std::int32_t number) const;

    // ModuleLink
    bool SendToModule(std::span<const std::uint8_t> message) override {
        return Send(message.data(), message.size());
    }
    void OpenTransaction() override { requests_.OpenTransaction(); }
    void CloseTransaction() override { requests_.CloseTransaction(); }
    void SetWarningsSuppressed(bool suppressed) override {
        requests_.SetWarningsSuppressed(suppressed);
    }
    void TellListeners(const std::function<void(ProteusEvents&)>& call) override {
        ForEachListener(call);
    }
    Clock& LinkClock() override { return GetClock(); }
    [[nodiscard]] bool EnumerateDevices(std::vector<EnumeratedDevice>& devices,
                                        bool& duplicates) override {
        return identification_.EnumerateDevices(devices, duplicates);
    }
    std::uint32_t WriteDelay() const override { return writeDelay_; }

    // IdentificationHost: the enumeration of the modules on the port by a broadcast identity
    // request.
    void BeginEnumeration() override { requests_.BeginEnumeration(); }
    std::vector<EnumeratedDevice> EndEnumeration() override { return requests_.EndEnumeration(); }

    // RequestHost
    bool SendRequest(std::span<const std::uint8_t> bytes) override;
    bool PumpRequestMessages() override { return PumpMessages(); }
    bool PumpRequestMessagesFor(std::uint32_t ms) override;
    std::uint32_t ResponseTimeout() const override { return ConnectTimeout(); }
    Clock& RequestClock() override { return GetClock(); }
    void OnWaitRound() override;
    bool RunsWithoutModule() const override { return TestUI(); }
    std::uint8_t ModuleDeviceId() const override { return deviceId_; }
    void OnChangesCommitted() override;

    // EditPacingHost
    bool SendWaitingEdit(std::span<const std::uint8_t> message) override {
        return Send(message.data(), message.size());
    }

    bool moduleConnected_ = false;
    std::uint8_t deviceId_ = 0x10;
    std::vector<ProteusEvents*> listeners_;
    std::uint32_t writeDelay_ = 500;
    RequestEngine requests_{*this};
    RequestWindow window_{requests_, *this};
    std::optional<int> retriesGiven_;
    bool initialised_ = false;
    bool skipScreenDump_ = false;
    ModuleIdentification identification_{*this, *this, *this};
    std::int32_t currentLayer_ = 0;
    MidiPort* alternatePort_ = nullptr;
    EditPacing pacing_{*this, GetClock(), Window(), RegisterWindowMessage("TonarchEditPacing")};
    // Set while ParameterEdit sends the edit a control asked for: that one is paced.
    bool liveEdit_ = false;
};

}  // namespace tonarch
