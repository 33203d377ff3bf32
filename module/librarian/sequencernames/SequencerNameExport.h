#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tonarch {

class Keymaps;
class ModuleLink;
class ProteusData;

enum class SequencerNameFormat { kMidnam, kReabank };

struct SequencerNameRequest {
    SequencerNameFormat format = SequencerNameFormat::kMidnam;
    // The module's name, for the model the sequencer lists ("Audity 2000").
    std::string moduleName;
    // The note names of every preset with a keymap (collected from the module, or its cache).
    bool includeKeymaps = false;
    // The controller numbers are read from the module first; without, those last seen are
    // written (the module is asked nothing).
    bool readControllers = true;
};

// Writes the names of the module as it is for a sequencer: to a file the user names, or
// installed where Ardour finds name documents. Every file is written whole or not at all.
class SequencerNameExport {
public:
    SequencerNameExport(ModuleLink& link, ProteusData& data, Keymaps& keymaps)
        : link_(link), data_(data), keymaps_(keymaps) {}

    // The file's text; false, with error set, when the keymaps cannot be collected.
    bool Text(const SequencerNameRequest& request, std::string& text, std::string& error);
    bool Write(const SequencerNameRequest& request, const std::filesystem::path& path,
               std::string& error);
    // A name document into every Ardour configuration folder under configHome; written names
    // the files.
    bool Install(const SequencerNameRequest& request, const std::filesystem::path& configHome,
                 std::vector<std::filesystem::path>& written, std::string& error);

private:
    ModuleLink& link_;
    ProteusData& data_;
    Keymaps& keymaps_;
};

}  // namespace tonarch
