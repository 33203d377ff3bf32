#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "module/librarian/keymaps/KeyMapData.h"

namespace tonarch {

class ModuleLink;
class ProteusData;

// One bank of 128 programs as the module answers to it: bank select MSB the ROM id, LSB the bank
// within the ROM (the user bank is ROM id 0).
struct SequencerBank {
    std::int32_t romId = 0;
    std::int32_t bank = 0;
    // "ROM name bank", as the module's display and the instrument definition name it.
    std::string name;
    // All 128 programs; those past the ROM's last preset have an empty name.
    std::vector<std::string> programs;

    std::int32_t BankSelectMsb() const { return romId; }
    std::int32_t BankSelectLsb() const { return bank; }
};

struct SequencerController {
    std::int32_t number = 0;
    std::string name;
};

// The note names of one preset whose keymap was collected.
struct SequencerNoteNames {
    std::int32_t romId = 0;
    std::int32_t preset = 0;
    // The ROM's name and the preset's ("Audity Kit: Dry").
    std::string name;
    // (key, name) as the instrument definition lists them.
    std::vector<std::pair<std::int32_t, std::string>> keys;
};

// What the module answers to, for a sequencer's name file: the banks of every ROM installed and
// of the user bank with each preset's current name, the controllers at the numbers they are set
// to with the names the configuration's mappings give them, and the collected keymaps.
struct SequencerNameModel {
    std::vector<SequencerBank> banks;
    // By controller number; one name a number.
    std::vector<SequencerController> controllers;
    std::vector<SequencerNoteNames> noteNames;
};

// Builds the model from the names and values the module object holds (the caches and the
// controller numbers last seen); it asks the module nothing.
SequencerNameModel MakeSequencerNameModel(const ModuleLink& link, ProteusData& data,
                                          const PresetKeymaps& keymaps);

}  // namespace tonarch
