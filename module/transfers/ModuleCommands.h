#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "protocol/ProteusMessages.h"

namespace tonarch {

class ModuleLink;
class ProteusData;

// The preset a channel plays, and the riff that preset's beats play.
struct BeatPreset {
    std::int32_t simmId = 0;
    std::int32_t preset = 0;
    std::string name;
    std::int32_t riffSimmId = 0;
    std::int32_t riff = 0;
    std::string riffName;
};

// The commands that make the module act: copies inside the module, randomising the edit buffer,
// front-panel buttons, the audition phrase, reading the display and bringing it back to its
// normal screen, single-note tuning changes. Most are one message without a reply; the module
// needs WriteDelay after some before it takes the next SysEx. A copy or the randomising is
// refused with an error reply only: a round trip after it brings that. Over the module link.
//
// It also keeps two habits of real units in mind for the module object: whether the module
// echoes button messages (some never do), and whether a whole-preset dump went by since the last
// edit (after one a unit ignores edits until it is told again what they address).
class ModuleCommands {
public:
    ModuleCommands(ModuleLink& link, ProteusData& data) : link_(link), data_(data) {}
    ModuleCommands(const ModuleCommands&) = delete;
    ModuleCommands& operator=(const ModuleCommands&) = delete;

    // Copies of a preset or a part of it into a user preset: the long form takes the layer
    // parts (0x25-0x2A) with their layers, the short form the preset parts (0x20-0x24).
    bool CopyPreset(int subCode, std::int32_t sourcePreset, std::int32_t sourceSimmId,
                    int sourceLayer, std::int32_t destinationPreset, int destinationLayer);
    bool CopyPreset(int subCode, std::int32_t sourcePreset, std::int32_t sourceSimmId,
                    std::int32_t destinationPreset);
    bool CopyArp(std::int32_t destinationArp, std::int32_t sourceArp, std::int32_t sourceSimmId);
    // Destination -1 loads the source into the current setup, and finds the module again when
    // that setup moved it to another device id.
    bool CopySetup(std::int32_t source, std::int32_t destination);
    bool RandomiseEditBuffer();
    bool ClickButton(int button);
    bool PlayAudition();
    // count characters of a display row from column, the terminator included (so count - 1 at
    // most are read).
    bool ScreenDump(std::string& text, int count, int row, int column);
    // Brings the display back to its normal screen (the channel or the bank).
    bool CheckMode();
    bool SendSingleNoteTuningChanges(int program, std::span<const TuningChange> changes);

    // A new connection: whether the module echoes buttons is learnt again.
    void OnConnected() { echo_ = Echo::kUnknown; }
    void NoteWholePresetDump() { reselectionDue_ = true; }
    // Before an edit: after a whole-preset dump, the message that selects the basic channel and
    // the edit buffer again, then the pause units need between edits. False when it could not
    // be sent (it is sent before the next edit then).
    bool ReselectIfDue();
    bool ReselectionDue() const { return reselectionDue_; }

    // Single-note changes in one message at most (its count is one data byte).
    static constexpr std::size_t kMostTuningChangesPerMessage = 127;
    // Units drop SysEx edits that come closer together than this.
    static constexpr std::uint32_t kEditSpacingMs = 20;
    // The audition button of the front panel, and the one that leaves a menu level.
    static constexpr int kAuditionButton = 4;
    static constexpr int kHomeButton = 1;

private:
    enum class Echo { kUnknown, kEchoes, kSilent };
    enum class ButtonSent { kDone, kNotSent, kNoEcho };

    bool SendBytes(const std::optional<SysExBytes>& message);
    // A command the module answers with nothing, or with an error reply when it refuses it:
    // error replies from before it are forgotten, so that Confirmed after it sees only its own.
    bool SendCommand(const std::optional<SysExBytes>& message);
    // A round trip after a command (and the pause it needs): false, logged, when the module
    // refused it or no longer answers.
    bool Confirmed(const char* command);
    // Sends one button message and waits for its echo, unless the module is known not to echo.
    ButtonSent SendButton(int button, bool pressed);
    // The setup just loaded carried another device id: finds the module among those on the port.
    bool FindModuleAgain();
    bool IsNormalScreen(const std::string& text) const;

    ModuleLink& link_;
    ProteusData& data_;
    Echo echo_ = Echo::kUnknown;
    bool reselectionDue_ = false;
};

}  // namespace tonarch
