/*
 * Turns clicks, drags and hotkeys on the keyboard picture into MIDI note messages, and runs a
 * periodic tick that repeats a held note and sends the MIDI clock. Each user-interface entry point
 * first reads the options and the basic channel, then decides under the mutex into a local list of
 * messages, and sends that list through the listener only after releasing the mutex. The tick runs
 * on the ticker's thread, holds the mutex for its whole run and sends only through the tick
 * output. Every started note keeps its key, velocity and channel, so its note-off matches its
 * note-on, and per-key counters record what still sounds for the markers.
 */
#include "controls/keyboard/KeyboardEngine.h"

#include <algorithm>
#include <cmath>

#include "catalogue/parameters/ParameterNumbers.h"
#include "catalogue/parameters/ShortMidiRecord.h"
#include "controls/ControlListener.h"
#include "midi/MidiMessageBytes.h"
#include "platform/time/Ticker.h"
#include "services/GlobalConfigurations.h"

namespace tonarch {

namespace {

// Picture geometry in pixels: an octave is 70 wide and holds seven 10-pixel white keys, keys span
// y 3 to 68, and the upper row, where black keys lie, ends at y 49.
constexpr int kLeftMargin = 4;
constexpr int kOctaveWidth = 70;
constexpr int kPlayableWidth = 490;
constexpr int kTop = 3;
constexpr int kBottom = 68;
constexpr int kLastUpperRow = 49;
constexpr int kMarkerHeight = 3;
// Where each pitch class of the upper row ends, and the left edges of the markers (the same
// limits shifted by one place).
constexpr std::array<int, 12> kUpperLimits{7, 13, 17, 24, 30, 37, 43, 47, 54, 57, 64, 70};
constexpr std::array<int, 13> kMarkerEdges{0, 7, 13, 17, 24, 30, 37, 43, 47, 54, 57, 64, 70};
constexpr std::array<int, 7> kWhiteKeys{0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 5> kBlackKeys{1, 3, 6, 8, 10};
constexpr int kLowerKeyWidth = 10;
// The picture shows six octaves and C to G of a seventh.
constexpr int kShownWhiteKeys = 6 * 7 + 5;

// Note-on and note-off get the channel's low four bits ORed in; clock, Start and Stop are system
// messages and travel with channel 0.
constexpr std::uint8_t kNoteOn = 0x90;
constexpr std::uint8_t kNoteOff = 0x80;
constexpr std::uint8_t kTimingClock = 0xF8;
constexpr std::uint8_t kStart = 0xFA;
constexpr std::uint8_t kStop = 0xFC;

// Bounds for the repeat speed in TickPeriodMs, so a stored 0 or an oversized value still gives a
// usable period.
constexpr std::uint32_t kSlowestSpeed = 30;
constexpr std::uint32_t kFastestSpeed = 180;

// The engine hotkeys play through: set by each constructor, so the most recent engine wins, and
// cleared by a destructor only if no later engine replaced it.
KeyboardEngine* hotkeyReceiver = nullptr;

}  // namespace

KeyboardSettings KeyboardSettings::FromOptions() {
    GlobalConfigurations& options = GetConfigurations();
    KeyboardSettings settings;
    settings.repeatSpeed = options.GetNumber(ConfigOption::RepeatSpeed);
    settings.diatonic = options.GetBool(ConfigOption::Diatonic);
    // Stored unsigned: -1 comes back as 0xFFFFFFFF and must read as -1 again.
    settings.chordNotes = {static_cast<std::int32_t>(options.GetNumber(ConfigOption::ChordNote1)),
                           static_cast<std::int32_t>(options.GetNumber(ConfigOption::ChordNote2)),
                           static_cast<std::int32_t>(options.GetNumber(ConfigOption::ChordNote3)),
                           static_cast<std::int32_t>(options.GetNumber(ConfigOption::ChordNote4))};
    settings.sendClock = options.GetBool(ConfigOption::ConfigSendClock);
    return settings;
}

void KeyboardSettings::Store() const {
    GlobalConfigurations& options = GetConfigurations();
    options.SetNumber(ConfigOption::RepeatSpeed, repeatSpeed);
    options.SetBool(ConfigOption::Diatonic, diatonic);
    options.SetNumber(ConfigOption::ChordNote1, static_cast<std::uint32_t>(chordNotes[0]));
    options.SetNumber(ConfigOption::ChordNote2, static_cast<std::uint32_t>(chordNotes[1]));
    options.SetNumber(ConfigOption::ChordNote3, static_cast<std::uint32_t>(chordNotes[2]));
    options.SetNumber(ConfigOption::ChordNote4, static_cast<std::uint32_t>(chordNotes[3]));
    options.SetBool(ConfigOption::ConfigSendClock, sendClock);
}

KeyboardEngine::KeyboardEngine(ControlListener& listener, Ticker& ticker,
                               KeyboardTickOutput& tickOutput, bool shiftHeld)
    : listener_(listener), ticker_(ticker), tickOutput_(tickOutput) {
    // Replaces any earlier receiver.
    hotkeyReceiver = this;
    // The Shift press came before this engine existed, so the shared state is seeded from the
    // caller.
    Hotkeys().shiftDown = shiftHeld;
    LoadSettings();
}

KeyboardEngine::~KeyboardEngine() {
    // Ends the note and the tick before the members go, since the tick's callback holds this
    // pointer.
    Stop();
    if (hotkeyReceiver == this) {
        hotkeyReceiver = nullptr;
    }
}

std::optional<KeyHit> KeyboardEngine::HitTest(int x, int y, int baseOctave) {
    const int across = x - kLeftMargin;
    // across may equal 490, which lands on position 0 of the octave after the seventh.
    if (across < 0 || across > kPlayableWidth || y < kTop || y > kBottom) {
        return std::nullopt;
    }
    // Example with baseOctave 2: x 150 gives across 146, octave 2 + 2 = 4, position 6.
    const int octave = across / kOctaveWidth + baseOctave;
    const int position = across % kOctaveWidth;
    int pitchClass = 0;
    if (y <= kLastUpperRow) {
        // Counts the upper limits at or below the position, capped at 11: position 10 passes 7 and
        // stops at 13, giving pitch class 1.
        while (pitchClass < 11 && kUpperLimits[static_cast<std::size_t>(pitchClass)] <= position) {
            ++pitchClass;
        }
    } else {
        // position is 0..69 here, so the index is 0..6 and only white keys come out.
        pitchClass = kWhiteKeys[static_cast<std::size_t>(position / kLowerKeyWidth)];
    }
    KeyHit hit;
    // Keys above 127 are clipped to 127 rather than rejected.
    hit.key = std::min(pitchClass + 12 * octave, 127);
    // Velocity falls with depth: y 3 gives 127; y 68 gives (9 - 204) / 2 = -97 after truncation,
    // so 30.
    hit.velocity = std::clamp(127 + (9 - 3 * y) / 2, 0, 127);
    return hit;
}

PictureRect KeyboardEngine::MarkerOf(int key, int baseOctave) {
    // Example: key 61 with baseOctave 2 is octave 5, three octaves in, so octaveLeft 214 and C#'s
    // edges 7..13 give x 221 to 227, 3 pixels tall.
    const int octaveLeft = kLeftMargin + (key / 12 - baseOctave) * kOctaveWidth;
    const auto pitchClass = static_cast<std::size_t>(key % 12);
    return {octaveLeft + kMarkerEdges[pitchClass], 0, octaveLeft + kMarkerEdges[pitchClass + 1],
            kMarkerHeight};
}

KeyboardPicture KeyboardEngine::Picture() {
    KeyboardPicture picture;
    // The hit test's bottom rows are the last ones inside a key.
    picture.keys = {kLeftMargin, kTop, kLeftMargin + kShownWhiteKeys * kLowerKeyWidth, kBottom + 1};
    for (int white = 0; white < kShownWhiteKeys; ++white) {
        const int left = kLeftMargin + white * kLowerKeyWidth;
        picture.whiteKeys.push_back({left, kTop, left + kLowerKeyWidth, kBottom + 1});
    }
    // Octaves 0 to 6; in the seventh only C#, D# and F# fit, as G# would reach 478, past the keys'
    // right edge of 474.
    for (int octave = 0; octave <= kShownWhiteKeys / 7; ++octave) {
        for (const int pitchClass : kBlackKeys) {
            const auto index = static_cast<std::size_t>(pitchClass);
            const int octaveLeft = kLeftMargin + octave * kOctaveWidth;
            const PictureRect key{octaveLeft + kMarkerEdges[index], kTop,
                                  octaveLeft + kMarkerEdges[index + 1], kLastUpperRow + 1};
            // Drops black keys that would stick out past the last drawn white key.
            if (key.right <= picture.keys.right) {
                picture.blackKeys.push_back(key);
            }
        }
    }
    return picture;
}

int KeyboardEngine::DiatonicKey(int key) {
    // Folds negative keys into 0..11 too, so a negative chord note still maps its black keys down.
    switch (((key % 12) + 12) % 12) {
        case 1:
        case 3:
        case 6:
        case 8:
        case 10:
            return key - 1;
        default:
            return key;
    }
}

std::uint32_t KeyboardEngine::TickPeriodMs(std::uint32_t repeatSpeed) {
    // A stored speed of 0 would divide by zero.
    const std::uint32_t speed = std::clamp(repeatSpeed, kSlowestSpeed, kFastestSpeed);
    // Rounded to whole milliseconds: speed 60 gives 60000 / 60 / 24 = 41.67, so 42; speed 30 gives
    // 83, speed 180 gives 14.
    return static_cast<std::uint32_t>(
        std::floor(60000.0 / static_cast<double>(speed) / kTicksPerQuarter + 0.5));
}

std::int32_t KeyboardEngine::BasicChannel() {
    const Parameter* channel = listener_.GetParameter(MULTIMODE_BASIC_CHANNEL);
    // Channel 0 when the listener has no basic-channel parameter.
    return channel != nullptr ? channel->value : 0;
}

void KeyboardEngine::LoadSettings() {
    // Options are read outside the mutex; only the copy into settings_ is guarded.
    const KeyboardSettings settings = KeyboardSettings::FromOptions();
    std::lock_guard<std::mutex> guard(mutex_);
    settings_ = settings;
}

void KeyboardEngine::KeyEvent(bool down, int key, int velocity) {
    // Reloaded on every key so dialog or option changes apply to the next note; the channel is
    // read here, before the lock.
    LoadSettings();
    const std::int32_t channel = BasicChannel();
    Out out;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        KeyEventLocked(down, key, velocity, channel, out);
    }
    Flush(out);
}

void KeyboardEngine::KeyEventLocked(bool down, int key, int velocity, std::int32_t channel,
                                    Out& out) {
    // Normal mode: a note sounds only while its key is down.
    if (playMode_ == kNormal) {
        if (down) {
            // A hotkey pressed while the mouse holds a key: the held note ends first, or it
            // would sound on with nothing left to end it.
            ReleaseLocked(out);
            currentNote_ = key;
            currentVelocity_ = velocity;
            currentChannel_ = channel;
            SendKeyboardNote(true, key, velocity, channel, out);
        } else {
            ReleaseLocked(out);
        }
        return;
    }
    // Latch and repeat ignore key-ups; a note ends only by pressing it again, pressing another
    // key, or a release call.
    if (!down) {
        return;
    }
    // Pressing the sounding key again ends it.
    if (key == currentNote_) {
        ReleaseLocked(out);
        return;
    }
    ReleaseLocked(out);
    currentNote_ = key;
    currentVelocity_ = velocity;
    currentChannel_ = channel;
    // The first repeat toggle, an off, comes 12 ticks later; with 24 ticks to the quarter the note
    // alternates on and off every eighth.
    if (playMode_ == kRepeat) {
        repeatPhase_ = true;
        tickCountdown_ = kRepeatTicks;
    }
    SendKeyboardNote(true, key, velocity, channel, out);
}

void KeyboardEngine::ReleaseLocked(Out& out) {
    if (HasCurrent()) {
        // The note ends where it began, whatever the basic channel is now.
        SendKeyboardNote(false, currentNote_, currentVelocity_, currentChannel_, out);
    }
    // Cleared even when nothing sounded, so the state is always "no note" afterwards.
    currentNote_ = kNone;
    currentVelocity_ = kNone;
}

void KeyboardEngine::SendKeyboardNote(bool on, int key, int velocity, std::int32_t channel,
                                      Out& out) {
    if (!chordMode_) {
        SendOneNote(on, key, velocity, channel, out);
        return;
    }
    const bool diatonic = settings_.diatonic;
    // With the diatonic shift, key 61 sounds as root 60.
    const int root = diatonic ? DiatonicKey(key) : key;
    SendOneNote(on, root, velocity, channel, out);
    for (const std::int32_t offset : settings_.chordNotes) {
        // Zero and -1 mark unused chord slots.
        if (offset == 0 || offset == -1) {
            continue;
        }
        const int note = root + offset;
        // The shift is applied to each chord note as well: root 60 with offsets 4 and 7 gives 64
        // and 67 diatonic; unshifted root 61 gives 65 and 68.
        SendOneNote(on, diatonic ? DiatonicKey(note) : note, velocity, channel, out);
    }
}

void KeyboardEngine::SendOneNote(bool on, int key, int velocity, std::int32_t channel, Out& out) {
    // Notes pushed outside 0..127 by a chord offset are dropped silently, and no count changes.
    if (key < 0 || key > 127) {
        return;
    }
    // Only the channel's low four bits reach the status byte; the record keeps the full channel.
    const auto status = static_cast<std::uint8_t>((on ? kNoteOn : kNoteOff) | (channel & 0x0F));
    out.push_back({channel, PackShortMessage(status, static_cast<std::uint8_t>(key),
                                             static_cast<std::uint8_t>(velocity & 0x7F))});
    // A counter rather than a flag: two chord notes landing on one key need two note-offs before
    // the key stops counting as sounding.
    auto& count = sounding_[static_cast<std::size_t>(key)];
    if (on) {
        ++count;
    } else if (count > 0) {
        --count;
    }
}

void KeyboardEngine::Flush(const Out& out) {
    bool notes = false;
    for (const Outgoing& item : out) {
        Parameter record = ShortMidiRecord({item.channel, item.message});
        listener_.ParameterEdit(record);
        // Clock, Start and Stop alone are system messages and do not trigger a marker repaint.
        notes = notes || (item.message & 0xF0) < 0xF0;
    }
    if (notes && markersHook_) {
        markersHook_();
    }
}

void KeyboardEngine::MouseDown(int x, int y) {
    // Set even when the press misses the keys, so a drag onto them begins playing.
    captured_ = true;
    if (const auto hit = HitTest(x, y, BaseOctave())) {
        KeyEvent(true, hit->key, hit->velocity);
    }
}

void KeyboardEngine::MouseUp() {
    CaptureLost();
    captured_ = false;
}

void KeyboardEngine::CaptureLost() {
    captured_ = false;
    Out out;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        // In latch and repeat the note keeps sounding after the mouse lets go.
        if (playMode_ == kNormal) {
            ReleaseLocked(out);
        }
    }
    Flush(out);
}

