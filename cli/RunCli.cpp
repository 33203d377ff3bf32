/*
 * Turns one command line into one command's run. The arguments are parsed, version and help are
 * answered without a session, and the named command is found and its check run. Only then are a
 * console, a log-level override and a session built around the command. Usage problems return
 * kCliUsage with one line on err; a failed run, including any exception, returns kCliFailed.
 */
#include "cli/RunCli.h"

#include <optional>
#include <ostream>

#include "cli/commands/Commands.h"
#include "cli/output/CliConsole.h"
#include "cli/output/CliHelp.h"
#include "cli/parsing/CliArguments.h"
#include "cli/session/CliSession.h"
#include "services/Logger.h"
#include "services/ProgramVersion.h"

namespace tonarch {

namespace {

// Every usage problem is one line naming the program and pointing at --help.
int Usage(std::ostream& err, std::string_view problem) {
    err << kCliProgramName << ": " << OneLine(problem) << " (see " << kCliProgramName
        << " --help)\n";
    return kCliUsage;
}

// Linear search of CliCommands; the first command with the name wins.
const CliCommand* FindCommand(std::string_view name) {
    for (const CliCommand& command : CliCommands()) {
        if (command.name == name) {
            return &command;
        }
    }
    return nullptr;
}

// Puts the log's own level back when the command ends.
class LogLevelOverride {
public:
    // With no level given, the logger is left untouched both here and on destruction.
    explicit LogLevelOverride(std::optional<int> level) : active_(level.has_value()) {
        if (active_) {
            GetLogger().OverrideLevel(level);
        }
    }
    ~LogLevelOverride() {
        if (active_) {
            GetLogger().OverrideLevel(std::nullopt);
        }
    }
    LogLevelOverride(const LogLevelOverride&) = delete;
    LogLevelOverride& operator=(const LogLevelOverride&) = delete;

private:
    bool active_;
};

int Help(const CliRequest& request, std::ostream& out, std::ostream& err) {
    // "help" takes its topic from its first operand; --help given with another command makes that
    // command the topic.
    const std::string& topic =
        request.command == "help" ? (request.operands.empty() ? std::string() : request.operands[0])
                                  : request.command;
    if (request.command == "help" && request.operands.size() > 1) {
        return Usage(err, "help takes at most one command");
    }
    // An empty topic prints the overview of all commands.
    if (topic.empty()) {
        out << CliOverview();
        return kCliOk;
    }
    const std::optional<std::string> text = CliCommandHelp(topic);
    if (!text) {
        return Usage(err, "no command is called '" + topic + "'");
    }
    out << *text;
    return kCliOk;
}

}  // namespace

bool CliWaitsForInterrupt(const std::vector<std::string>& args) {
    // Parses the line on its own; a line that does not parse catches no Ctrl-C.
    const ParsedArguments parsed = ParseCliArguments(args);
    if (!parsed.request) {
        return false;
    }
    // The link doctor ends its step at Ctrl-C and still reports what it measured.
    return parsed.request->command == "doctor" ||
           (parsed.request->command == "sysex" && !parsed.request->operands.empty() &&
            parsed.request->operands[0] == "listen");
}

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const CliEnvironment& environment) {
    const ParsedArguments parsed = ParseCliArguments(args);
    if (!parsed.request) {
        return Usage(err, parsed.problem);
    }
    const CliRequest& request = *parsed.request;
    if (request.options.version) {
        out << kCliProgramName << " " << ProgramVersionText() << "\n";
        return kCliOk;
    }
    if (request.command == "help" || request.options.help) {
        return Help(request, out, err);
    }
    if (request.command.empty()) {
        return Usage(err, "no command given");
    }
    const CliCommand* command = FindCommand(request.command);
    if (command == nullptr) {
        return Usage(err, "no command is called '" + request.command + "'");
    }
    // The check runs before any console or session exists, so a bad operand never reaches a port.
    if (const std::string problem = command->check(request); !problem.empty()) {
        return Usage(err, problem);
    }
    // No exception leaves the program's entry: whatever escapes a command is its failure.
    try {
        CliConsole console(err, request.options.logLevel.has_value());
        const LogLevelOverride level(request.options.logLevel);
        int status = kCliFailed;
        {
            CliSession session(request.options, console, environment);
            CommandContext context{request, out, err, console, session, environment};
            status = command->run(context);
        }
        console.WriteNotes();
        out.flush();
        return status;
    } catch (const std::exception& error) {
        err << kCliProgramName << ": " << OneLine(error.what()) << '\n';
    } catch (...) {
        err << kCliProgramName << ": an unexpected failure\n";
    }
    return kCliFailed;
}

}  // namespace tonarch
