// sysex: raw messages to the module and what comes back, without the connection sequence.
#include <fcntl.h>

#include <deque>
#include <ostream>
#include <vector>

#include "cli/commands/Commands.h"
#include "cli/output/CliConsole.h"
#include "cli/output/JsonWriter.h"
#include "cli/session/CliEnvironment.h"
#include "cli/session/RawMidiPort.h"
#include "midi/MidiMessageBytes.h"
#include "music/MidiFileEvents.h"
#include "platform/files/AtomicFile.h"
#include "platform/text/Format.h"
#include "platform/time/Clock.h"
#include "protocol/HexText.h"
#include "protocol/SysExFraming.h"
#include "services/GlobalConfigurations.h"

namespace tonarch {

namespace {

// A file of messages is read whole; none of the module's dumps comes near this.
constexpr std::size_t kLargestFile = 16 * 1024 * 1024;

using Message = std::vector<std::uint8_t>;

// The messages of a file, each complete; nothing, reported, when the file cannot be read or
// holds anything else (a message cut short, a stray data byte).
std::optional<std::vector<Message>> ReadMessages(CliConsole& console, const std::string& file) {
    UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    std::string problem = "cannot open it";
    std::optional<std::string> bytes;
    if (fd.IsOpen()) {
        bytes = ReadWholeFile(fd.Get(), kLargestFile, problem);
    }
    if (!bytes) {
        console.Error(Format("cannot read %s: %s", file, problem));
        return std::nullopt;
    }
    std::span<const std::uint8_t> rest(reinterpret_cast<const std::uint8_t*>(bytes->data()),
                                       bytes->size());
    // A standard MIDI file sends the SysEx messages a sequencer would send playing it.
    std::vector<std::uint8_t> sysEx;
    if (LooksLikeMidiFile(rest)) {
        MidiFileEvents events;
        if (!ReadMidiFileEvents(rest, events, problem)) {
            console.Error(Format("cannot read %s: %s", file, problem));
            return std::nullopt;
        }
        sysEx = SysExBytesOfMidiFile(events);
        rest = sysEx;
    }
    std::vector<Message> messages;
    std::size_t offset = 0;
    while (!rest.empty()) {
        const MessageSpan span = NextMessage(rest);
        const bool status = rest.front() >= 0x80 && rest.front() != 0xF7;
        if (!span.complete || !status) {
            console.Error(Format("%s: no complete MIDI message at byte %u", file, offset));
            return std::nullopt;
        }
        messages.emplace_back(rest.begin(),
                              rest.begin() + static_cast<std::ptrdiff_t>(span.length));
        rest = rest.subspan(span.length);
        offset += span.length;
    }
    if (messages.empty()) {
        console.Error(Format("%s holds no messages", file));
        return std::nullopt;
    }
    return messages;
}

// The port and the messages it received, in order.
class Traffic {
public:
    Traffic(MidiDevices& devices, Clock& clock)
        : port_(devices, clock, [this](const Message& message) { received_.push_back(message); }) {}

