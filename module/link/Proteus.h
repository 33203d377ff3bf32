#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "catalogue/AssignableControllers.h"
#include "catalogue/ModuleCapabilities.h"
#include "catalogue/ProteusData.h"
#include "module/files/PresetDocuments.h"
#include "module/files/PresetLoadListener.h"
#include "module/files/SysExFile.h"
#include "module/librarian/Keymaps.h"
#include "module/librarian/ModuleBackup.h"
#include "module/link/EditPacing.h"
#include "module/link/ModuleIdentification.h"
#include "module/link/ModuleLink.h"
#include "module/link/ProteusEvents.h"
#include "module/link/RequestEngine.h"
#include "module/link/RequestWindow.h"
#include "module/link/StackedProgress.h"
#include "module/link/WarmStart.h"
#include "module/names/ModuleCaches.h"
#include "module/names/RomNames.h"
#include "module/names/RomObjectCounts.h"
#include "module/transfers/ByteBlock.h"
#include "module/transfers/DumpTransfers.h"
#include "module/transfers/ModuleCommands.h"
#include "module/transfers/OtherDumps.h"
#include "module/transfers/PresetSaving.h"
#include "module/transfers/SetupBuffer.h"
#include "platform/RefCounted.h"
#include "transport/MidiPort.h"

