#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "catalogue/parameters/Parameter.h"

namespace tonarch {

class ControlListener;
class Ticker;

// Where the tick thread's messages go: a path that is safe from any thread (the module's ports)
// and tells the user-interface thread of what it sent by itself.
class KeyboardTickOutput {
public:
    virtual ~KeyboardTickOutput() = default;
    // channel 0-31; a system message (the clock) carries channel 0.
    virtual void SendFromTick(std::int32_t channel, std::uint32_t message) = 0;
    // The sounding keys changed on the tick thread; the markers are repainted on the
    // user-interface thread.
    virtual void MarkersChangedFromTick() = 0;
};

// The keyboard's options, read where they are used and stored back by the settings dialog.
struct KeyboardSettings {
    std::uint32_t repeatSpeed = 60;
    bool diatonic = false;
    // Semitones above the played key; 0 and -1 add nothing.
    std::array<std::int32_t, 4> chordNotes{4, 7, 0, 0};
    bool sendClock = false;

    static KeyboardSettings FromOptions();
    void Store() const;
};

struct KeyHit {
    int key = 0;
    int velocity = 0;
};

// A rectangle of the keyboard's picture, in its pixels: right and bottom are outside it.
struct PictureRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const PictureRect&) const = default;
};

// The keys as the picture shows them, from the geometry the hit test plays by: the white keys
// side by side (six octaves and C to G of a seventh) and the black keys over their upper rows.
struct KeyboardPicture {
    // Where the white keys lie, all of them.
    PictureRect keys;
    std::vector<PictureRect> whiteKeys;
    std::vector<PictureRect> blackKeys;
};

// The process-wide hotkey state: the computer has one keyboard. User-interface thread only.
struct KeyboardHotkeyState {
    bool shiftDown = false;
    bool ctrlDown = false;
    int index = 0;
    int velocity = 100;
};

// The on-screen keyboard without pixels: where a click plays, what a key sends (chords, the
// diatonic shift), latch and repeat, the tick that repeats notes and sends the MIDI clock, and
// the hotkeys. Notes leave as short-message records through the listener; the tick runs on the
// ticker's thread and sends through tickOutput. One mutex guards the state; the user-interface
// thread sends what it decided after letting the mutex go, so a tick never waits on the
// listener chain, and the tick thread never touches the listener.
class KeyboardEngine {
public:
    static constexpr int kNone = 255;
    static constexpr int kTicksPerQuarter = 24;
    static constexpr int kRepeatTicks = 12;
    enum PlayMode : int { kNormal = 0, kLatch = 1, kRepeat = 2 };
    static constexpr std::array<int, 8> kHotkeyNotes{24, 36, 48, 60, 72, 84, 96, 108};
    // Virtual-key codes of the hotkeys.
    enum HotKey : int {
        kKeyShift = 16,
        kKeyCtrl = 17,
        kKeyC = 67,
        kKeyD = 68,
        kKeyS = 83,
        kKeyX = 88,
        kKeyZ = 90
    };

    // Becomes the hotkey receiver. shiftHeld: Shift is down as the keyboard is made.
    KeyboardEngine(ControlListener& listener, Ticker& ticker, KeyboardTickOutput& tickOutput,
                   bool shiftHeld = false);
    // As Stop; gives up being the hotkey receiver.
    ~KeyboardEngine();
    KeyboardEngine(const KeyboardEngine&) = delete;
    KeyboardEngine& operator=(const KeyboardEngine&) = delete;

    // Where a point of the picture plays, with the range's first C at key baseOctave × 12.
    static std::optional<KeyHit> HitTest(int x, int y, int baseOctave);
    static PictureRect MarkerOf(int key, int baseOctave);
    static KeyboardPicture Picture();
    // With the diatonic shift, black keys sound one semitone lower.
    static int DiatonicKey(int key);
    // Milliseconds between ticks, 24 to the quarter note; the speed is kept within 30..180.
    static std::uint32_t TickPeriodMs(std::uint32_t repeatSpeed);

    void KeyEvent(bool down, int key, int velocity);
    void MouseDown(int x, int y);
    void MouseUp();
    void MouseMove(int x, int y);
    // The mouse grab, the focus or the visibility was lost: in normal mode the note ends.
    void CaptureLost();

    void SetPlayMode(int mode);
    void SetChordMode(bool on);
    void ReleaseCurrentNote();
    void SetBaseOctave(int octave);
    // Claims the timer resolution (once) and starts the tick again.
    void Refresh();
    // Ends the note, the tick and the claim of the timer resolution.
    void Stop();
    // A change of the basic channel ends the note (on the channel it sounds on).
    void OnParameterChanged(const Parameter& changed);
    // The settings dialog's OK: the note ends, the options are stored, the tick restarts.
    void ApplySettings(const KeyboardSettings& settings);
    // One tick; the ticker's thread.
    void Tick();

    // A key event of the process (virtual-key code); true when it is swallowed.
    static bool HotkeyEvent(int key, bool down, bool autoRepeat);
    static KeyboardHotkeyState& Hotkeys();
    static KeyboardEngine* HotkeyReceiver();

    // The sounding keys changed on the user-interface thread.
    void SetMarkersHook(std::function<void()> hook) { markersHook_ = std::move(hook); }

    int CurrentNote() const;
    int CurrentVelocity() const;
    int Mode() const;
    bool ChordMode() const;
    int BaseOctave() const;
    bool TickRunning() const;
    // Keys whose note-on was sent and whose note-off was not.
    std::vector<int> SoundingKeys() const;

private:
    struct Outgoing {
        std::int32_t channel = 0;
        std::uint32_t message = 0;
    };
    using Out = std::vector<Outgoing>;

    bool HasCurrent() const { return currentNote_ != kNone && currentVelocity_ != kNone; }
    std::int32_t BasicChannel();
    void KeyEventLocked(bool down, int key, int velocity, std::int32_t channel, Out& out);
    void ReleaseLocked(Out& out);
    void SendKeyboardNote(bool on, int key, int velocity, std::int32_t channel, Out& out);
    void SendOneNote(bool on, int key, int velocity, std::int32_t channel, Out& out);
    // Sends what the user-interface thread decided, outside the mutex.
    void Flush(const Out& out);
    void StartTick(bool run);
    void LoadSettings();

    ControlListener& listener_;
    Ticker& ticker_;
    KeyboardTickOutput& tickOutput_;
    std::function<void()> markersHook_;
    bool captured_ = false;
    bool resolutionClaimed_ = false;
    std::uint32_t timerResolution_ = 0;

    mutable std::mutex mutex_;
    // Guarded by mutex_.
    int currentNote_ = kNone;
    int currentVelocity_ = kNone;
    std::int32_t currentChannel_ = 0;
    int baseOctave_ = 2;
    int playMode_ = kNormal;
    bool chordMode_ = false;
    bool repeatPhase_ = false;
    int tickCountdown_ = 0;
    bool tickRunning_ = false;
    bool sendingClock_ = false;
    KeyboardSettings settings_;
    std::array<std::uint8_t, 128> sounding_{};
};

}  // namespace tonarch