void KeyboardEngine::MouseMove(int x, int y) {
    // Moves without a preceding press play nothing.
    if (!captured_) {
        return;
    }
    const auto hit = HitTest(x, y, BaseOctave());
    // Dragging off the keys leaves the current note sounding.
    if (!hit) {
        return;
    }
    LoadSettings();
    const std::int32_t channel = BasicChannel();
    Out out;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        // Latch and repeat do not glide; staying on the same key does not retrigger. Returning
        // here sends nothing, as out is still empty.
        if (playMode_ != kNormal || hit->key == currentNote_) {
            return;
        }
        // In normal mode the key-up ends the current note whatever key it names; the key-down then
        // starts the new one.
        KeyEventLocked(false, currentNote_, currentVelocity_, channel, out);
        KeyEventLocked(true, hit->key, hit->velocity, channel, out);
    }
    Flush(out);
}

void KeyboardEngine::SetPlayMode(int mode) {
    Out out;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        ReleaseLocked(out);
        // The old note ends before the mode changes, because the new mode might never end it;
        // out-of-range modes clamp to normal or repeat.
        playMode_ = std::clamp(mode, static_cast<int>(kNormal), static_cast<int>(kRepeat));
    }
    Flush(out);
}

void KeyboardEngine::SetChordMode(bool on) {
    Out out;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        // The release uses the current chord mode, so the note-offs match the notes the note-on
        // sent.
        ReleaseLocked(out);
        chordMode_ = on;
    }
    Flush(out);
}

