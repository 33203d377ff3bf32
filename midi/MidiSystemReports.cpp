/*
 * Gathers diagnostics from RtMidi, the ALSA library and the JACK client library into one receiver
 * for the whole process, which SetMidiSystemReport sets. The receiver lives in a function-local
 * static that a mutex guards. ReportMidiSystem copies it under the lock and calls the copy outside
 * the lock, so a receiver may itself call SetMidiSystemReport without deadlock.
 * RouteMidiLibraryMessages installs the library hooks once. ReportMidiSystemUnavailable and
 * ProbeAlsaSequencer raise only the first failure of each service to a warning.
 */
#include "midi/MidiSystemReports.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace tonarch {

namespace {

std::mutex& ReportMutex() {
    static std::mutex mutex;
    return mutex;
}

MidiSystemReport& Receiver() {
    static MidiSystemReport receiver;
    return receiver;
}

// The ALSA library's messages: "file:line:(function) text", as it would print them.
[[gnu::format(printf, 5, 6)]] void OnAlsaLibraryMessage(const char* file, int line,
                                                        const char* function, int error,
                                                        const char* format, ...) {
    // vsnprintf cuts text longer than 511 characters and keeps the buffer terminated.
    char text[512] = {};
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    std::string message = std::string("ALSA lib ") + (file != nullptr ? file : "") + ":" +
                          std::to_string(line) + ":(" + (function != nullptr ? function : "") +
                          ") " + text;
    if (error != 0) {
        message += std::string(": ") + snd_strerror(error);
    }
    ReportMidiSystem(kMidiReportDetail, message);
}

void OnJackError(const char* text) {
    ReportMidiSystem(kMidiReportDetail, std::string("JACK: ") + (text != nullptr ? text : ""));
}

void OnJackInfo(const char* text) {
    // JACK information goes one level past detail (9), below its errors.
    ReportMidiSystem(kMidiReportDetail + 1, std::string("JACK: ") + (text != nullptr ? text : ""));
}

}  // namespace

void SetMidiSystemReport(MidiSystemReport report) {
    std::lock_guard<std::mutex> guard(ReportMutex());
    Receiver() = std::move(report);
}

void ReportMidiSystem(int level, const std::string& text) {
    MidiSystemReport receiver;
    {
        std::lock_guard<std::mutex> guard(ReportMutex());
        receiver = Receiver();
    }
    if (receiver) {
        receiver(level, text);
    }
}

void RouteMidiLibraryMessages() {
    static std::once_flag routed;
    std::call_once(routed, [] {
        snd_lib_error_set_handler(&OnAlsaLibraryMessage);
        jack_set_error_function(&OnJackError);
        jack_set_info_function(&OnJackInfo);
    });
}

void ReportMidiSystemUnavailable(MidiApi api, const std::string& reason) {
    static std::atomic<bool> alsaReported{false};
    static std::atomic<bool> jackReported{false};
    // Each service has its own flag. exchange(true) returns false only for the first report, which
    // becomes the warning, and every later report is a detail.
    std::atomic<bool>& reported = api == MidiApi::Jack ? jackReported : alsaReported;
    const std::string line = std::string(api == MidiApi::Jack ? "JACK server not available: "
                                                              : "ALSA sequencer not available: ") +
                             reason;
    ReportMidiSystem(reported.exchange(true) ? kMidiReportDetail : kMidiReportWarning, line);
}

MidiResult ProbeAlsaSequencer() {
    RouteMidiLibraryMessages();
    snd_seq_t* sequencer = nullptr;
    // Opens the default sequencer duplex and nonblocking, then closes it straight away, because
    // only whether the open succeeds matters.
    const int result = snd_seq_open(&sequencer, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK);
    if (result < 0) {
        ReportMidiSystemUnavailable(MidiApi::Alsa, snd_strerror(result));
        return kMidiNoDriver;
    }
    snd_seq_close(sequencer);
    return kMidiOk;
}

}  // namespace tonarch
