// Step 6 of the link doctor: how close together the module takes edits. Some units drop an edit
// that comes too soon after the one before ("SysEx too fast"); a dragged slider then leaves the
// module at another value than the screen shows.
#include <array>

#include "catalogue/ParameterNumbers.h"
#include "module/doctor/DoctorRequests.h"
#include "module/doctor/LinkDoctor.h"
#include "module/link/Proteus.h"
#include "platform/Clock.h"
#include "protocol/ProteusRequests.h"

namespace tonarch {

namespace {

// Widest first: the step looks for the smallest gap the module still keeps up with.
constexpr std::array<std::uint32_t, 8> kEditGapsMs = {200, 100, 50, 30, 20, 10, 5, 0};
// Before each pair, so that its first edit comes long after any other.
constexpr std::uint32_t kQuietBeforePairMs = 250;
// The value edited: the delay between the blocks of a dump the module sends without handshakes,
// which the link doctor never asks for. Nothing sounds different while it changes.
constexpr std::int32_t kHarmlessParameter = MASTER_MIDI_SYSEX_DELAY;

bool ReadHarmlessValue(Proteus& module, std::int32_t& value) {
    std::vector<std::uint8_t> reply;
    return module.Link().Request(DoctorValueRead(module.DeviceId(), kHarmlessParameter), reply) ==
               RequestEngine::Result::kAnswered &&
           DoctorReplyValue(reply, value);
}

class EditPairs {
public:
    EditPairs(Proteus& module, std::int32_t original)
        : module_(module),
          original_(original),
          other_(original > 0 ? original - 1 : original + 1) {}

    // Whether the module took the second of each pair of edits gap apart.
    bool Taken(std::uint32_t gapMs, int pairs) {
        for (int pair = 0; pair < pairs; ++pair) {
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
            std::int32_t value = 0;
            if (!Edit(second) || !ReadHarmlessValue(module_, value) || value != second) {
                return false;
            }
        }
        return true;
    }

    void PutBack() {
        module_.Link().LinkClock().SleepMs(kQuietBeforePairMs);
        Edit(original_);
    }

private:
    // Straight to the port: the pacing of live edits would space them by itself.
    bool Edit(std::int32_t value) {
        const auto message = BuildParameterEdit(module_.DeviceId(), kHarmlessParameter, value);
        return message && module_.Link().SendToModule(*message);
    }

    Proteus& module_;
    std::int32_t original_;
    std::int32_t other_;
};

}  // namespace

EditSpeedFinding LinkDoctor::MeasureEditSpeed() {
    EditSpeedFinding finding;
    // A unit that sent a whole preset dump (the step before, or the one asked for on the bare
    // port before the module object connected) ignores edits until it is told again which
    // channel and preset they address.
    module_.Link().NoteWholePresetDump();
    module_.Commands().ReselectIfDue();
    std::int32_t original = 0;
    if (!ReadHarmlessValue(module_, original)) {
        return finding;
    }
    EditPairs pairs(module_, original);
    finding.measured = true;
    finding.widestGapMs = kEditGapsMs.front();
    for (const std::uint32_t gapMs : kEditGapsMs) {
        if (Cancelled() || !module_.IsUsable()) {
            break;
        }
        // An edit or a read lost on a link that loses now and then is no sign of edits too fast.
        if (!pairs.Taken(gapMs, plan_.editPairs) && !pairs.Taken(gapMs, plan_.editPairs)) {
            break;
        }
        finding.smallestGapMs = gapMs;
    }
    pairs.PutBack();
    return finding;
}

}  // namespace tonarch