void KeyboardEngine::ReleaseCurrentNote() {
    Out out;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        ReleaseLocked(out);
    }
    Flush(out);
}

void KeyboardEngine::SetBaseOctave(int octave) {
    std::lock_guard<std::mutex> guard(mutex_);
    // Only later hit tests use it; a sounding note keeps its key.
    baseOctave_ = octave;
}

void KeyboardEngine::OnParameterChanged(const Parameter& changed) {
    if (changed.number == MULTIMODE_BASIC_CHANNEL) {
        // Other parameters leave the note alone.
        ReleaseCurrentNote();
    }
}

void KeyboardEngine::Refresh() {
    // Every Refresh would claim again while Stop gives one claim back: claim once.
    if (!resolutionClaimed_) {
        timerResolution_ = ticker_.ClaimResolution();
        resolutionClaimed_ = true;
    }
    LoadSettings();
    StartTick(true);
}

void KeyboardEngine::Stop() {
    // Note first, then tick, then the claim, so the final note-off does not race a tick.
    ReleaseCurrentNote();
    StartTick(false);
    if (resolutionClaimed_) {
        ticker_.ReturnResolution();
        resolutionClaimed_ = false;
    }
}

void KeyboardEngine::ApplySettings(const KeyboardSettings& settings) {
    // Released before storing, so the note-off follows the old chord and diatonic settings that
    // its note-on used.
    ReleaseCurrentNote();
    settings.Store();
    LoadSettings();
    StartTick(true);
}

