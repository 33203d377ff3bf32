#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "midi/MidiDevices.h"
#include "platform/threads/HiddenWindow.h"
#include "platform/time/Clock.h"
#include "transport/MidiBuffer.h"
#include "transport/MidiEvents.h"
#include "transport/TQueue.h"

namespace tonarch {

// Notification codes posted by the driver callbacks to the port's hidden window (code).
enum MidiNotification : std::uintptr_t {
    kNotifyConnect = 0,
    kNotifyIncomingMessage = 1,
    kNotifyIncomingError = 2,
    kNotifyDisconnect = 3,
    kNotifyShortData = 4,
    kNotifyShortError = 5,
    // A short message another thread sent; data holds it.
    kNotifyShortSent = 6,
};

// String-table texts shown when the pair does not connect in time.
enum : int {
    kMessageControllerNotResponding = 152,
    kMessageDeviceNotResponding = 238,
};

// One pair of MIDI devices, an input and an output, either of which may be absent. Sends short
// and SysEx messages, receives SysEx into a pool of buffers and short messages as packed words,
// and delivers every event on the thread that created the port, through its hidden window, never
// on the driver's thread.
class MidiPort : public HiddenWindowEvents, public MidiEvents {
public:
    // Free buffers; acquiring from an empty pool makes a new buffer, so the pool has no bound.
    class BufferPool : public TQueue<TPtr<_MidiBuffer>> {
    public:
        TPtr<_MidiBuffer> Acquire();
    };
    // Filled input buffers waiting for the port's thread.
    using InQueue = TQueue<TPtr<_MidiBuffer>>;

    static constexpr std::uintptr_t kConnectTimerId = 2;
    static constexpr std::uint32_t kPumpWaitMs = 100;

    explicit MidiPort(bool mainPort, MidiDevices& midiDevices = GetMidiDevices(),
                      Clock& portClock = SystemClock());
    ~MidiPort() override;
    MidiPort(const MidiPort&) = delete;
    MidiPort& operator=(const MidiPort&) = delete;

    // The devices the port opens from.
    MidiDevices& Devices() const { return devices_; }

    // Device numbers as MidiDevices numbers them; -1 for none. False when the port could not be
    // set up; true otherwise, with the connect timer running (a device that failed to open keeps
    // the pair from connecting, so the timer ends it with the time-out message).
    bool OpenPort(int inputDevice, int outputDevice, std::uint32_t connectTimeoutMs);
    // Closes both devices and takes every buffer back. Virtual, so that the port's own paths
    // (reopening, the connect time-out) close a derived port (the module object) its way.
    virtual bool ClosePort();

    // Safe from any thread; the devices see one message at a time.
    bool Send(std::uint32_t message);
    // A short message from any thread (the keyboard's tick): it takes only the send lock and
    // passes by BeforeSend, whose state belongs to the port's own thread.
    bool SendFromAnyThread(std::uint32_t message);
    bool Send(const std::uint8_t* bytes, std::size_t count);
    // Any thread: OnShortSent hears of message on the port's own thread.
    void PostShortSent(std::uint32_t message) { Notify(kNotifyShortSent, message); }

    bool GetIncomingMessage(TPtr<_MidiBuffer>& buffer);
    bool GetIncomingError(TPtr<_MidiBuffer>& buffer);
    bool ReleaseIncomingMessage(TPtr<_MidiBuffer> buffer);
    bool PrepareAndAdd(TPtr<_MidiBuffer> buffer);

    // Dispatches the hidden window's messages once, waiting at most 100 ms for the first. False
    // only when the hidden window was destroyed.
    bool PumpMessages();

    void SimulateConnect();
    void SimulateDisconnect();

    std::string GetErrorText(bool isInput, MidiResult code);
    std::string GetDeviceName(bool isInput, int device);
    void LogState(const char* label, const _MidiBuffer* buffer);

    bool SendNoteOff(unsigned channel, unsigned key, unsigned velocity);
    bool SendNoteOn(unsigned channel, unsigned key, unsigned velocity);
    bool SendAfterTouch(unsigned channel, unsigned key, unsigned pressure);
    bool SendControlChange(unsigned channel, unsigned controller, unsigned value);
    bool SendProgramChange(unsigned channel, unsigned program);
    bool SendChannelPressure(unsigned channel, unsigned pressure);
    bool SendPitchWheel(unsigned channel, unsigned value);
    bool SendSongPosition(unsigned position);
    bool SendTuneSelect(unsigned song);
    bool SendTuneRequest();
    bool SendClock();
    bool SendStart();
    bool SendContinue();
    bool SendStop();
    bool SendActiveSensing();
    bool SendReset();

