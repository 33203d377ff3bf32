#pragma once

#include <array>
#include <string>

#include "windows/filedialogs/FileChooser.h"

namespace tonarch {

// Texts of the sequencer names' messages.
enum SequencerNamesText {
    // The files written (one a line) and the model to choose in the sequencer.
    kTextSequencerNamesInstalled = 333,
    // Why no file was written.
    kTextSequencerNamesFailed = 334,
};

// "Export Names for a Sequencer" without its window: which file (a MIDNAM document, a REAPER
// bank file or an instrument definition), whether the MIDNAM is installed for Ardour or saved
// where the user says, and whether the keys of drum presets are named.
class SequencerNamesPresenter {
public:
    enum Format { kMidnam, kReabank, kInstrumentDefinition };

    static constexpr const char* kTitle = "Export Names for a Sequencer";
    static constexpr const char* kHelpTopic = "SequencerNames.htm";
    static constexpr const char* kFormatLabel = "File for:";
    static constexpr std::array<const char*, 3> kFormatLabels = {
        "Ardour, Logic, Digital Performer, Pro Tools (MIDNAM)", "REAPER (bank file)",
        "Qtractor, Sonar (instrument definition)"};
    static constexpr const char* kInstallLabel = "Install for Ardour (every Ardour version found)";
    static constexpr const char* kSaveLabel = "Save to a file of my choice";
    static constexpr const char* kKeepCurrentLabel =
        "Keep the installed names current (after saves, copies, restores)";
    static constexpr const char* kKeymapsLabel =
        "Name the keys of drum presets (read from the module the first time)";

    // keymapsPossible: the module sends preset sections, which the keymaps are read from.
    SequencerNamesPresenter(std::string moduleName, bool keymapsPossible);

    Format ChosenFormat() const { return format_; }
    void SetFormat(int index);

    // Only a MIDNAM document is installed; another format is always saved to a file.
    bool InstallEnabled() const { return format_ == kMidnam; }
    bool Install() const { return install_ && InstallEnabled(); }
    void SetInstall(bool install) { install_ = install; }

    bool KeymapsEnabled() const { return keymapsPossible_ && format_ != kReabank; }
    bool Keymaps() const { return keymaps_ && KeymapsEnabled(); }
    void SetKeymaps(bool keymaps) { keymaps_ = keymaps; }

    // Only an installed document is kept current; it starts as the configuration has it.
    bool KeepCurrentEnabled() const { return Install(); }
    bool KeepCurrent() const { return keepCurrent_ && KeepCurrentEnabled(); }
    void SetKeepCurrent(bool keep) { keepCurrent_ = keep; }

    // "Install" or "Save...": what OK does next.
    const char* OkText() const { return Install() ? "Install" : "Save..."; }

    const std::string& ModuleName() const { return moduleName_; }
    // The file dialog of a save, starting in folder.
    FileRequest SaveRequest(const std::string& folder) const;

private:
    std::string moduleName_;
    bool keymapsPossible_;
    Format format_ = kMidnam;
    bool install_ = true;
    bool keymaps_ = false;
    bool keepCurrent_ = false;
};

}  // namespace tonarch