void KeyboardEngine::StartTick(bool run) {
    Out out;
    bool wasRunning = false;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        wasRunning = tickRunning_;
        // Stop goes out only when this run had sent Start, so the receiver sees matched Start and
        // Stop.
        if (tickRunning_ && sendingClock_) {
            out.push_back({0, PackShortMessage(kStop)});
        }
        // Cleared under the lock, so a tick that takes the mutex after this sends no more clocks
        // or repeats.
        tickRunning_ = false;
        sendingClock_ = false;
    }
    // Outside the mutex: a tick in progress is waiting for it.
    if (wasRunning) {
        ticker_.Stop();
    }
    Flush(out);
    // With run false this only stops, which Stop relies on.
    if (!run) {
        return;
    }
    std::uint32_t period = 0;
    bool sendClock = false;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        period = TickPeriodMs(settings_.repeatSpeed);
        sendClock = settings_.sendClock;
    }
    if (!ticker_.Start(period, [this] { Tick(); })) {
        // No tick: a repeated note sounds once and no clock is started.
        return;
    }
    {
        std::lock_guard<std::mutex> guard(mutex_);
        tickRunning_ = true;
    }
    if (sendClock) {
        // Start leaves before the tick may send its first clock.
        Flush({{0, PackShortMessage(kStart)}});
        std::lock_guard<std::mutex> guard(mutex_);
        // Copies tickRunning_ rather than true, so the clock is enabled only while the tick counts
        // as running; until this line the tick sends no clock, keeping Start ahead of it.
        sendingClock_ = tickRunning_;
    }
}

