// Step 6 of the link doctor: how close together the module takes edits. Some units drop an edit
// that comes too soon after the one before ("SysEx too fast"); a dragged slider then leaves the
// module at another value than the screen shows.
#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "catalogue/parameters/ParameterNumbers.h"
#include "module/doctor/DoctorRequests.h"
#include "module/doctor/LinkDoctor.h"
#include "module/link/PortConnection.h"
#include "module/transfers/ModuleCommands.h"
#include "platform/time/Clock.h"
#include "protocol/ProteusRequests.h"
#include "services/Logger.h"

namespace tonarch {

namespace {

// Widest first: the step looks for the smallest gap the module still keeps up with.
constexpr std::array<std::uint32_t, 8> kEditGapsMs = {200, 100, 50, 30, 20, 10, 5, 0};
// Before each pair, so that its first edit comes long after any other.
constexpr std::uint32_t kQuietBeforePairMs = 250;
// The value edited: the delay between the blocks of a dump the module sends without handshakes,
// which the link doctor never asks for. Nothing sounds different while it changes.
constexpr std::int32_t kHarmlessParameter = MASTER_MIDI_SYSEX_DELAY;

// Sends back the value as it was after this many tries at most, each read back.
constexpr int kPutBackTries = 3;

RequestEngine::Result ReadHarmlessValue(PortConnection& module, std::int32_t& value) {
    std::vector<std::uint8_t> reply;
    const auto result =
        module.Link().Request(DoctorValueRead(module.DeviceId(), kHarmlessParameter), reply);
    if (result == RequestEngine::Result::kAnswered && !DoctorReplyValue(reply, value)) {
        return RequestEngine::Result::kErrorReceived;  // answered, but with nothing to read
    }
    return result;
}

class EditPairs {
public:
    // noteRead hears how each read ended; goOn is asked before each pair.
    EditPairs(PortConnection& module, std::int32_t original, std::function<void(bool)> noteRead,
              std::function<bool()> goOn)
        : module_(module),
          original_(original),
          other_(original > 0 ? original - 1 : original + 1),
          noteRead_(std::move(noteRead)),
          goOn_(std::move(goOn)) {}

    // Whether the module took the second of each pair of edits gap apart.
    bool Taken(std::uint32_t gapMs, int pairs) {
        for (int pair = 0; pair < pairs; ++pair) {
            if (!goOn_()) {
                return false;
            }
            const std::int32_t first = pair % 2 == 0 ? other_ : original_;
            const std::int32_t second = pair % 2 == 0 ? original_ : other_;
            Clock& clock = module_.Link().LinkClock();
            clock.SleepMs(kQuietBeforePairMs);
            if (!Edit(first)) {
                return false;
            }
            if (gapMs > 0) {
                clock.SleepMs(gapMs);
            }
            if (!Edit(second)) {
                return false;
            }
            std::int32_t value = 0;
            const auto result = ReadHarmlessValue(module_, value);
            noteRead_(result != RequestEngine::Result::kNoResponse);
            if (result != RequestEngine::Result::kAnswered || value != second) {
                return false;
            }
        }
        return true;
    }

    // The value as it was, sent again while the module is read back holding another; whether
    // it was seen back. Nothing to do when no edit went out.
    bool PutBack() {
        if (!edited_) {
            return true;
        }
        for (int attempt = 0; attempt < kPutBackTries && module_.IsUsable(); ++attempt) {
            module_.Link().LinkClock().SleepMs(kQuietBeforePairMs);
            std::int32_t value = 0;
            if (Edit(original_) &&
                ReadHarmlessValue(module_, value) == RequestEngine::Result::kAnswered &&
                value == original_) {
                return true;
            }
        }
        TONARCH_LOG(kLogWarning, "The module's SysEx delay could not be put back to %d", original_);
        return false;
    }

private:
    // Straight to the port: the pacing of live edits would space them by itself.
    bool Edit(std::int32_t value) {
        const auto message = BuildParameterEdit(module_.DeviceId(), kHarmlessParameter, value);
        const bool sent = message && module_.Link().SendToModule(*message);
        edited_ = edited_ || sent;
        return sent;
    }

    PortConnection& module_;
    std::int32_t original_;
    std::int32_t other_;
    std::function<void(bool)> noteRead_;
    std::function<bool()> goOn_;
    bool edited_ = false;
};

}  // namespace

EditSpeedFinding LinkDoctor::MeasureEditSpeed() {
    EditSpeedFinding finding;
    // A unit that sent a whole preset dump (the step before, or the one asked for on the bare
    // port before the module object connected) ignores edits until it is told again which
    // channel and preset they address.
    commands_.NoteWholePresetDump();
    commands_.ReselectIfDue();
    // A read lost now and then is no sign of a silent module: it is asked again, until the
    // unanswered ones end the step.
    std::int32_t original = 0;
    RequestEngine::Result read = RequestEngine::Result::kNoResponse;
    do {
        read = ReadHarmlessValue(module_, original);
        Note(read != RequestEngine::Result::kNoResponse);
    } while (read == RequestEngine::Result::kNoResponse && GoOn());
    if (read != RequestEngine::Result::kAnswered) {
        return finding;
    }
    EditPairs pairs(
        module_, original, [this](bool answered) { Note(answered); }, [this] { return GoOn(); });
    finding.measured = true;
    finding.widestGapMs = kEditGapsMs.front();
    finding.originalValue = original;
    for (const std::uint32_t gapMs : kEditGapsMs) {
        if (!GoOn()) {
            break;
        }
        // An edit or a read lost on a link that loses now and then is no sign of edits too fast.
        if (!pairs.Taken(gapMs, plan_.editPairs) &&
            (!GoOn() || !pairs.Taken(gapMs, plan_.editPairs))) {
            break;
        }
        finding.smallestGapMs = gapMs;
    }
    // Put back however the step ended: cancelled, with the module silent or the port gone. A
    // step cut short found no smallest gap, only one the module took.
    finding.notPutBack = !pairs.PutBack();
    finding.measured = !cutShort_;
    return finding;
}

}  // namespace tonarch
