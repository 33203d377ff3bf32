/*
 * Holds the choices of the sequencer names export and builds the save dialog's request from the
 * chosen format and the module's name.
 */
#include "windows/sequencernames/SequencerNamesPresenter.h"

#include <utility>

#include "services/GlobalConfigurations.h"

namespace tonarch {

namespace {

struct FileType {
    const char* filter;
    const char* extension;
};

// Indexed by Format, so the rows follow kMidnam, kReabank and kInstrumentDefinition in that order.
constexpr std::array<FileType, 3> kFileTypes = {{
    {"MIDI Name Documents (*.midnam)", "midnam"},
    {"REAPER Bank Files (*.reabank)", "reabank"},
    {"Instrument Files (*.ins)", "ins"},
}};

}  // namespace

SequencerNamesPresenter::SequencerNamesPresenter(std::string moduleName, bool keymapsPossible)
    : moduleName_(std::move(moduleName)),
      keymapsPossible_(keymapsPossible),
      keepCurrent_(GetConfigurations().GetBool(ConfigOption::KeepSequencerNames)) {}

// An index outside kMidnam..kInstrumentDefinition is ignored and the format stays as it was.
void SequencerNamesPresenter::SetFormat(int index) {
    if (index >= kMidnam && index <= kInstrumentDefinition) {
        format_ = static_cast<Format>(index);
    }
}

FileRequest SequencerNamesPresenter::SaveRequest(const std::string& folder) const {
    const FileType& type = kFileTypes[static_cast<std::size_t>(format_)];
    FileRequest request;
    request.save = true;
    request.title = kTitle;
    request.filters = {type.filter, "All Files (*)"};
    request.defaultExtension = type.extension;
    // Each '/' or control character becomes '_'. For example, a module named "A/B" saved in folder
    // "/x" in REAPER format starts at "/x/A_B.reabank".
    std::string name = moduleName_.empty() ? std::string("Module") : moduleName_;
    for (char& c : name) {
        if (c == '/' || static_cast<unsigned char>(c) < 0x20) {
            c = '_';
        }
    }
    request.initialPath =
        folder.empty() ? name + "." + type.extension : folder + "/" + name + "." + type.extension;
    return request;
}

}  // namespace tonarch
