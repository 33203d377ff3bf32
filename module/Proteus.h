#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "module/ProteusEvents.h"
#include "platform/RefCounted.h"
#include "transport/MidiPort.h"

namespace tonarch {

// The module attached to the main port pair: requests and their replies, the module's error
// replies, transactions over changes, and the listeners_ that hear about it all.
class Proteus : public MidiPort {
public:
    // One wait in progress: the bytes its reply starts with and where the rest of the reply goes.
    class _ExpectedResponse : public RefCountedObject {
    public:
        _ExpectedResponse(int awaited, std::span<const std::uint8_t> replyPattern,
                          std::span<std::uint8_t> replyBuffer)
            : command(awaited),
              pattern(replyPattern.begin(), replyPattern.end()),
              response(replyBuffer) {}

        const int command;  // an error reply naming it ends the wait; -1: no module command
        bool received = false;
        bool ok = false;
        const std::vector<std::uint8_t> pattern;
        const std::span<std::uint8_t> response;
        std::size_t copied = 0;  // bytes of the reply copied into response
    };

    // Transaction scope: the outermost one to close after changes reloads the setup and tells
    // the listeners_ once.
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
    struct EnumeratedDevice {
        int deviceId_ = 0;
        int member = 0;
        std::string revision;
    };

    // A wait of a long operation lasts at least this long, whatever the response time-out.
    static constexpr std::uint32_t kLongWaitMs = 10000;

    explicit Proteus(MidiDevices& devices = GetMidiDevices(), Clock& clock = SystemClock());
    ~Proteus() override;

    // Connected and both devices reported open: only then does a request go out.
    bool IsUsable() const;

    // Waits for the reply to a request already sent: true when a reply or an error reply for
    // command came (ok tells which), false on time-out or when the port's window went away. The
    // bytes after the pattern are copied into response (at most its size). request is used for
    // the trace and the time-out warning only.
    bool WaitForResponse(int command, std::span<const std::uint8_t> request,
                         std::span<const std::uint8_t> pattern, bool& ok,
                         std::span<std::uint8_t> response = {}, bool longWait = false,
                         std::size_t* copied = nullptr);

    // Matches one message against the waits in progress; returns how many bytes it took.
    std::size_t CheckResponse(std::span<const std::uint8_t> bytes);

    // Logs label, count and up to the first nine bytes at level 9, only when that level is on.
    void TraceMessage(const char* label, std::span<const std::uint8_t> bytes);

    void AddListener(ProteusEvents* listener);
    void RemoveListener(ProteusEvents* listener);

    // The views repaint the main window through this while a request waits.
    void SetRepaintHook(std::function<void()> hook) { repaintHook_ = std::move(hook); }

    std::uint8_t DeviceId() const { return deviceId_; }
    void SetDeviceId(std::uint8_t id) { deviceId_ = id; }
    void SetDelays(std::uint32_t write, std::uint32_t sysEx) {
        writeDelay_ = write;
        sysExDelay_ = sysEx;
    }
    // The option that runs the system without a module; read through the options later.
    bool TestUI() const { return testUI_; }
    void SetTestUI(bool on) { testUI_ = on; }
    bool WarningsSuppressed() const { return suppressWarnings_; }
    void MarkChangesPending() { changesPending_ = true; }
    std::size_t PendingWaits() const { return expectedResponses_.size(); }
    bool IsModuleConnected() const { return moduleConnected_; }

    // Enumeration of the modules on the port by a broadcast identity request.
    void BeginEnumeration();
    std::vector<EnumeratedDevice> EndEnumeration();

    // MidiEvents
    void OnConnect() override;
    void OnDisconnect() override;
    void OnIncomingMessage() override;
    void OnIncomingError() override;
    void OnLongDataSent(const std::uint8_t* bytes, std::size_t count) override;

protected:
    template <typename Call>
    void ForEachListener(Call call) {
        const std::vector<ProteusEvents*> current = listeners_;
        for (ProteusEvents* listener : current) {
            call(*listener);
        }
    }

    // Seams filled by later work: reloading the setup buffer after changes.
    virtual void ReloadSetupBuffer() {}

private:
    friend class Transaction;

    bool WaitLoop(_ExpectedResponse& expected, std::span<const std::uint8_t> request,
                  bool longWait);
    bool MatchExpected(std::span<const std::uint8_t> message);
    void CheckModuleError(std::span<const std::uint8_t> message);
    void CollectIdentity(std::span<const std::uint8_t> message);
    void OpenTransaction();
    void CloseTransaction();

    bool moduleConnected_ = false;
    std::uint8_t deviceId_ = 0x10;
    std::vector<ProteusEvents*> listeners_;
    std::uint32_t writeDelay_ = 500;
    std::uint32_t sysExDelay_ = 0;
    bool suppressWarnings_ = false;
    std::deque<TPtr<_ExpectedResponse>> expectedResponses_;
    bool enumerating_ = false;
    std::vector<EnumeratedDevice> enumeratedDevices_;
    std::atomic<int> transactionDepth_{0};
    bool changesPending_ = false;
    bool testUI_ = false;
    std::function<void()> repaintHook_;
};

using ProteusTransaction = Proteus::Transaction;

}  // namespace tonarch
