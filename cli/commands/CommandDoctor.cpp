// doctor: what the link to the module does to messages, in plain words, and the options that
// suit the program to it.
#include <ostream>
#include <utility>
#include <vector>

#include "cli/commands/Commands.h"
#include "cli/output/CliConsole.h"
#include "cli/output/JsonWriter.h"
#include "cli/session/CliEnvironment.h"
#include "cli/session/RawMidiPort.h"
#include "module/doctor/LinkAdvice.h"
#include "module/doctor/LinkDoctor.h"
#include "module/doctor/LongReplies.h"
#include "module/doctor/WhoAnswers.h"
#include "platform/text/Format.h"
#include "platform/time/Clock.h"
#include "services/GlobalConfigurations.h"

namespace tonarch {

namespace {

using DoctorBytes = std::vector<std::uint8_t>;

// The port pair without the module object, for the first step.
class RawLinkProbe : public LinkProbe {
public:
    // The port's callback appends each incoming message to heard_. heard_ is declared before
    // port_, so it already exists when port_ is built with that callback.
    explicit RawLinkProbe(CliSession& session)
        : session_(session),
          port_(session.Devices(), session.GetClock(),
                [this](const DoctorBytes& message) { heard_.push_back(message); }) {}

    RawMidiPort& Port() { return port_; }

    // Empties heard_ first, so the next Collect returns only messages that arrived after this
    // send.
    bool Send(std::span<const std::uint8_t> message) override {
        heard_.clear();
        return port_.Send(message.data(), message.size());
    }

    // Pumps the port until ms milliseconds have passed, a stop is requested, or pumping fails. It
    // then hands back everything heard and leaves heard_ empty.
    std::vector<DoctorBytes> Collect(std::uint32_t ms) override {
        Clock& clock = session_.GetClock();
        const std::uint32_t start = clock.NowMs();
        while (TicksBetween(start, clock.NowMs()) < ms && !session_.StopRequested()) {
            if (!port_.PumpMessages()) {
                break;
            }
        }
        return std::exchange(heard_, {});
    }

private:
    CliSession& session_;
    std::vector<DoctorBytes> heard_;
    RawMidiPort port_;
};

// The steps as they start, on err when it is a terminal; Ctrl-C cancels.
class CliDoctorProgress : public DoctorProgress {
public:
    // Reports steps and relays cancellation for the steps that follow.
    CliDoctorProgress(CommandContext& context) : context_(context) {}
    void OnStep(DoctorStep step) override {
        if (context_.environment.showProgress) {
            // Steps are numbered from 1: a step whose value is 0 prints as "1/" followed by
            // kDoctorSteps.
            context_.err << Format("%d/%d %s\n", static_cast<int>(step) + 1, kDoctorSteps,
                                   std::string(DoctorStepName(step)));
        }
    }
    // Ctrl-C on the session is what makes a running step cancel.
    bool CancelRequested() override { return context_.session.StopRequested(); }

private:
    CommandContext& context_;
};

// Writes the measurements, then any advice, then the option changes (set or only suggested), and
// ends with the verdict line.
void WriteDoctorText(std::ostream& out, const LinkVerdict& verdict, bool applied) {
    for (const std::string& line : verdict.measured) {
        out << line << '\n';
    }
    if (!verdict.advice.empty()) {
        out << "What to do:\n";
        for (const std::string& line : verdict.advice) {
            out << "  " << line << '\n';
        }
    }
    if (verdict.suggestions.empty()) {
        out << "No options to change.\n";
    } else {
        out << (applied ? "Options set:\n" : "Options suggested (--apply sets them):\n");
        for (const LinkSuggestion& suggestion : verdict.suggestions) {
            out << Format("  %s %u -> %u: %s\n", suggestion.name, suggestion.current,
                          suggestion.suggested, suggestion.why);
        }
    }
    out << (verdict.fit ? "The link is fit for backups.\n"
                        : "The link is not fit for backups: " + verdict.reason + ".\n");
}

// Writes one JSON object with the same content as the text form, plus whether the suggestions were
// applied.
void WriteDoctorJson(std::ostream& out, const LinkVerdict& verdict, bool applied) {
    JsonWriter json(out);
    json.BeginObject().Field("fit", verdict.fit).Field("reason", verdict.reason);
    json.Key("measured").BeginArray();
    for (const std::string& line : verdict.measured) {
        json.String(line);
    }
    json.EndArray().Key("advice").BeginArray();
    for (const std::string& line : verdict.advice) {
        json.String(line);
    }
    json.EndArray().Key("suggestions").BeginArray();
    for (const LinkSuggestion& suggestion : verdict.suggestions) {
        json.BeginObject()
            .Field("option", suggestion.name)
            .Field("current", suggestion.current)
            .Field("suggested", suggestion.suggested)
            .Field("why", suggestion.why)
            .EndObject();
    }
    json.EndArray().Field("applied", applied).EndObject();
    out << '\n';
}

}  // namespace

std::string CheckDoctor(const CliRequest& request) {
    return request.operands.empty() ? std::string() : "doctor takes no arguments";
}

// Probes the raw port pair first. The full doctor runs only when the module names itself. Then the
// findings are judged against the current options, and the suggestions are applied when --apply
// asks for it.
int RunDoctor(CommandContext& context) {
    CliSession& session = context.session;
    session.StartConfiguration();
    session.StartDevices();
    CliPorts ports;
    if (!session.ChoosePorts(ports)) {
        return kCliFailed;
    }
    CliDoctorProgress progress(context);
    LinkFindings findings;
    // The first step is announced here, because it runs on the raw probe rather than inside
    // LinkDoctor.
    progress.OnStep(DoctorStep::kWhoAnswers);
    {
        // Scoped so that the raw port is closed and the probe destroyed before ModuleConnection
        // opens the same ports.
        RawLinkProbe probe(session);
        if (!session.OpenRaw(probe.Port(), ports)) {
            return kCliFailed;
        }
        findings.identity = WhoAnswers(probe, ports.deviceId, session.ResponseTimeout());
        if (findings.identity.kind == IdentityFinding::Kind::kModule) {
            findings.longReplies =
                ProbeLongReplies(probe, ports.deviceId, session.ResponseTimeout());
        }
        probe.Port().ClosePort();
    }
    // Only a module that answers who it is gets the other steps: the rest would only time out.
    if (findings.identity.kind == IdentityFinding::Kind::kModule) {
        ModuleConnection connection(context);
        if (connection.Open()) {
            Proteus& module = connection.Module();
            LinkDoctor doctor(module, module.Dumps(), module.Commands(), progress,
                              context.request.quick ? DoctorPlan::Quick() : DoctorPlan{});
            doctor.Run(findings);
        } else {
            // Recorded so that JudgeLink can count a module that answered the identity request but
            // could not be connected.
            findings.connectionFailed = true;
        }
    }
    GlobalConfigurations& options = session.Options();
    const LinkVerdict verdict = JudgeLink(findings, LinkOptions::From(options));
    // With --apply but no suggestions, applied stays false and nothing is changed.
    const bool applied = context.request.apply && !verdict.suggestions.empty();
    if (applied) {
        ApplySuggestions(verdict.suggestions, options);
    }
    if (context.request.options.json) {
        WriteDoctorJson(context.out, verdict, applied);
    } else {
        WriteDoctorText(context.out, verdict, applied);
    }
    // The report is written in full first; an unfit link then adds an error and a failed status.
    if (!verdict.fit) {
        context.console.Error("the link is not fit for backups: " + verdict.reason);
        return kCliFailed;
    }
    return kCliOk;
}

}  // namespace tonarch
