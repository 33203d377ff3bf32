#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "module/librarian/keymaps/KeyMapData.h"
#include "module/librarian/sequencernames/InstrumentDefinitionText.h"
#include "module/librarian/sequencernames/SequencerNames.h"

namespace tonarch {

class Keymaps;
class ModuleLink;
class ProteusData;

// What the user chose for one instrument definition file.
struct InstrumentDefinitionOptions {
    // The name under which Sonar lists the instrument, written as typed.
    std::string deviceName;
    // User presets named exactly like a ROM preset are left out.
    bool onlyUniqueUserPresets = true;
    // Presets whose name starts with ":" (no category) are kept.
    bool includeNoCategory = false;
    // The note names of every preset with a keymap, and the key assignments.
    bool includeKeymaps = false;
    // The keymaps name the beat parts a beat riff's keys trigger.
    bool includeBeats = false;
};

// The text of one instrument definition file for the module object's module: the patch names
// bank by bank, the controller names, the note names and the instrument definition that ties
// them together. Lives for one export; reads names and values the module's records hold, and asks
// the module only for the beat trigger keys of the note names.
class InstrumentDefinitionExport {
public:
    InstrumentDefinitionExport(ModuleLink& link, ProteusData& data, Keymaps& keymaps,
                               InstrumentDefinitionOptions options,
                               std::set<std::string> namesToSkip);

    // keymaps: the collected keymaps, with includeKeymaps.
    const InstrumentDefinitionText& Build(const PresetKeymaps& keymaps);

private:
    void WritePatchNames(const SequencerNameModel& model);
    void WriteControllerNames(const SequencerNameModel& model);
    void WriteNoteNames(const SequencerNameModel& model);
    void WriteInstrumentDefinition(const SequencerNameModel& model);
    void WriteKeyLines(const KeyMapData& map);
    // The section of a preset's note names: the device name, the ROM's name and the preset's.
    std::string PresetSectionName(const SequencerNoteNames& notes) const;

    ModuleLink& link_;
    ProteusData& data_;
    Keymaps& keymaps_;
    const InstrumentDefinitionOptions options_;
    const std::set<std::string> namesToSkip_;
    InstrumentDefinitionText text_;
    // "Patch[bank]=section" of every bank that wrote a program.
    std::vector<std::string> patchList_;
};

}  // namespace tonarch
