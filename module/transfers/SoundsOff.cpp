/*
 * Silences every channel the module serves by sending all notes off, all sound off and a reset on
 * each. Each send's result is folded into one flag with the call written before the &&, so a
 * failure never short-circuits a later message. The first sixteen channels go over the module's
 * own port; the B side's channels go over altPort, but only when it is open.
 */
#include "module/transfers/SoundsOff.h"

#include "catalogue/parameters/ModuleCapabilities.h"
#include "module/link/PortConnection.h"
#include "services/CallName.h"
#include "services/Logger.h"

namespace tonarch {

namespace {
constexpr unsigned kAllSoundOff = 120;
constexpr unsigned kAllNotesOff = 123;

bool SilenceChannel(MidiPort& port, unsigned channel) {
    // Each message is sent whatever became of the one before it: a panic does all it can.
    bool sent = port.SendControlChange(channel, kAllNotesOff, 0);
    // The send stands left of the &&, so it runs even after a failure; writing sent && Send(...)
    // would stop at the first failed message.
    sent = port.SendControlChange(channel, kAllSoundOff, 0) && sent;
    return port.SendReset() && sent;
}
}  // namespace

bool SendSoundsOff(PortConnection& proteus, MidiPort* altPort) {
    TONARCH_LOG_CALL(kLogCalls, "()");
    const bool bSide = proteus.HasCapability(kCapability32Channels);
    const bool bOpen = altPort != nullptr && altPort->IsOutputOpen();
    if (bSide && !bOpen) {
        TONARCH_LOG(kLogPorts, "No B port open: channels 17 to 32 are left as they are");
    }
    // Without the 32-channel capability only the first port's channels are walked, even when
    // altPort is open.
    const std::int32_t channels = bSide ? 2 * kChannelsPerPort : kChannelsPerPort;
    bool sent = true;
    for (std::int32_t n = 0; n < channels; ++n) {
        // The modulo maps the B side onto channels 0 to 15 of altPort: with 16 per port, n = 20
        // goes out as channel 4.
        const auto channel = static_cast<unsigned>(n % kChannelsPerPort);
        if (n < kChannelsPerPort) {
            sent = SilenceChannel(proteus, channel) && sent;
        } else if (bOpen) {
            // B-side channels with no open port are skipped without touching sent, so their
            // absence never makes the result false.
            sent = SilenceChannel(*altPort, channel) && sent;
        }
    }
    return sent;
}

}  // namespace tonarch
