/*
 * Keeps the main window's status text together with the clock time it was set, and builds the
 * window title and the connection text from plain state. SetStatusText stamps the text with the
 * clock's current time. OnTick, called by the frame's timer, puts the ready text back once the
 * hold time has passed. FrameTitle and ConnectionStatusText are free functions that share no state
 * with the status line.
 */
#include "windows/mainpanel/FrameStatus.h"

#include <utility>

#include "services/StringTable.h"
#include "windows/mainpanel/PanelTexts.h"

namespace tonarch {

namespace {

constexpr int kReadyText = 57345;
constexpr int kNoPortText = 231;
constexpr int kNotConnectedText = 232;
constexpr std::uint32_t kStatusHoldMs = 5000;

}  // namespace

FrameStatus::FrameStatus(Clock& clock)
    : clock_(clock), text_(StringText(kReadyText)), statusTime_(clock.NowMs()) {}

void FrameStatus::SetStatusText(std::string text) {
    text_ = std::move(text);
    statusTime_ = clock_.NowMs();
}

bool FrameStatus::OnTick() {
    const std::uint32_t now = clock_.NowMs();
    const std::string ready = StringText(kReadyText);
    // A text set 5000 ms ago stays; at 5001 ms it gives way. A line that already shows the ready
    // text keeps its old time, and the call reports no change.
    if (TicksBetween(statusTime_, now) <= kStatusHoldMs || text_ == ready) {
        return false;
    }
    text_ = ready;
    statusTime_ = now;
    return true;
}

std::string FrameTitle(const FrameTitleState& state) {
    std::string title = "Tonarch";
    // Only the default configuration goes unnamed; the comparison is exact.
    if (state.configurationName != "Settings") {
        title += ' ';
        title += state.configurationName;
    }
    if (state.testUi || !state.hasDocument) {
        return title;
    }
    // With no ports the virtual-module note is left out, so the title then carries only the
    // no-port text.
    if (state.virtualModule && !state.noPorts) {
        title += " -- Virtual module";
    }
    if (state.noPorts) {
        title += StringText(kNoPortText);
    } else if (state.connected) {
        return title;
    } else if (state.reading) {
        title += " -- ";
        title += kReadingModuleText;
    } else {
        title += StringText(kNotConnectedText);
    }
    return title;
}

std::string ConnectionStatusText(bool identified, bool reading) {
    if (identified) {
        return "Connected";
    }
    return reading ? kReadingModuleText : kNotConnectedStatus;
}

}  // namespace tonarch
