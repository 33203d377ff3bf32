// Steps 2 and 3 of the link doctor: single reads one after another, and reads sent ahead in
// windows of growing depth.
#include <algorithm>
#include <vector>

#include "module/doctor/DoctorRequests.h"
#include "module/doctor/LinkDoctor.h"
#include "module/link/PortConnection.h"
#include "platform/time/Clock.h"

namespace tonarch {

namespace {

std::uint32_t MedianOf(std::vector<std::uint32_t> values) {
    if (values.empty()) {
        return 0;
    }
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

}  // namespace

bool LinkDoctor::WindowKeptUp(int depth) {
    RequestWindow& window = module_.ReadWindow();
    const auto numbers = DoctorReadableParameters();
    const std::size_t count =
        std::min<std::size_t>(2 * static_cast<std::size_t>(depth), numbers.size());
    std::vector<RequestEngine::Read> reads;
    for (std::size_t i = 0; i < count; ++i) {
        reads.push_back(DoctorValueRead(module_.DeviceId(), numbers[i]));
    }
    RequestWindow::Run run(window);
    window.Plan(reads);
    bool answered = true;
    for (const auto& read : reads) {
        // A window that fell back reads the rest one at a time, each with its retries.
        if (!GoOn()) {
            return false;
        }
        const auto result = window.Read(read).result;
        Note(result != RequestEngine::Result::kNoResponse);
        answered = result == RequestEngine::Result::kAnswered && answered;
    }
    return answered && !window.FellBack();
}

RoundTripFinding LinkDoctor::MeasureRoundTrip() {
    RoundTripFinding finding;
    finding.measured = true;
    Clock& clock = module_.Link().LinkClock();
    const auto numbers = DoctorReadableParameters();
    std::vector<std::uint32_t> firstTries;
    for (int i = 0; i < plan_.roundTripReads && GoOn(); ++i) {
        const auto read = DoctorValueRead(module_.DeviceId(),
                                          numbers[static_cast<std::size_t>(i) % numbers.size()]);
        const std::uint64_t retriesBefore = module_.RetryCount();
        const std::uint32_t start = clock.NowMs();
        std::vector<std::uint8_t> reply;
        const auto result = module_.Link().Request(read, reply);
        const std::uint32_t tookMs = TicksBetween(start, clock.NowMs());
        const int retried = static_cast<int>(module_.RetryCount() - retriesBefore);
        ++finding.reads;
        finding.tries += 1 + retried;
        finding.lostTries += retried;
        if (result == RequestEngine::Result::kNoResponse) {
            ++finding.lostTries;  // the last try as well
            Note(false);
            if (!StoppedAnswering()) {
                module_.Link().LetLineSettle(tookMs + module_.Link().ResponseTimeout());
            }
            continue;
        }
        if (result == RequestEngine::Result::kSendFailed) {
            continue;
        }
        Note(true);
        ++finding.answered;
        if (retried == 0) {
            firstTries.push_back(tookMs);
        }
        if (retried > 0) {
            // A read answered after a retry waits as long again and one response time-out more
            // for late copies of its reply and drops them: the next read of the same value must
            // not come before that, or its own reply is taken for such a copy and one loss is
            // counted as several.
            module_.Link().LetLineSettle(tookMs + module_.Link().ResponseTimeout());
        }
    }
    finding.worstMs = firstTries.empty() ? 0 : *std::ranges::max_element(firstTries);
    finding.medianMs = MedianOf(std::move(firstTries));
    // Cancelled before the first read: nothing was measured.
    finding.measured = finding.reads > 0;
    return finding;
}

BurstFinding LinkDoctor::MeasureBursts() {
    BurstFinding finding;
    finding.measured = true;
    RequestWindow& window = module_.ReadWindow();
    const RequestWindow::Settings kept = window.GetSettings();
    for (int depth = 2; depth <= RequestWindow::kMostDepth && GoOn(); ++depth) {
        window.SetSettings({.depth = depth, .spacingMs = 0});
        // A single loss on a link that loses now and then is no sign of a full buffer: a depth
        // fails only when it fails twice.
        if (!WindowKeptUp(depth) && (!GoOn() || !WindowKeptUp(depth))) {
            break;
        }
        finding.deepest = depth;
    }
    window.SetSettings(kept);
    finding.measured = !cutShort_;
    return finding;
}

}  // namespace tonarch
