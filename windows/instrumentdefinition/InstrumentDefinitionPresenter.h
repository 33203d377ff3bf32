#pragma once

#include <string>

#include "module/librarian/sequencernames/InstrumentDefinitionExport.h"
#include "windows/filedialogs/FileChooser.h"

namespace tonarch {

// The save dialog of an instrument definition without its window: the file, and its panel with
// the device name and four options. Nothing is remembered from one use to the next.
class InstrumentDefinitionPresenter {
public:
    static constexpr int kFilters = 299;
    static constexpr const char* kTitle = "Save Sonar Instrument Definition";
    static constexpr const char* kDeviceNameLabel = "Sonar Device Name:";
    static constexpr const char* kUniqueLabel = "Only Include User Presets with Unique Names";
    static constexpr const char* kNoCategoryLabel = "Include Presets with No Category Name";
    static constexpr const char* kKeymapsLabel = "Insert Keymap Data";
    static constexpr const char* kBeatsLabel = "Include Beats Triggers in Keymaps";

    // hasArps: the module has arps and beats; hasDumps: it dumps preset sections.
    InstrumentDefinitionPresenter(std::string deviceName, bool hasArps, bool hasDumps);

    // The file dialog that carries this panel.
    FileRequest Request();

    InstrumentDefinitionOptions& Options() { return options_; }
    const InstrumentDefinitionOptions& Options() const { return options_; }
    // Keymaps need section dumps; the beats box is there only with arps, and usable only while
    // keymaps are inserted.
    bool KeymapsEnabled() const { return hasDumps_; }
    bool BeatsShown() const { return hasArps_; }
    bool BeatsEnabled() const { return hasArps_ && options_.includeKeymaps; }
    // The user clicks the keymaps box; a box that is disabled stays as it is.
    void SetKeymaps(bool on);
    void SetBeats(bool on);

private:
    InstrumentDefinitionOptions options_;
    bool hasArps_;
    bool hasDumps_;
};

}  // namespace tonarch
