// The controller editor's beat triggers: each button plays its trigger's note on the trigger
// channel; Clear switches off what is on; when they may be used; what they show of the notes
// the main panel hears.
#include <cctype>
#include <string_view>

#include "catalogue/parameters/ParameterNumbers.h"
#include "catalogue/parameters/ShortMidiRecord.h"
#include "midi/MidiMessageBytes.h"
#include "module/Proteus.h"
#include "services/Logger.h"
#include "transport/MidiPort.h"
#include "windows/controllers/ControllerPopup.h"

namespace tonarch {

namespace {

// These are standard MIDI note-on and note-off statuses with channel 0; the channel travels
// separately in the record.
constexpr std::uint8_t kNoteOn = 0x90;
constexpr std::uint8_t kNoteOff = 0x80;
// Channels 0 to 15 are on the main port; any higher channel needs the B port open for output.
constexpr std::int32_t kChannelsPerSide = 16;
constexpr std::int32_t kHighestNote = 127;
constexpr std::string_view kBeatRiffPrefix = "BTS-";

// Compares the prefix case-insensitively, so "bts-x" also matches; names shorter than the prefix
// do not. The unsigned char cast keeps toupper defined for negative chars.
bool IsBeatRiff(std::string_view name) {
    if (name.size() < kBeatRiffPrefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < kBeatRiffPrefix.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(name[i])) != kBeatRiffPrefix[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

// A negative trigger channel means the basic channel.
std::int32_t ControllerPopup::TriggerChannel() const {
    const std::int32_t channel = proteus_.FindParameter(BEATS_TRIGGER_CHANNEL).value;
    return channel < 0 ? proteus_.FindParameter(MULTIMODE_BASIC_CHANNEL).value : channel;
}

// Returns no note for an index outside the beat parts. Otherwise the note is the offset plus the
// part's key: an offset of 12 and a key of 60 give 72, while 100 plus 60 gives 160, which returns
// no note.
std::optional<std::int32_t> ControllerPopup::TriggerNote(int trigger) const {
    const Proteus::BeatData& beats = proteus_.Beats();
    if (trigger < 0 || static_cast<std::size_t>(trigger) >= Proteus::BeatData::kParts) {
        return std::nullopt;
    }
    const std::int32_t note = proteus_.FindParameter(BEATS_TRIGGER_OFFSET).value +
                              beats.triggerKey[static_cast<std::size_t>(trigger)];
    // Offset and key may add up past a data byte: such a note would carry a status byte.
    if (note < 0 || note > kHighestNote) {
        return std::nullopt;
    }
    return note;
}

// Without the arps capability, only the test UI enables the buttons. Otherwise the channel must be
// reachable and the riff must be a beat riff, and the test UI overrides both.
bool ControllerPopup::TriggersEnabled() {
    const bool testUI = proteus_.TestUI();
    if (!proteus_.HasCapability(kCapabilityArps)) {
        return testUI;
    }
    const std::int32_t channel = TriggerChannel();
    MidiPort* bSide = GetAltPort();
    const bool reachable =
        channel < kChannelsPerSide || (bSide != nullptr && bSide->IsOutputOpen());
    return (reachable && IsBeatRiff(proteus_.Beats().preset.riffName)) || testUI;
}

void ControllerPopup::SendNote(std::uint8_t status, std::int32_t note, std::int32_t velocity) {
    Parameter message = ShortMidiRecord(
        {TriggerChannel(), PackShortMessage(status, static_cast<std::uint8_t>(note),
                                            static_cast<std::uint8_t>(velocity & kHighestNote))});
    // A counter, not a flag, so the panel's echo stays ignored even if sends nest; ShowNote checks
    // it.
    ++sending_;
    host_.ParameterEdit(message);
    --sending_;
}

// Acts only when the audition record exists, is on, and has a parent to hear the change.
void ControllerPopup::StopAudition() {
    Parameter* audition = GetParameter(AUDITION_BUTTON);
    if (audition == nullptr || audition->value != 1 || Parent() == nullptr) {
        return;
    }
    audition->ChangeValue(0);
    Parent()->ParameterEdit(*audition);
}

bool ControllerPopup::PlayTrigger(Parameter& button) {
    // Held to the end of the call, so every edit made during this press, including TriggersOff,
    // shares one transaction.
    const std::shared_ptr<void> transaction = records_.OpenTransaction();
    const bool on = button.value == 1;
    const bool clear = button.number == kClearTrigger;
    if (!clear && on) {
        StopAudition();
    }
    const int trigger = button.number - kFirstTrigger;
    const std::optional<std::int32_t> note = TriggerNote(trigger);
    const std::int32_t velocity = OwnRecordOf(kTriggerVelocity).value;
    // A latched trigger plays a note-on and then a note-off at every press, whatever the button
    // shows; Clear is never latched, and for Clear the latch table is not indexed.
    const bool latched =
        !clear && proteus_.Beats().triggerLatch[static_cast<std::size_t>(trigger)] == 1;
    // An out-of-range note is logged and nothing is sent, but the button change is still
    // distributed.
    if (!note.has_value()) {
        TONARCH_LOG(kLogWarning, "The note of beat trigger %d is outside the MIDI range", trigger);
    } else if (latched) {
        SendNote(kNoteOn, *note, velocity);
        SendNote(kNoteOff, *note, velocity);
    } else {
        SendNote(on ? kNoteOn : kNoteOff, *note, velocity);
    }
    proteus_.DistributeParameterChanged(button);
    // Pressing Clear switches every part and group trigger off, releases Clear's own note, and
    // shows the button off again.
    if (clear && on) {
        TriggersOff();
        if (note.has_value()) {
            SendNote(kNoteOff, *note, velocity);
        }
        // Its note is released: the button shows so, and the next press clears again.
        ShowOwnValue(kClearTrigger, 0);
    }
    return true;
}

bool ControllerPopup::AnyTriggerOn() const {
    for (std::int32_t number = kFirstTrigger; number <= kLastTrigger; ++number) {
        if (const Parameter* record = records_.Record(number); record->value != 0) {
            return true;
        }
    }
    return false;
}

// Each trigger that is on goes through ParameterEdit, as a press would; triggers already off are
// skipped.
void ControllerPopup::TriggersOff() {
    for (std::int32_t number = kFirstTrigger; number <= kLastPartOrGroup; ++number) {
        Parameter& record = OwnRecordOf(number);
        if (record.value == 0) {
            continue;
        }
        record.ChangeValue(0);
        ParameterEdit(record);
    }
}

void ControllerPopup::ShowCurrentTriggerOff() {
    // Only a trigger with a button: Hold (23) has none, and the records after Mute are the
    // trigger velocity's and Reset's.
    const std::int32_t layer = proteus_.CurrentLayer();
    // Layers outside the button range are ignored.
    if (layer < 0 || layer > kLastTrigger - kFirstTrigger) {
        return;
    }
    ShowOwnValue(kFirstTrigger + layer, 0);
}

void ControllerPopup::ShowNote(std::uint32_t message) {
    // The echo of the editor's own sends is ignored, and so is anything when the trigger channel
    // is not the basic channel.
    if (sending_ > 0 || TriggerChannel() != proteus_.FindParameter(MULTIMODE_BASIC_CHANNEL).value) {
        return;
    }
    // The status keeps its high nibble, so the channel is dropped. For example, 0x00403C91 gives
    // status 0x90, note 60 and velocity 64, which is an on.
    const std::uint32_t status = message & 0xF0;
    const auto note = static_cast<std::int32_t>((message >> 8) & 0x7F);
    const auto velocity = static_cast<std::int32_t>((message >> 16) & 0x7F);
    // A controller keyboard ends a note with a note-on of velocity 0.
    const bool on = status == kNoteOn && velocity > 0;
    // The first trigger whose note matches is the only one shown. A match past the last button,
    // such as Hold, shows nothing.
    for (int trigger = 0; trigger < static_cast<int>(Proteus::BeatData::kParts); ++trigger) {
        if (TriggerNote(trigger) != note) {
            continue;
        }
        const std::int32_t number = kFirstTrigger + trigger;
        if (number > kLastTrigger) {
            return;
        }
        ShowOwnValue(number, on ? 1 : 0);
        if (number == kClearTrigger && on) {
            TriggersOff();
        }
        return;
    }
}

}  // namespace tonarch
