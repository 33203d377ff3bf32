// Connection and disconnection of the module: the sequence that runs when the port pair
// reports open, and its reverse.
#include <algorithm>

#include "module/link/PortConnection.h"
#include "services/CallName.h"
#include "services/GlobalConfigurations.h"
#include "services/Logger.h"

namespace tonarch {

namespace {
// ClosePort waits this long for the drivers' close reports to be handled.
constexpr std::uint32_t kCloseWaitMs = 499;
}  // namespace

// Test-UI mode lets the connect sequence carry on when the module does not answer or a load fails.
bool PortConnection::TestUI() const {
    return GetConfigurations().GetBool(ConfigOption::TestUI);
}

bool PortConnection::OpenPort(const PortSettings& settings) {
    TONARCH_LOG_CALL(kLogPortCalls, "(%lx, %lx, %lx)", settings.inputDevice, settings.outputDevice,
                     settings.deviceId);
    writeDelay_ = settings.writeDelayMs;
    requests_.SetSysExDelay(settings.sysExDelayMs);
    skipScreenDump_ = settings.skipScreenDump;
    ReadLinkOptions();
    pacing_.SetEnabled(settings.paceEdits);
    // The device id must be accepted before the MIDI port opens. A rejected id leaves the port
    // closed and returns false.
    if (!SetDeviceId(settings.deviceId)) {
        return false;
    }
    return MidiPort::OpenPort(settings.inputDevice, settings.outputDevice,
                              settings.responseTimeoutMs);
}

void PortConnection::ReadLinkOptions() {
    GlobalConfigurations& options = GetConfigurations();
    // A count given through SetRequestRetries wins over configuration. The configured number is
    // clamped to kMostRetries before the cast to int, so a stored 4,000,000,000 becomes
    // kMostRetries rather than a negative count.
    requests_.SetRetries(retriesGiven_.value_or(static_cast<int>(std::min<std::uint32_t>(
        options.GetNumber(ConfigOption::RequestRetries), RequestEngine::kMostRetries))));
    // The depth is clamped to kMostDepth the same way. The spacing is used as stored.
    window_.SetSettings(
        {.depth = static_cast<int>(std::min<std::uint32_t>(
             options.GetNumber(ConfigOption::ReadWindowDepth), RequestWindow::kMostDepth)),
         .spacingMs = options.GetNumber(ConfigOption::ReadWindowSpacing)});
    pacing_.SetMinimumGapMs(options.GetNumber(ConfigOption::EditGap));
}

void PortConnection::TakeLinkOptions() {
    ReadLinkOptions();
    GlobalConfigurations& options = GetConfigurations();
    // This replaces the SysEx delay that OpenPort took from the port settings with the configured
    // one.
    requests_.SetSysExDelay(options.GetNumber(ConfigOption::SysExDelay));
    SetConnectTimeout(options.GetNumber(ConfigOption::LongTimeout));
}

bool PortConnection::ClosePort() {
    TONARCH_LOG_CALL(kLogPortCalls, "()");
    // Closing is no reason to lose the last value of a drag.
    if (IsUsable()) {
        // Waiting edits go out only while the port can still send. Otherwise DropWaiting discards
        // them, and it finds nothing once SendWaiting has emptied the queue.
        pacing_.SendWaiting();
    }
    pacing_.DropWaiting();
    MidiPort::ClosePort();
    Clock& clock = GetClock();
    const std::uint32_t start = clock.NowMs();
    // Pumping continues until OnDisconnect clears moduleConnected_, kCloseWaitMs has passed since
    // start, or a pump reports failure.
    while (moduleConnected_ && TicksBetween(start, clock.NowMs()) <= kCloseWaitMs) {
        if (!PumpMessages()) {
            break;
        }
    }
    // The result is true whether or not the disconnect was seen in time.
    return true;
}

void PortConnection::OnConnect() {
    TONARCH_LOG_CALL(kLogCalls, "()");
    TONARCH_LOG(kLogInfo, "MIDI port connected");
    MidiPort::OnConnect();
    const std::uint32_t startupDelay = GetConfigurations().GetNumber(ConfigOption::StartupDelay);
    // The optional startup delay runs before moduleConnected_ is set and before any listener hears
    // of the connection.
    if (startupDelay > 0) {
        GetClock().SleepMs(startupDelay);
    }
    moduleConnected_ = true;
    OnConnecting();
    ForEachListener([](ProteusEvents& listener) { listener.OnConnectionStateChanged(); });
    // A failed sequence closes the port, which then waits for OnDisconnect.
    if (!RunConnectSequence()) {
        ClosePort();
    }
}

bool PortConnection::RunConnectSequence() {
    const bool testUI = TestUI();
    // Identification failing stops the sequence only outside test UI.
    if (!identification_.IdentifyModule() && !testUI) {
        return false;
    }
    // The parameter list is filled before any load, and it includes arpeggiator parameters only
    // when the module has that capability.
    FillAllParameters(HasCapability(kCapabilityArps));
    if (!testUI) {
        if (!LoadConfigurationCache() || !RequestSelectorRanges() || !LoadModuleData()) {
            return false;
        }
    } else {
        // In test UI every load runs and its result is ignored, so later loads still happen after
        // an earlier one fails.
        LoadConfigurationCache();
        RequestSelectorRanges();
        LoadModuleData();
    }
    // The module may have gone while the sequence waited for its replies: the listeners must
    // not hear of a connection that no longer exists.
    if (!moduleConnected_) {
        // The result is true so that OnConnect does not close a port that is already
        // disconnecting.
        return true;
    }
    LoadSetupBuffer();
    UpdateBeatDataCache();
    // initialised_ is set before OnModuleConnected so listeners see a ready module; the basic
    // channel is distributed only after they have heard.
    initialised_ = true;
    ForEachListener([](ProteusEvents& listener) { listener.OnModuleConnected(); });
    DistributeBasicChannel();
    return true;
}

void PortConnection::OnDisconnect() {
    TONARCH_LOG_CALL(kLogCalls, "()");
    TONARCH_LOG(kLogInfo, "MIDI port disconnected");
    // Waiting edits are dropped first because the module they were meant for is gone. Listeners
    // hear of the disconnect while initialised_ is still true and before the setup buffer is
    // cleared.
    pacing_.DropWaiting();
    ForEachListener([](ProteusEvents& listener) { listener.OnConnectionStateChanged(); });
    ForEachListener([](ProteusEvents& listener) { listener.OnModuleDisconnected(); });
    initialised_ = false;
    ClearSetupBuffer();
    moduleConnected_ = false;
    OnDisconnected();
}

}  // namespace tonarch