namespace tonarch {

class GlobalConfigurations;

// The module attached to the main port pair: requests and their replies (through its request
// engine), the module's error replies, transactions over changes, and the listeners that hear
// about it all. Its own members of the same names serve the parts' hosts (ModuleLink,
// RomNameHost).
class Proteus : public MidiPort,
                public ProteusData,
                private ModuleLink,
                private IdentificationHost,
                private CacheHost,
                private RequestHost,
                private RomNameHost,
                private EditPacingHost {
public:
    // One wait in progress: the bytes its reply starts with and where the rest of the reply goes.
    using _ExpectedResponse = RequestEngine::_ExpectedResponse;

    // Transaction scope: the outermost one to close after changes reloads the setup and tells
    // the listeners once.
    class Transaction {
    public:
        explicit Transaction(Proteus& proteus);
        virtual ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        Proteus& proteus_;
    };

    // While one exists, failed requests are not logged as warnings. Not counted: the end of an
    // inner one clears the flag.
    class SuppressWarningMessages {
    public:
        explicit SuppressWarningMessages(Proteus& proteus);
        virtual ~SuppressWarningMessages();
        SuppressWarningMessages(const SuppressWarningMessages&) = delete;
        SuppressWarningMessages& operator=(const SuppressWarningMessages&) = delete;

    private:
        Proteus& proteus_;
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

    explicit Proteus(MidiDevices& devices = GetMidiDevices(), Clock& clock = SystemClock());
    ~Proteus() override;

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
    bool ParameterRequestWithMinMaxNoCache(Parameter& parameter) override;
    void DistributeParameterChanged(Parameter& parameter);
    // A short message (status, data 1, data 2 packed) on the basic channel.
    bool SendShortMessage(std::uint32_t message);
    // From any thread (the keyboard's tick): a short message on channel (0-31; a system message
    // keeps its status), through the port that serves the channel; the listeners hear of it
    // on this object's own thread.
    bool SendShortFromAnyThread(std::int32_t channel, std::uint32_t message);
    // Selects a preset on the basic channel by bank select and program change.
    bool SelectPreset(std::int32_t bank, std::int32_t preset);
    // The names of a ROM (or of the user bank) asked of the module (module/names/RomNames.h).
    tonarch::RomNames& RomNames() { return romNames_; }
    // The configuration and user caches (module/names/ModuleCaches.h).
    ModuleCaches& Caches() { return caches_; }
    // The first preset named exactly name, searched where the display says the module is.
    [[nodiscard]] bool FindPreset(const std::string& name, std::int32_t& romId,
                                  std::int32_t& preset);
    // "bank:place", for example 130 is "1:002".
    static std::string FormatObjectNumber(std::int32_t number);

    // The port that reaches channels 16-31 of a 32-channel module; none until the document
    // gives one.
    void SetAlternatePort(MidiPort* port) { alternatePort_ = port; }
    std::int32_t CurrentLayer() const override { return currentLayer_; }

    // Beat settings kept for the 24 beat parts, and the beat trigger channel and offset.
    struct BeatData {
        static constexpr std::size_t kParts = 24;
        std::array<std::int32_t, kParts> triggerKey{};
        std::array<std::int32_t, kParts> triggerLatch{};
        std::array<std::int32_t, kParts> velocity{};
        std::array<std::int32_t, kParts> transpose{};
        std::array<std::int32_t, kParts> group{};
        std::int32_t channel = -1;
        std::int32_t triggerChannel = 0;
        std::int32_t triggerOffset = 0;
        // The beat channel's preset and the riff it plays.
        BeatPreset preset;
    };
    const BeatData& Beats() const { return beats_; }

    // The commands that make the module act: copies, buttons, the display (module/
    // ModuleCommands.h).
    ModuleCommands& Commands() { return moduleCommands_; }
    // The preset a channel (-1: the basic channel) plays, with its riff.
    bool GetBeatData(std::int32_t channel, BeatPreset& preset);
    // An object's name from the module: false when the request fails.
    [[nodiscard]] bool LowLevelNameRequest(int kind, std::int32_t number, std::int32_t romId,
                                           std::string& name);
    [[nodiscard]] bool GetObjectName(int kind, std::int32_t romId, std::int32_t number,
                                     std::string& name) override;
    // An arp of a ROM is named in its dump.
    [[nodiscard]] bool GetArpName(std::int32_t romId, std::int32_t number, std::string& name);

    // Object counts of a ROM (remembered in the settings once learnt) and the probe behind them.
    std::int32_t CountRomObjects(int kind, std::int32_t romId) override;

    // Preset dumps: whole presets and sections, in both directions
    // (module/transfers/DumpTransfers.h).
    DumpTransfers& Dumps() { return dumpTransfers_; }
    // Keymaps (module/librarian/Keymaps.h): what each key of every preset plays, with the layer
    // data kept in the keymap cache between runs, and the instrument definition file they are for.
    Keymaps& KeymapCollection() { return keymaps_; }

    // The assignable controllers, filled from their constant table at construction.
    std::span<const AssignableController> AssignableControllers() const {
        return assignableControllers_;
    }

    // The single-message dumps (module/transfers/OtherDumps.h): the multi setup, arp patterns,
    // tuning tables and the bank map.
    tonarch::OtherDumps& OtherDumps() { return otherDumps_; }
    // The module's current multi setup, kept as its dump.
    SetupBuffer& Setup() { return setupBuffer_; }
    // Backup and restore of the module's user memory, and the support information (module/
    // ModuleBackup.h).
    ModuleBackup& Backup() { return backup_; }
    const ModuleBackup& Backup() const { return backup_; }
    // The module's error replies that came while no wait was in progress (an upload or a copy
    // waits for nothing), oldest first; taking them empties the list.
    std::vector<ErrorReply> TakeUnclaimedErrors() override {
        return requests_.TakeUnclaimedErrors();
    }
    // Saving the edit buffer into a user preset (module/transfers/PresetSaving.h).
    tonarch::PresetSaving& PresetSaving() { return presetSaving_; }
    // Preset documents: the edit buffer's values to and from XML (module/files/PresetDocuments.h).
    tonarch::PresetDocuments& PresetDocuments() { return presetDocuments_; }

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
    std::uint64_t RetryCount() const override { return requests_.RetryCount(); }
    // Reads sent ahead of their replies in long runs of reads (module/link/RequestWindow.h); its
    // depth and spacing are the options ReadWindowDepth and ReadWindowSpacing, read when the
    // ports are opened.
    RequestWindow& ReadWindow() override { return window_; }
    // The values a connection takes from the setup and edit-buffer dumps (module/link/WarmStart.h).
    tonarch::WarmStart& WarmStart() { return warmStart_; }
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

    // Seams of jobs this class leaves to others: here each does nothing or returns false,
    // unless a subclass gives it work.
    // The setup buffer's steps at a change of the module's data, at connection and at
    // disconnection.
    void ReloadSetupBuffer();
    void LoadSetupBuffer();
    void ClearSetupBuffer();
    // The names of the ROMs and the ranges of the parameters, in memory for this connection:
    // from the configuration cache, which is built first when there is none, when it cannot be
    // read, or when the ROMs changed and the user wants it rebuilt.
    virtual bool LoadConfigurationCache();
    virtual bool RequestSelectorRanges();
    virtual bool LoadModuleData();
    // Reads the beat settings of every beat part and the beat channel's preset into the cache.
    virtual void UpdateBeatDataCache();
    virtual void DistributeBasicChannel();
    // The preset of a channel, as the setup buffer holds it.
    bool SetupBufferChannelPreset(Parameter& parameter) override;
    void SetupBufferParameterChanged(const Parameter& parameter);
    // The preset of any channel as the setup buffer holds it.
    virtual bool SetupBufferPresetOfChannel(std::int32_t channel, Parameter& preset);
    // The beat channel's preset again, after the beat channel or its preset changed.
    virtual void ReadBeatData(std::int32_t channel);
    // The user's setup names kept with the configuration's settings, by setup number (an empty
    // text where none is kept), and storing one. Nothing without resource documents.
    std::vector<std::string> StoredSetupNames() override;
    void StoreSetupName(std::int32_t index, const std::string& name) override;
    // An object's name after the configuration's mappings in the mappings document: its fixed
    // name when it has one, then the ROM's replacement pairs, then the kind's. Without resource
    // documents the module's name as it is.
    std::string MappedObjectName(int kind, std::int32_t romId, std::int32_t index,
                                 const std::string& name) override;
    // What the display shows where the module tells which bank it is in; false when the
    // display cannot be read.
    virtual bool ReadDisplayBankScope(std::string& scope);

private:
    // Used through the link, the hosts and the port's events, not by callers of the module object.
    bool RetrieveParameters(StackedProgress& progress, ParameterTable& group);
    bool ObjectExists(int kind, std::int32_t romId, std::int32_t index);
    // Logs label, count and up to the first nine bytes at level 9, only when that level is on.
    static void TraceMessage(std::string_view label, std::span<const std::uint8_t> bytes) {
        RequestEngine::TraceMessage(label, bytes);
    }

    int ReadTries() const override { return requests_.ReadTries(); }
    // Whether ParameterRequestWithMinMaxNoCache asks the module (no fixed range, a parameter the
    // module has).
    bool AsksModuleForRange(const Parameter& parameter) const override;
    // The requests RetrieveParameters sends for a group, in order, while the window is planned.
    std::vector<RequestEngine::Read> PlannedParameterReads(const ParameterTable& group);
    RequestEngine::Read RangeRead(std::int32_t number) const override;
    void NoteReadRetry(std::span<const std::uint8_t> request, int nextTry, int tries) override {
        requests_.NoteRetry(request, nextTry, tries);
    }
    bool WarningsSuppressed() const override { return requests_.WarningsSuppressed(); }
    void MarkChangesPending() override { requests_.MarkChangesPending(); }
    void OnLongDataSent(const std::uint8_t* bytes, std::size_t count) override;
    void OnShortSent(std::uint32_t message) override;

    using RequestResult = RequestEngine::Result;
    // Sends a read and waits for the reply starting with pattern, sending it again when the
    // reply does not come; on kAnswered, reply holds the pattern and the bytes after it, as the
    // module sent them (shortestRest of them at least, when readable says so).
    RequestResult Request(const RequestEngine::Read& read,
                          std::vector<std::uint8_t>& reply) override;
    // The reads behind ParameterRequest, ParameterMinMaxRequest and the name request.
    RequestEngine::Read ValueRead(std::int32_t number) const;
    RequestEngine::Read NameRead(int kind, std::int32_t number, std::int32_t romId) const;
    // The same, with the read given by its fields.
    using ModuleLink::Request;
    // An object's name from the module, and how the request ended.
    RequestResult RequestObjectName(int kind, std::int32_t romId, std::int32_t number,
                                    std::string& name);
    RequestResult RequestArpName(std::int32_t romId, std::int32_t number, std::string& name);
    RequestResult RequestNameReply(int kind, std::int32_t number, std::int32_t romId,
                                   std::string& name);

    bool RunConnectSequence();
    // The options OpenPort and TakeLinkOptions both read: retries, read window and edit gap.
    void ReadLinkOptions();
    std::uint32_t ProbeCapabilities() override;
    bool SendOnChannel(std::int32_t channel, std::uint32_t message);
    void SelectOnBasicChannel(std::int32_t bank, std::int32_t preset);
    void KeepBeatValue(const Parameter& parameter);
    // A beat part's values from the setup dump; false when the dump does not hold them all.
    bool BeatPartFromSetup(std::size_t part);
    bool LoadUserNames(StackedProgress& progress);
    // RomNameHost: the names of one kind of a ROM are read next.
    void PlanObjectNames(int kind, std::int32_t romId, std::int32_t count) override;
    void MakeTestUserNames();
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
    void NoteWholePresetDump() override { moduleCommands_.NoteWholePresetDump(); }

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
    bool TakeUnmatchedMessage(std::span<const std::uint8_t> message) override {
        return dumpTransfers_.TakeUnmatched(message);
    }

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
    RomObjectCounts romObjectCounts_;
    tonarch::RomNames romNames_{*this, *this};
    ModuleCaches caches_{*this, *this, *this, romNames_, identification_};
    std::int32_t currentLayer_ = 0;
    MidiPort* alternatePort_ = nullptr;
    BeatData beats_;
    DumpTransfers dumpTransfers_{*this, *this};
    ModuleCommands moduleCommands_{*this, *this};
    Keymaps keymaps_{*this, *this, dumpTransfers_};
    std::vector<AssignableController> assignableControllers_{AssignableControllerTable().begin(),
                                                             AssignableControllerTable().end()};
    tonarch::OtherDumps otherDumps_{*this, *this};
    SetupBuffer setupBuffer_{*this, *this, otherDumps_, moduleCommands_};
    ModuleBackup backup_{*this, *this, Devices(), {dumpTransfers_, otherDumps_, moduleCommands_}};
    tonarch::PresetSaving presetSaving_{*this, *this, dumpTransfers_};
    tonarch::PresetDocuments presetDocuments_{*this, *this};
    tonarch::WarmStart warmStart_{*this, *this, setupBuffer_, dumpTransfers_};
    EditPacing pacing_{*this, GetClock(), Window(), RegisterWindowMessage("TonarchEditPacing")};
    // Set while ParameterEdit sends the edit a control asked for: that one is paced.
    bool liveEdit_ = false;
};

using ProteusTransaction = Proteus::Transaction;

}  // namespace tonarch
