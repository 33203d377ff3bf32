#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "catalogue/parameters/ModuleCapabilities.h"
#include "module/link/RequestEngine.h"

namespace tonarch {

class Clock;
class ProteusEvents;
struct Parameter;

// The highest device id a module answers to; 127 addresses every module.
inline constexpr std::uint32_t kHighestDeviceId = 126;

// What the module object's parts use of the module object: whether the module can be talked to,
// its device id and capabilities, reads through the request engine, sends, transactions, the
// listeners and the clock, and the parameter reads and edits that keep the module's values.
// The parts take this (and the module's records, ProteusData, where they need them), so each can
// run against a stand-in that plays the module.
class ModuleLink {
public:
    using Result = RequestEngine::Result;
    using Readable = std::function<bool(std::span<const std::uint8_t>)>;

    virtual ~ModuleLink() = default;

    // Connected and both devices reported open: only then does a request go out.
    virtual bool IsUsable() const = 0;
    // Requests that fail count as success and warn nobody (the option TestUI).
    virtual bool TestUI() const = 0;
    virtual std::uint8_t DeviceId() const = 0;
    // A device id outside 0..126 is refused.
    virtual bool SetDeviceId(int id) = 0;
    virtual std::uint32_t Capabilities() const = 0;
    // The modules on the port, by a broadcast identity request.
    [[nodiscard]] virtual bool EnumerateDevices(
        std::vector<RequestEngine::EnumeratedDevice>& devices, bool& duplicates) = 0;
    bool HasCapability(std::uint32_t flag) const { return (Capabilities() & flag) != 0; }

    // Sends a read and waits for its reply, sending it again when the reply does not come.
    virtual Result Request(const RequestEngine::Read& read, std::vector<std::uint8_t>& reply) = 0;
    // The same, with the read given by its fields.
    Result Request(int command, const std::optional<std::vector<std::uint8_t>>& request,
                   const std::vector<std::uint8_t>& pattern, std::size_t shortestRest,
                   const Readable& readable, std::vector<std::uint8_t>& reply,
                   bool longWait = false);
    // Waits for the reply to a request already sent (RequestEngine::WaitForResponse).
    virtual bool WaitForResponse(int command, std::span<const std::uint8_t> request,
                                 std::span<const std::uint8_t> pattern, bool& ok,
                                 std::span<std::uint8_t> response = {}, bool longWait = false,
                                 std::size_t* copied = nullptr) = 0;
    // How many times a read is sent before it counts as unanswered, and the note of a resend.
    virtual int ReadTries() const = 0;
    virtual void NoteReadRetry(std::span<const std::uint8_t> request, int nextTry, int tries) = 0;
    // The module's error replies that came while no wait was in progress, oldest first.
    virtual std::vector<ErrorReply> TakeUnclaimedErrors() = 0;
    virtual bool WarningsSuppressed() const = 0;
    virtual void SetWarningsSuppressed(bool suppressed) = 0;
    // Logs the text of a failed request: sending and no answer as warnings, an error reply at
    // errorLevel; nothing while warnings are suppressed.
    void LogRequestFailure(Result result, const char* sendFailure, const char* noResponse,
                           const char* errorReceived, int errorLevel = -1) const;
    // How long a reply may take.
    virtual std::uint32_t ResponseTimeout() const = 0;
    // Lets whatever the module still sends pass for quietMs, expecting nothing: after a try that
    // went wrong, so that what a stalled link holds back arrives before the next try, not in it.
    void LetLineSettle(std::uint32_t quietMs);
    // The quiet time before a step of a long job is tried again, in response time-outs: longer
    // than all of a read's tries wait together, so that a stall that outlasted them has ended.
    static constexpr std::uint32_t kStallQuietFactor = 8;
    // Runs step; when it failed and the link is still usable, lets the line settle that long and
    // runs it once more. The first run's failures are logged, not shown.
    bool OnceMoreAfterAStall(const char* what, const std::function<bool()>& step);
    // What the module needs after an edit before the next message goes out.
    virtual std::uint32_t WriteDelay() const = 0;

    // Hands one complete message to the output; false when it did not go out.
    virtual bool SendToModule(std::span<const std::uint8_t> message) = 0;

    // Changes made inside the outermost transaction reload the setup and tell the listeners once
    // it closes: a dump, a copy, a command, whatever the setup buffer cannot follow by itself.
    // A parameter edit is none (the setup buffer follows it through its ParameterChanged).
    virtual void MarkChangesPending() = 0;
    virtual void OpenTransaction() = 0;
    virtual void CloseTransaction() = 0;

    // Parameter access through the module object's caches and listeners.
    virtual bool ParameterRequest(Parameter& parameter) = 0;
    virtual bool ParameterEdit(Parameter& parameter) = 0;
    // One parameter's value from the module, with no cache and no record.
    [[nodiscard]] virtual bool LowLevelParameterRequest(std::int32_t number,
                                                        std::int32_t& value) = 0;
    // A job's selection of what its next reads or edits address (a layer, a beat part, an arp
    // step), made and then confirmed: the module answers no edit, and a selection lost on the way
    // would have the reads that follow return what the previous one addresses. The selector is
    // edited, read back, and edited again while the module holds another value, kSelectTries
    // times at most; false, logged naming the selector, when the module was not seen to hold it.
    // One read for each selection, none for each value read after it.
    [[nodiscard]] bool SelectConfirmed(Parameter& selector);
    static constexpr int kSelectTries = 3;

    // Calls every listener (a listener may leave while it is called).
    virtual void TellListeners(const std::function<void(ProteusEvents&)>& call) = 0;
    virtual Clock& LinkClock() = 0;
};

// Transaction scope over a link: the outermost one to close after changes reloads the setup and
// tells the listeners once.
class LinkTransaction {
public:
    explicit LinkTransaction(ModuleLink& link) : link_(link) { link_.OpenTransaction(); }
    ~LinkTransaction() { link_.CloseTransaction(); }
    LinkTransaction(const LinkTransaction&) = delete;
    LinkTransaction& operator=(const LinkTransaction&) = delete;

private:
    ModuleLink& link_;
};

// While one exists, failed requests are not logged as warnings and failures show no message.
// Its end leaves the link as quiet as it found it: one inside a job's quiet try (which will be
// made again) must not make the rest of that try show its failures.
class QuietRequests {
public:
    explicit QuietRequests(ModuleLink& link) : link_(link), before_(link.WarningsSuppressed()) {
        link_.SetWarningsSuppressed(true);
    }
    ~QuietRequests() { link_.SetWarningsSuppressed(before_); }
    QuietRequests(const QuietRequests&) = delete;
    QuietRequests& operator=(const QuietRequests&) = delete;

private:
    ModuleLink& link_;
    bool before_;
};

}  // namespace tonarch
