// What the link doctor's findings mean and which options they call for.
#include "module/doctor/LinkAdvice.h"

#include <algorithm>
#include <cmath>

#include "module/doctor/LinkDoctor.h"
#include "module/link/RequestEngine.h"
#include "module/link/RequestWindow.h"
#include "platform/text/Format.h"
#include "services/GlobalConfigurations.h"

namespace tonarch {

namespace {

// Above this share of lost messages the link is no good for long jobs, whatever the retries.
constexpr double kMostLossForBackups = 0.05;
// Retries enough that a read whose every try is lost is rare even on a link that loses some.
constexpr std::uint32_t kRetriesOnLossyLink = 4;
// Used instead of kRetriesOnLossyLink once the loss rate passes kMostLossForBackups.
constexpr std::uint32_t kRetriesOnBadLink = 6;
// A reply may take this many times the slowest one measured before it counts as lost.
constexpr std::uint32_t kTimeoutOverWorst = 3;
// The suggested time-out is rounded up to a whole multiple of this. A worst read of 140 ms gives 3
// × 140 = 420, then (420 + 99) / 100 × 100 = 500 ms.
constexpr std::uint32_t kTimeoutStepMs = 100;
// The pause before each request on a link that loses many.
constexpr std::uint32_t kSysExDelayOnBadLink = 20;
// The gap suggested over the smallest one the module took: the next step of the ladder tried.
constexpr std::uint32_t kEditGapMarginMs = 10;

// Shared by JudgeDumps and JudgeCutReplies, and added by each only when no earlier reason was set.
constexpr const char* kDumpsAdvice =
    "Preset dumps are the problem: the link cuts or loses long messages. Use a bridge or "
    "interface that carries SysEx whole (with JACK, a2jmidid rather than a bridge that drops "
    "long messages), or a larger ALSA sequencer buffer.";

// Adds one suggestion unless it equals the current value. The option's key comes from FindOption,
// and it is left empty when no record is found.
void Suggest(LinkVerdict& verdict, ConfigOption option, std::uint32_t current,
             std::uint32_t suggested, std::string why) {
    if (suggested == current) {
        return;
    }
    const OptionRecord* record = FindOption(option);
    verdict.suggestions.push_back({option, record != nullptr ? std::string(record->key) : "",
                                   current, suggested, std::move(why)});
}

// Only the kModule case leaves the reason empty. Each other kind sets a reason and one line of
// advice, and JudgeLink then returns that as the whole verdict.
void JudgeIdentity(const IdentityFinding& identity, LinkVerdict& verdict) {
    using Kind = IdentityFinding::Kind;
    switch (identity.kind) {
        case Kind::kModule:
            verdict.measured.push_back(
                Format("Who answers: the module (member %d, revision %s) "
                       "at device id %d.",
                       identity.member, identity.revision, identity.answeringId));
            return;
        case Kind::kLoopback:
            verdict.reason =
                "you are talking to a MIDI Through port or a loop, not the module: what is sent "
                "comes back unchanged";
            verdict.advice.push_back(
                "Choose the module's own MIDI input and output, not a "
                "\"Midi Through\" port, and check the cables.");
            return;
        case Kind::kWrongDeviceId:
            verdict.reason = Format(
                "nothing answers at device id %d, but a module answers at "
                "device id %d",
                identity.askedId, identity.answeringId);
            verdict.advice.push_back(
                Format("Set the device id to %d (or the module's MIDI ID "
                       "to %d).",
                       identity.answeringId, identity.askedId));
            return;
        case Kind::kNotAModule:
            verdict.reason = "something answers on this port, but not a module of the family";
            verdict.advice.push_back("Choose the module's own MIDI input and output.");
            return;
        case Kind::kNothing:
            verdict.reason = "nothing answers on this port";
            verdict.advice.push_back(
                "Check that the module is on, its cables in both "
                "directions, and the MIDI input and output chosen.");
            return;
    }
}

// Each suggestion here takes the larger of the current value and the derived one, so the round
// trip never lowers an option.
void JudgeRoundTrip(const RoundTripFinding& trip, const LinkOptions& current,
                    LinkVerdict& verdict) {
    if (!trip.measured) {
        return;
    }
    const double loss = trip.LossRate();
    verdict.measured.push_back(
        Format("Round trip: %d reads, median %u ms, worst %u ms; %d of %d "
               "requests lost (%.1f%%).",
               trip.reads, trip.medianMs, trip.worstMs, trip.lostTries, trip.tries, loss * 100.0));
    // With no value answered, worstMs means nothing; returning here also skips every suggestion.
    if (trip.answered == 0) {
        verdict.reason = "the module answers who it is, but no read of a value";
        return;
    }
    // For example, a loss rate of 0.075 is above 0.05: the link is judged unfit, and the SysEx
    // delay is raised to at least 20 ms.
    if (loss > kMostLossForBackups) {
        verdict.reason = Format("%.1f%% of the messages are lost", loss * 100.0);
        verdict.advice.push_back(
            "Try another MIDI interface or another USB port; a link this "
            "lossy cannot be mended by the program's options.");
        Suggest(verdict, ConfigOption::SysExDelay, current.sysExDelayMs,
                std::max(current.sysExDelayMs, kSysExDelayOnBadLink),
                "a pause before each request gives a struggling interface time");
    }
    // Any lost try asks for more retries: 4 on a link under the loss limit, 6 above it.
    if (trip.lostTries > 0) {
        const std::uint32_t retries =
            loss > kMostLossForBackups ? kRetriesOnBadLink : kRetriesOnLossyLink;
        Suggest(verdict, ConfigOption::RequestRetries, current.requestRetries,
                std::max(current.requestRetries, retries),
                "a read whose reply is lost is sent again this many times");
    }
    // worstMs covers only reads answered at the first try. When every answered read needed a retry
    // it is 0, so the time-out works out to 0, std::max keeps the current value, and Suggest adds
    // nothing.
    const std::uint32_t timeout =
        (trip.worstMs * kTimeoutOverWorst + kTimeoutStepMs - 1) / kTimeoutStepMs * kTimeoutStepMs;
    Suggest(verdict, ConfigOption::LongTimeout, current.longTimeoutMs,
            std::max(current.longTimeoutMs, timeout),
            "replies come late: a reply may take this long before it counts as lost");
}

// std::min only ever lowers the window depth. With 8 configured and 3 the deepest that kept up, 3
// is suggested; with 2 configured it stays 2 and nothing is suggested.
void JudgeBursts(const BurstFinding& bursts, const LinkOptions& current, LinkVerdict& verdict) {
    if (!bursts.measured) {
        return;
    }
    verdict.measured.push_back(
        Format("Bursts: up to %d reads in flight came back whole.", bursts.deepest));
    Suggest(verdict, ConfigOption::ReadWindowDepth, current.readWindowDepth,
            std::min(current.readWindowDepth, static_cast<std::uint32_t>(bursts.deepest)),
            "the module or the link loses requests when more are in flight");
}

// A skipped step is still listed, with why it was skipped, but it never makes the link unfit. A
// measured step with any failed transfer sets the reason only if none was set before, so an
// earlier cause such as heavy loss stays the one reported.
void JudgeDumps(const DumpFinding& dumps, const char* what, LinkVerdict& verdict) {
    if (!dumps.skipped.empty()) {
        verdict.measured.push_back(Format("%s: not measured, %s.", what, dumps.skipped));
        return;
    }
    if (!dumps.measured) {
        return;
    }
    verdict.measured.push_back(Format("%s: %d of %d came whole, %d tried again.", what, dumps.whole,
                                      dumps.tried, dumps.retries));
    if (dumps.whole < dumps.tried && verdict.reason.empty()) {
        verdict.reason = Format("long messages do not pass whole (%s: %d of %d failed)", what,
                                dumps.tried - dumps.whole, dumps.tried);
        verdict.advice.push_back(kDumpsAdvice);
    }
}

// Only when the module object did not ask for preset dumps: its capabilities say the module
// sends none, which a first connection over a link that cuts long messages concludes too.
void JudgeCutReplies(const LongReplyFinding& replies, const LinkOptions& current,
                     LinkVerdict& verdict) {
    verdict.measured.push_back(
        Format("A preset dump asked for on the bare port: %d of %d blocks "
               "came whole.",
               replies.blocksWhole, replies.blocksExpected));
    if (!verdict.reason.empty()) {
        return;
    }
    // Besides kDumpsAdvice, the capabilities option is suggested as 0 so that the next connection
    // asks the module again. Suggest drops this when the option is already 0.
    verdict.reason = Format(
        "long messages do not pass whole (%d of %d blocks of a preset dump "
        "came whole)",
        replies.blocksWhole, replies.blocksExpected);
    verdict.advice.push_back(kDumpsAdvice);
    verdict.advice.push_back(
        "The program took the module for one without preset dumps, as they did not come whole: "
        "once the link is mended, let it ask the module again what it can do.");
    Suggest(verdict, ConfigOption::Capabilities, current.capabilities, 0,
            "what the module can do is asked again at the next connection");
}

// smallestGapMs stays empty when even the widest gap failed twice. A gap of 0 means edits sent
// back to back were kept, so no edit gap is needed.
void JudgeEditSpeed(const EditSpeedFinding& speed, const LinkOptions& current,
                    LinkVerdict& verdict) {
    if (!speed.measured) {
        return;
    }
    if (!speed.smallestGapMs) {
        verdict.measured.push_back(
            Format("Edit speed: edits did not stick even %u ms apart.", speed.widestGapMs));
        return;
    }
    verdict.measured.push_back(
        Format("Edit speed: the module took every edit %u ms apart.", *speed.smallestGapMs));
    if (*speed.smallestGapMs > 0) {
        // The margin is the next step of the ladder: a smallest gap of 20 ms suggests 30 ms,
        // unless the current gap is already larger.
        Suggest(verdict, ConfigOption::EditGap, current.editGapMs,
                std::max(current.editGapMs, *speed.smallestGapMs + kEditGapMarginMs),
                "the module drops edits that come closer together (\"SysEx too fast\")");
    }
}

// Said whatever else the run found: the test left one of the module's own settings changed.
void JudgePutBack(const EditSpeedFinding& speed, LinkVerdict& verdict) {
    // Unlike the other judges, this one adds its advice even when a reason is already set; it
    // supplies the reason only when there is none.
    if (!speed.notPutBack) {
        return;
    }
    verdict.measured.push_back(
        Format("Edit speed: the module's Sysex Delay could not be put back to %d ms.",
               speed.originalValue));
    verdict.advice.push_back(
        Format("The test changed the module's Sysex Delay and could not put it back: set it to %d "
               "ms again in Master Settings.",
               speed.originalValue));
    if (verdict.reason.empty()) {
        verdict.reason = "the module's Sysex Delay could not be put back after the test";
    }
}

}  // namespace

// The read window depth is clamped to 1..RequestWindow::kMostDepth, so a stored 0 or an oversized
// depth reaches JudgeBursts as a usable value.
LinkOptions LinkOptions::From(GlobalConfigurations& options) {
    return {options.GetNumber(ConfigOption::RequestRetries),
            std::clamp<std::uint32_t>(options.GetNumber(ConfigOption::ReadWindowDepth), 1,
                                      RequestWindow::kMostDepth),
            options.GetNumber(ConfigOption::EditGap),
            options.GetNumber(ConfigOption::LongTimeout),
            options.GetNumber(ConfigOption::SysExDelay),
            options.GetNumber(ConfigOption::Capabilities)};
}

// The judges run in this order because later ones mostly fill the reason only while it is empty,
// so the earliest finding becomes the one sentence shown. A link that stopped answering is the
// exception: it overwrites the reason and clears every suggestion.
LinkVerdict JudgeLink(const LinkFindings& findings, const LinkOptions& current) {
    LinkVerdict verdict;
    JudgeIdentity(findings.identity, verdict);
    if (findings.identity.kind != IdentityFinding::Kind::kModule) {
        return verdict;
    }
    if (findings.connectionFailed) {
        verdict.reason = "the module answers who it is, but the connection to it failed";
        verdict.advice.push_back("Run the doctor again with --quick, or see the log.");
        return verdict;
    }
    JudgeRoundTrip(findings.roundTrip, current, verdict);
    JudgeBursts(findings.bursts, current, verdict);
    JudgeDumps(findings.dumpsFromModule, "Preset dumps from the module", verdict);
    // The cut-reply finding counts only when the dumps step did not measure, which covers a module
    // taken for one without preset dumps.
    if (!findings.dumpsFromModule.measured && findings.longReplies.Cut()) {
        JudgeCutReplies(findings.longReplies, current, verdict);
    }
    JudgeDumps(findings.dumpsToModule, "Sections sent to the module", verdict);
    JudgeEditSpeed(findings.editSpeed, current, verdict);
    JudgePutBack(findings.editSpeed, verdict);
    if (findings.stoppedAnswering) {
        const std::string step(DoctorStepName(*findings.stoppedAnswering));
        verdict.measured.push_back(Format("%s: ended after %d requests in a row went unanswered.",
                                          step, LinkDoctor::kUnansweredInARow));
        // A module that answers who it is and never a read is told as such.
        if (*findings.stoppedAnswering != DoctorStep::kRoundTrip ||
            findings.roundTrip.answered > 0) {
            // This replaces whatever reason was set before, unless the module never answered a
            // read.
            verdict.reason = Format(
                "the link stopped answering (%d requests in a row went unanswered during \"%s\")",
                LinkDoctor::kUnansweredInARow, step);
        }
        verdict.advice.push_back(
            "Check that the module is on and its cables in both directions, and run the test "
            "again.");
        // What was measured of a link that went silent part way suits no option.
        verdict.suggestions.clear();
    }
    // A lost connection and a cancellation give a reason only when nothing above has.
    if (findings.connectionLost && verdict.reason.empty()) {
        verdict.reason = "the connection to the module was lost during the test";
        verdict.advice.push_back(
            "Check the cables and the MIDI interface, and run the test "
            "again.");
    }
    if (findings.cancelled && verdict.reason.empty()) {
        verdict.reason = "the test was cancelled before it ended";
    }
    // fit follows from the reason alone: any judge that names a reason makes the link unfit.
    verdict.fit = verdict.reason.empty();
    return verdict;
}

// Values are written as suggested, in list order, without checking them against the current
// configuration.
void ApplySuggestions(std::span<const LinkSuggestion> suggestions, GlobalConfigurations& options) {
    for (const LinkSuggestion& suggestion : suggestions) {
        options.SetNumber(suggestion.option, suggestion.suggested);
    }
}

}  // namespace tonarch