    RawMidiPort& Port() { return port_; }
    bool Empty() const { return received_.empty(); }
    Message Take() {
        Message message = std::move(received_.front());
        received_.pop_front();
        return message;
    }

private:
    std::deque<Message> received_;
    RawMidiPort port_;
};

// A system real-time message: one byte from F8 (clock) to FF (reset), active sensing among them.
bool IsRealTimeMessage(const Message& message) {
    constexpr std::uint8_t kFirstRealTime = 0xF8;
    return message.size() == 1 && message.front() >= kFirstRealTime;
}

bool Send(RawMidiPort& port, const Message& message) {
    if (message.front() == 0xF0) {
        return port.Send(message.data(), message.size());
    }
    return port.Send(PackShortMessageBytes(message.data(), message.size()));
}

int SendSysExFile(CommandContext& context) {
    const std::string& file = context.request.operands[1];
    const std::optional<std::vector<Message>> messages = ReadMessages(context.console, file);
    if (!messages) {
        return kCliFailed;
    }
    CliSession& session = context.session;
    session.StartConfiguration();
    session.StartDevices();
    CliPorts ports;
    Traffic traffic(session.Devices(), session.GetClock());
    if (!session.ChoosePorts(ports) || !session.OpenRaw(traffic.Port(), ports)) {
        return kCliFailed;
    }
    const bool json = context.request.options.json;
    JsonWriter writer(context.out);
    if (json) {
        writer.BeginArray();
    }
    const std::uint32_t quiet = session.ResponseTimeout();
    const std::uint32_t sysExDelay = session.Options().GetNumber(ConfigOption::SysExDelay);
    Clock& clock = session.GetClock();
    int status = kCliOk;
    for (std::size_t i = 0; i < messages->size(); ++i) {
        const Message& message = (*messages)[i];
        if (i > 0 && sysExDelay > 0) {
            clock.SleepMs(sysExDelay);
        }
        if (!Send(traffic.Port(), message)) {
            context.console.ErrorWithDetail(Format("cannot send message %u of %s", i + 1, file));
            status = kCliFailed;
            break;
        }
        if (json) {
            writer.BeginObject().Field("sent", HexText(message)).Key("replies").BeginArray();
        }
        // The replies to a message are what comes until nothing has come for the time-out.
        // Real-time bytes are no replies: a device that sends active sensing or a clock never
        // falls silent, and they would keep the wait going for ever.
        std::uint32_t last = clock.NowMs();
        while (TicksBetween(last, clock.NowMs()) < quiet && !session.StopRequested()) {
            traffic.Port().PumpMessages();
            context.console.DrainLog();
            while (!traffic.Empty()) {
                const Message reply = traffic.Take();
                if (IsRealTimeMessage(reply)) {
                    continue;
                }
                last = clock.NowMs();
                const std::string hex = HexText(reply);
                if (json) {
                    writer.String(hex);
                } else {
                    context.out << hex << '\n';
                }
            }
        }
        if (json) {
            writer.EndArray().EndObject();
        }
        context.out.flush();
    }
    if (json) {
        writer.EndArray();
        context.out << '\n';
    }
    return status;
}

int Listen(CommandContext& context) {
    CliSession& session = context.session;
    session.StartConfiguration();
    session.StartDevices();
    CliPorts ports;
    Traffic traffic(session.Devices(), session.GetClock());
    if (!session.ChoosePorts(ports) || !session.OpenRaw(traffic.Port(), ports)) {
        return kCliFailed;
    }
    const bool json = context.request.options.json;
    const std::optional<int> count = context.request.count;
    const std::optional<std::uint32_t> duration = context.request.forMs;
    Clock& clock = session.GetClock();
    const std::uint32_t start = clock.NowMs();
    int heard = 0;
    while (!session.StopRequested() && !(count && heard >= *count) &&
           !(duration && TicksBetween(start, clock.NowMs()) >= *duration)) {
        traffic.Port().PumpMessages();
        context.console.DrainLog();
        while (!traffic.Empty() && !(count && heard >= *count)) {
            const std::string hex = HexText(traffic.Take());
            ++heard;
            // One line a message, written at once: a reader of the pipe sees it as it comes.
            if (json) {
                JsonWriter(context.out).BeginObject().Field("received", hex).EndObject();
                context.out << '\n';
            } else {
                context.out << hex << '\n';
            }
            context.out.flush();
        }
        if (!traffic.Port().HasConnected()) {
            context.console.ErrorWithDetail("the MIDI devices went away");
            return kCliFailed;
        }
    }
    return kCliOk;
}

}  // namespace

std::string CheckSysEx(const CliRequest& request) {
    const std::vector<std::string>& operands = request.operands;
    if (!operands.empty() && operands[0] == "send") {
        return operands.size() == 2 ? std::string() : "sysex send needs one file";
    }
    if (!operands.empty() && operands[0] == "show") {
        return operands.size() == 2 ? std::string() : "sysex show needs one file";
    }
    if (!operands.empty() && operands[0] == "listen") {
        return operands.size() == 1 ? std::string() : "sysex listen takes no more arguments";
    }
    return "sysex needs send FILE, show FILE or listen";
}

int RunSysEx(CommandContext& context) {
    const std::string& action = context.request.operands[0];
    if (action == "show") {
        return ShowSysExFile(context);
    }
    return action == "send" ? SendSysExFile(context) : Listen(context);
}

}  // namespace tonarch
