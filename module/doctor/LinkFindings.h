#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tonarch {

// The steps of the link doctor, in the order they run.
enum class DoctorStep {
    kWhoAnswers,
    kRoundTrip,
    kBursts,
    kDumpsFromModule,
    kDumpsToModule,
    kEditSpeed,
};
inline constexpr int kDoctorSteps = 6;

// Who is on the other end of the port pair.
struct IdentityFinding {
    enum class Kind {
        kModule,         // a module of the family answers at the device id asked
        kLoopback,       // our own requests come back unchanged
        kWrongDeviceId,  // nothing at the device id asked, a module at another
        kNotAModule,     // something answers, but not as a module of the family
        kNothing,        // nothing answers at all
    };
    Kind kind = Kind::kNothing;
    int askedId = 0;
    // The device id of the module that answered (kModule, kWrongDeviceId).
    int answeringId = 0;
    int member = 0;
    std::string revision;
};

// Single value reads, one at a time.
struct RoundTripFinding {
    bool measured = false;
    int reads = 0;
    int answered = 0;
    // Every request that went out, retries included, and those of them left unanswered.
    int tries = 0;
    int lostTries = 0;
    // Of the reads answered at their first try.
    std::uint32_t medianMs = 0;
    std::uint32_t worstMs = 0;
    double LossRate() const {
        return tries == 0 ? 0.0 : static_cast<double>(lostTries) / static_cast<double>(tries);
    }
};

// Reads sent ahead of their replies.
struct BurstFinding {
    bool measured = false;
    // The deepest window of reads that came back whole, 1 to 16.
    int deepest = 1;
};

// Whole preset dumps from the module, or sections of the edit buffer sent back to it.
struct DumpFinding {
    bool measured = false;
    // Why it was not measured, when it was not (the module has no such dumps).
    std::string skipped;
    int tried = 0;
    int whole = 0;
    // Dumps asked for or sent again after a lost or damaged message.
    int retries = 0;
};

// A preset dump without handshakes asked for on the bare port, before the module object connects.
struct LongReplyFinding {
    bool asked = false;
    // The dump's header came (a short message), and how many blocks it announced.
    bool headerCame = false;
    int blocksExpected = 0;
    // Blocks that came with their checksums right.
    int blocksWhole = 0;
    // The header came but blocks were lost or damaged: long messages do not pass whole.
    bool Cut() const { return headerCame && blocksWhole < blocksExpected; }
};

// Edits sent at shrinking gaps, each read back.
struct EditSpeedFinding {
    bool measured = false;
    // The smallest gap between two edits at which the module took every one; nothing when it
    // did not take them even at the widest gap tried.
    std::optional<std::uint32_t> smallestGapMs;
    std::uint32_t widestGapMs = 0;
    // The value the step edits, as it was before the step, and whether the module was left
    // holding another: the value sent back after the step was not read back as it was.
    std::int32_t originalValue = 0;
    bool notPutBack = false;
};

// Everything the link doctor found; a step left out (cancelled, or not run after what the step
// before found) stays unmeasured.
struct LinkFindings {
    IdentityFinding identity;
    LongReplyFinding longReplies;
    RoundTripFinding roundTrip;
    BurstFinding bursts;
    DumpFinding dumpsFromModule;
    DumpFinding dumpsToModule;
    EditSpeedFinding editSpeed;
    bool cancelled = false;
    // The module answered who it is, but the module object could not connect to it.
    bool connectionFailed = false;
    // The port went away part way: the steps from then on were not run.
    bool connectionLost = false;
    // The step at which the module stopped answering (several requests in a row went
    // unanswered): it ended there, and the steps after it were not run.
    std::optional<DoctorStep> stoppedAnswering;
};

}  // namespace tonarch
