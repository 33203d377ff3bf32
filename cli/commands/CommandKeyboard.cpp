// play and clock: the on-screen keyboard's notes and MIDI clock from a shell.
#include <atomic>
#include <ostream>
#include <string>
#include <vector>

#include "cli/commands/Commands.h"
#include "cli/session/CliEnvironment.h"
#include "controls/ModuleRoot.h"
#include "controls/keyboard/KeyboardEngine.h"
#include "controls/keyboard/ModuleTickOutput.h"
#include "music/KeyNames.h"
#include "platform/text/Format.h"
#include "platform/time/Ticker.h"

namespace tonarch {

namespace {

// Used when the request carries no velocity or length. Each key is held for the length in
// milliseconds before it is released.
constexpr std::uint32_t kDefaultVelocity = 100;
constexpr std::uint32_t kDefaultLengthMs = 500;
// These are the bounds CheckClock enforces on the speed, in quarter notes a minute. RunClock
// relies on that check and does not repeat it.
constexpr std::int64_t kSlowestClock = 30;
constexpr std::int64_t kFastestClock = 180;

// "C3" or a number; -1 for neither or a key outside 0 to 127.
int KeyOperand(const std::string& text) {
    // The note name is tried first. Only when that gives a negative value is the text read as a
    // number.
    int key = ParseNoteName(text);
    if (key < 0) {
        if (const auto number = ParseCliNumber(text); number && *number >= 0 && *number <= 127) {
            key = static_cast<int>(*number);
        }
    }
    // This range check covers both routes. A note name outside kLowestKey..kHighestKey gives -1,
    // and so does a number that passed the 0 to 127 test but lies outside those bounds.
    return key >= kLowestKey && key <= kHighestKey ? key : -1;
}

}  // namespace

// Every operand is checked before any connection is made, so RunPlay can use KeyOperand's result
// without testing for -1. An empty string means the request is accepted.
std::string CheckPlay(const CliRequest& request) {
    if (request.operands.empty()) {
        return "play needs one or more keys, as C3 or a number from 0 to 127";
    }
    for (const std::string& operand : request.operands) {
        if (KeyOperand(operand) < 0) {
            return "play needs keys as C3 or a number from 0 to 127, not '" + operand + "'";
        }
    }
    return {};
}

// The keys are played one after another. Each is pressed, held for the length on the session
// clock, then released before the next starts, so the run lasts about the number of keys times the
// length.
int RunPlay(CommandContext& context) {
    ModuleConnection connection(context);
    if (!connection.Open()) {
        return kCliFailed;
    }
    Proteus& proteus = connection.Module();
    // The editor's own path: the keyboard sends short-message records through the root over
    // the module object, with the chord settings the editor stores.
    ModuleRoot root(proteus);
    // Locals are destroyed in reverse order, so the engine goes before the ticker, tick output,
    // root and connection it uses.
    ThreadTicker ticker;
    ModuleTickOutput tickOutput(proteus);
    KeyboardEngine engine(root, ticker, tickOutput);
    engine.SetChordMode(context.request.chords);
    const auto velocity = static_cast<int>(context.request.velocity.value_or(kDefaultVelocity));
    const std::uint32_t length = context.request.lengthMs.value_or(kDefaultLengthMs);
    for (const std::string& operand : context.request.operands) {
        const int key = KeyOperand(operand);
        engine.KeyEvent(true, key, velocity);
        context.session.GetClock().SleepMs(length);
        engine.KeyEvent(false, key, velocity);
        context.out << Format("%s (%d) played at velocity %d for %u ms\n", NoteName(key, true), key,
                              velocity, length);
    }
    return kCliOk;
}

std::string CheckClock(const CliRequest& request) {
    if (request.operands.size() != 1) {
        return "clock needs the speed in quarter notes a minute, and --for MS";
    }
    const auto speed = ParseCliNumber(request.operands[0]);
    if (!speed || *speed < kSlowestClock || *speed > kFastestClock) {
        return "clock needs a speed from 30 to 180, not '" + request.operands[0] + "'";
    }
    if (!request.forMs) {
        return "clock needs --for MS, how long the clock runs";
    }
    return {};
}

int RunClock(CommandContext& context) {
    ModuleConnection connection(context);
    if (!connection.Open()) {
        return kCliFailed;
    }
    Proteus& proteus = connection.Module();
    // Dereferencing is safe because CheckClock has already accepted this operand as a number from
    // 30 to 180.
    const auto speed = static_cast<std::uint32_t>(*ParseCliNumber(context.request.operands[0]));
    const std::uint32_t period = KeyboardEngine::TickPeriodMs(speed);
    constexpr std::uint32_t kTimingClock = 0xF8;
    constexpr std::uint32_t kStart = 0xFA;
    constexpr std::uint32_t kStop = 0xFC;
    // This counter is atomic because the ticker's thread increments it while this thread reads it.
    std::atomic<std::uint32_t> clocks{0};
    ThreadTicker ticker;
    // Start goes out before the timer runs, so every timing clock follows it. If the timer cannot
    // start, Stop is sent so the module is not left started.
    proteus.SendShortFromAnyThread(0, kStart);
    if (!ticker.Start(period, [&proteus, &clocks] {
            proteus.SendShortFromAnyThread(0, kTimingClock);
            ++clocks;
        })) {
        proteus.SendShortFromAnyThread(0, kStop);
        context.err << "tonarch-cli: cannot start the clock's timer\n";
        return kCliFailed;
    }
    // The clock runs for --for milliseconds on the session clock. The count printed is therefore
    // about forMs divided by the period.
    context.session.GetClock().SleepMs(*context.request.forMs);
    ticker.Stop();
    // Stop is sent only after the ticker has stopped, so no timing clock can follow it.
    proteus.SendShortFromAnyThread(0, kStop);
    context.out << Format("Start, %u clocks every %u ms (%u a minute), Stop\n", clocks.load(),
                          period, speed);
    return kCliOk;
}

}  // namespace tonarch