void KeyboardEngine::Tick() {
    Out out;
    bool notes = false;
    // Held for the whole tick, so user-interface changes wait until this tick's messages are sent.
    std::lock_guard<std::mutex> guard(mutex_);
    // A countdown of 0 never fires; it starts only when a key is pressed in repeat mode and then
    // keeps cycling by 12.
    if (tickCountdown_ > 0 && --tickCountdown_ == 0) {
        tickCountdown_ = kRepeatTicks;
        if (playMode_ == kRepeat && HasCurrent()) {
            repeatPhase_ = !repeatPhase_;
            SendKeyboardNote(repeatPhase_, currentNote_, currentVelocity_, currentChannel_, out);
            notes = true;
        }
    }
    // One timing clock each tick, so 24 to the quarter note at the set speed.
    if (sendingClock_) {
        out.push_back({0, PackShortMessage(kTimingClock)});
    }
    // Under the mutex, so that what the user-interface thread decides next follows these.
    for (const Outgoing& item : out) {
        tickOutput_.SendFromTick(item.channel, item.message);
    }
    if (notes) {
        tickOutput_.MarkersChangedFromTick();
    }
}

KeyboardHotkeyState& KeyboardEngine::Hotkeys() {
    // A function-local static: every engine shares one Shift, Ctrl, note index and velocity.
    static KeyboardHotkeyState state;
    return state;
}

