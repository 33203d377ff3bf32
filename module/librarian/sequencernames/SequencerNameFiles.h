#pragma once

#include <string>
#include <string_view>

#include "module/librarian/sequencernames/SequencerNames.h"

namespace tonarch {

// The maker's name under which sequencers list the module family's name files.
inline constexpr std::string_view kSequencerManufacturer = "E-mu Systems";

// The model as named files show it: the module's name and the configuration's, so that two
// modules or configurations never share one (a sequencer loads each model once and passes over
// a second file with the same model).
std::string SequencerModelName(std::string_view moduleName, std::string_view configurationName);

// A MIDI Name Document (MIDNAM 1.0) for model, in UTF-8: one device mode with one channel name
// set for all sixteen channels, a bank per bank of the model with its bank selects, the
// controllers, and the note names of the presets whose keymaps were collected.
std::string MidnamText(const SequencerNameModel& model, std::string_view modelName);

// A REAPER bank file: "Bank MSB LSB name" lines, each followed by "program name" lines.
std::string ReabankText(const SequencerNameModel& model, std::string_view modelName);

}  // namespace tonarch