    bool IsMainPort() const { return isMainPort_; }
    bool IsConnected() const { return connected_.load(); }
    // The connect timer runs from the opening until the pair connects or it fires.
    bool ConnectTimerRunning() const { return connectTimer_ != 0; }
    bool IsInputOpen() const { return inputHandle_ != nullptr; }
    bool IsOutputOpen() const { return outputHandle_ != nullptr; }
    std::uint32_t ConnectTimeout() const { return connectTimeout_; }
    // A new connect time-out for the port as it is (a changed option): the next wait and the
    // next opening use it.
    void SetConnectTimeout(std::uint32_t timeout) { connectTimeout_ = timeout; }
    // Bit 0: the input reported open; bit 1: the output did.
    std::uint32_t OpenFlags() const { return openFlags_.load(); }
    HiddenWindow& Window() { return window_; }

    // HiddenWindowEvents: the dispatcher of notifications and the connect timer.
    std::int32_t OnHiddenWindowMessage(std::uint32_t message, std::uintptr_t code,
                                       std::intptr_t data, bool& handled) override;

    // MidiEvents. A class that overrides OnConnect calls this one first, so the timer stops.
    void OnConnect() override;
    void OnIncomingMessage() override {}
    void OnIncomingError() override {}
    void OnDisconnect() override {}
    void OnShortData(std::uint32_t) override {}
    void OnShortError(std::uint32_t) override {}
    void OnLongDataSent(const std::uint8_t*, std::size_t) override {}
    // A short message sent from another thread, told on the port's own thread.
    virtual void OnShortSent(std::uint32_t message) { (void)message; }

protected:
    Clock& GetClock() { return clock_; }
    // Every message about to go to the output device, count bytes long: a derived port may first
    // send what it held back, and keep count of what the wire carries.
    virtual void BeforeSend(std::size_t /*count*/) {}

private:
    bool SendShortLocked(std::uint32_t message);
    // Receives one device's reports on the driver's thread.
    class DeviceCallback : public MidiDeviceCallback {
    public:
        DeviceCallback(MidiPort& port, bool isInput) : port_(port), isInput_(isInput) {}
        void OnMidiReport(MidiReport report, std::uint32_t shortMessage,
                          MidiHeader* header) override;

    private:
        MidiPort& port_;
        bool isInput_;
    };

    void OnInputReport(MidiReport report, std::uint32_t shortMessage, MidiHeader* header);
    void OnOutputReport(MidiReport report, MidiHeader* header);
    void OnDeviceOpened(std::uint32_t flag);
    void OnDeviceClosed(std::uint32_t flag);
    void Notify(MidiNotification code, std::intptr_t data = 0);
    bool PopIncoming(InQueue& queue, const char* method, TPtr<_MidiBuffer>& buffer);
    void KillConnectTimer();

    static constexpr std::uint32_t kInputOpenFlag = 1;
    static constexpr std::uint32_t kOutputOpenFlag = 2;

    MidiDevices& devices_;
    Clock& clock_;
    const bool isMainPort_;
    std::unique_ptr<MidiOutput> outputHandle_;
    std::unique_ptr<MidiInput> inputHandle_;
    DeviceCallback inputCallback_{*this, true};
    DeviceCallback outputCallback_{*this, false};
    // openFlags_, requestedFlags_ and connected_ change on driver threads, under lock_.
    std::atomic<std::uint32_t> openFlags_{0};
    std::uint32_t requestedFlags_ = 0;
    std::atomic<bool> connected_{false};
    std::uintptr_t connectTimer_ = 0;
    const std::uint32_t notifyMessage_;
    std::uint32_t connectTimeout_ = 1000;
    std::mutex lock_;
    // Held around every use of the output device; taken before lock_.
    std::mutex sendLock_;
    std::map<const MidiHeader*, TPtr<_MidiBuffer>> outInUse_;
    BufferPool inPool_;
    std::map<const MidiHeader*, TPtr<_MidiBuffer>> inInUse_;
    BufferPool outPool_;
    InQueue dataQueue_;
    InQueue errorQueue_;
    std::string dumpInPath_;
    std::string dumpOutPath_;
    // Last: destroyed first, so no notification reaches a port that is going away.
    HiddenWindow window_;
};

}  // namespace tonarch