KeyboardEngine* KeyboardEngine::HotkeyReceiver() {
    return hotkeyReceiver;
}

bool KeyboardEngine::HotkeyEvent(int key, bool down, bool autoRepeat) {
    KeyboardHotkeyState& state = Hotkeys();
    KeyboardEngine* receiver = hotkeyReceiver;
    const auto note = [&state] { return kHotkeyNotes[static_cast<std::size_t>(state.index)]; };
    // Shift and Ctrl releases are never swallowed; Z up is swallowed only while both modifiers are
    // held.
    if (!down) {
        if (key == kKeyShift) {
            state.shiftDown = false;
        } else if (key == kKeyCtrl) {
            state.ctrlDown = false;
        } else if (key == kKeyZ && state.shiftDown && state.ctrlDown && receiver != nullptr) {
            receiver->KeyEvent(false, note(), state.velocity);
            return true;
        }
        return false;
    }
    // Holding Z must not retrigger the note on each auto-repeat.
    if (autoRepeat) {
        return false;
    }
    if (key == kKeyShift) {
        state.shiftDown = true;
        // Modifier presses pass through to the rest of the application.
        return false;
    }
    if (key == kKeyCtrl) {
        state.ctrlDown = true;
        return false;
    }
    // Every hotkey needs Shift and Ctrl together and an engine to play on.
    if (!state.shiftDown || !state.ctrlDown || receiver == nullptr) {
        return false;
    }
    switch (key) {
        case kKeyC:
            // Steps of 10 within 0..127: from 100, D gives 110, 120, then 127.
            state.velocity = std::max(state.velocity - 10, 0);
            return true;
        case kKeyD:
            state.velocity = std::min(state.velocity + 10, 127);
            return true;
        case kKeyS:
            // index selects kHotkeyNotes, e.g. 3 plays 60; held within 0..7.
            state.index = std::min(state.index + 1, 7);
            return true;
        case kKeyX:
            state.index = std::max(state.index - 1, 0);
            return true;
        case kKeyZ:
            receiver->KeyEvent(true, note(), state.velocity);
            return true;
        default:
            return false;
    }
}

int KeyboardEngine::CurrentNote() const {
    // The accessors lock because the tick thread changes these fields.
    std::lock_guard<std::mutex> guard(mutex_);
    return currentNote_;
}

int KeyboardEngine::CurrentVelocity() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return currentVelocity_;
}

int KeyboardEngine::Mode() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return playMode_;
}

bool KeyboardEngine::ChordMode() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return chordMode_;
}

int KeyboardEngine::BaseOctave() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return baseOctave_;
}

bool KeyboardEngine::TickRunning() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return tickRunning_;
}

std::vector<int> KeyboardEngine::SoundingKeys() const {
    std::lock_guard<std::mutex> guard(mutex_);
    std::vector<int> keys;
    // Every key whose count is above zero, in ascending key order.
    for (int key = 0; key < 128; ++key) {
        if (sounding_[static_cast<std::size_t>(key)] > 0) {
            keys.push_back(key);
        }
    }
    return keys;
}

}  // namespace tonarch
