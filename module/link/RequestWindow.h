#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "module/link/RequestEngine.h"

namespace tonarch {

// Reads sent ahead of their replies. A long run of reads (the names and ranges of a first
// connection, the parameter groups of every connection) spends most of its time waiting: the
// request crosses the wire, the module thinks, the reply crosses back, and only then does the
// next request leave. Inside a run, the caller says which reads come next (Plan); the window
// keeps up to depth of them in flight, at least spacing apart, and hands each reply to the read
// that asks for it (Read). Replies are matched by what they echo (the parameter number, the
// object's kind, number and ROM), so the module's order does not matter.
//
// A module that cannot keep up loses requests or answers them with an error: after a time-out,
// an error reply or a reply that cannot be read, nothing more is sent ahead until the run ends,
// and every read left is made one at a time, with its retries. Reads outside a run, reads that
// were not planned and a window of depth 1 go through the request engine one at a time.
class RequestWindow {
public:
    struct Settings {
        // Requests in flight at most; 1 sends each read after the reply to the one before.
        int depth = kDefaultDepth;
        // The least time between two requests sent ahead.
        std::uint32_t spacingMs = kDefaultSpacingMs;
    };
    // Four requests of a dozen bytes each are all a module must hold at once: well inside what
    // real units take (a dozen name requests 10 ms apart are answered in order), and enough to
    // keep the busier wire direction full (the benchmark gains nothing beyond it).
    static constexpr int kDefaultDepth = 4;
    // The wire itself spaces requests (a dozen bytes take about 4 ms); the depth bounds the rest.
    static constexpr std::uint32_t kDefaultSpacingMs = 0;
    static constexpr int kMostDepth = 16;
    static constexpr std::uint32_t kMostSpacingMs = 1000;

    RequestWindow(RequestEngine& engine, RequestHost& host) : engine_(engine), host_(host) {}
    RequestWindow(const RequestWindow&) = delete;
    RequestWindow& operator=(const RequestWindow&) = delete;

    // Depth limited to 1..kMostDepth, spacing to kMostSpacingMs.
    void SetSettings(const Settings& settings);
    const Settings& GetSettings() const { return settings_; }

    // A run of reads, nested: the window works only inside one. Its end drops what was planned
    // and not read, and the next run starts at full depth again.
    class Run {
    public:
        explicit Run(RequestWindow& window) : window_(window) { window_.BeginRun(); }
        ~Run() { window_.EndRun(); }
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;

    private:
        RequestWindow& window_;
    };
    void BeginRun();
    void EndRun();
    bool InRun() const { return runDepth_ > 0; }
    // This run reads one at a time since a time-out, an error reply or an unreadable reply.
    bool FellBack() const { return fellBack_; }

    // The reads the caller makes next, in order, appended to those still planned. Ignored
    // outside a run, after a fallback and at depth 1.
    void Plan(std::vector<RequestEngine::Read> reads);
    // One read: the reply to the planned request when it is one (planned requests before it
    // that were not read are dropped), otherwise through the request engine.
    RequestEngine::Outcome Read(const RequestEngine::Read& read);
    // Something that changes the module is about to go out: replies to requests already sent
    // may no longer be true, so those requests are sent again after it.
    void Invalidate();

    // Requests sent ahead since the window was made, and runs that fell back.
    std::uint64_t SentAhead() const { return sentAhead_; }
    std::uint64_t Fallbacks() const { return fallbacks_; }
    std::size_t Planned() const { return planned_.size(); }
    // Requests sent ahead whose reads have not taken them yet.
    std::size_t InFlight() const;

private:
    struct Entry {
        RequestEngine::Read read;
        std::vector<std::uint8_t> buffer;  // the reply after its pattern
        TPtr<RequestEngine::_ExpectedResponse> record;
        std::uint32_t sentAtMs = 0;
        bool sent = false;
    };

    bool Active() const { return InRun() && !fellBack_ && settings_.depth > 1; }
    std::uint32_t Spacing() const;
    // Sends planned requests while the window has room and the spacing allows; the time until
    // the next send is due (0: none is waiting for time).
    std::uint32_t Fill();
    void Send(Entry& entry);
    void Drop(Entry& entry);
    void DropAll();
    void FallBack(const char* why, std::span<const std::uint8_t> request);
    RequestEngine::Outcome Serve(Entry& entry);

    RequestEngine& engine_;
    RequestHost& host_;
    Settings settings_;
    int runDepth_ = 0;
    bool fellBack_ = false;
    std::deque<Entry> planned_;
    bool sentBefore_ = false;
    std::uint32_t lastSendMs_ = 0;
    std::uint64_t sentAhead_ = 0;
    std::uint64_t fallbacks_ = 0;
};

}  // namespace tonarch
