/*
 * Builds the text of one instrument definition file from a sequencer name model. Build makes the
 * model once and then writes four parts into text_ in a fixed order: patch names, controller
 * names, note names (only with includeKeymaps) and the instrument definitions. The order matters
 * because WritePatchNames fills patchList_, and the last part copies that list. PresetSectionName
 * names each preset's note-name section, both at the section's head and in its Key[...] line, so
 * the two always match. The options and namesToSkip_ decide which programs are written.
 */
#include "module/librarian/sequencernames/InstrumentDefinitionExport.h"

#include <utility>

#include "catalogue/ProteusData.h"
#include "catalogue/parameters/ModuleCapabilities.h"
#include "module/librarian/keymaps/Keymaps.h"
#include "module/link/ModuleLink.h"
#include "module/link/ModuleTexts.h"
#include "services/StringTable.h"

namespace tonarch {

namespace {

// Used to combine bank select values into one bank number, and to split a preset number into bank
// and program. For example, MSB 1 and LSB 3 give Patch[131].
constexpr std::int32_t kPresetsPerBank = 128;

}  // namespace

InstrumentDefinitionExport::InstrumentDefinitionExport(ModuleLink& link, ProteusData& data,
                                                       Keymaps& keymaps,
                                                       InstrumentDefinitionOptions options,
                                                       std::set<std::string> namesToSkip)
    : link_(link),
      data_(data),
      keymaps_(keymaps),
      options_(std::move(options)),
      namesToSkip_(std::move(namesToSkip)) {}

// Call this once per object: text_ and patchList_ only grow, so a second call would append a
// second copy of every part.
const InstrumentDefinitionText& InstrumentDefinitionExport::Build(const PresetKeymaps& keymaps) {
    const SequencerNameModel model = MakeSequencerNameModel(link_, data_, keymaps);
    WritePatchNames(model);
    WriteControllerNames(model);
    if (options_.includeKeymaps) {
        WriteNoteNames(model);
    }
    WriteInstrumentDefinition(model);
    return text_;
}

void InstrumentDefinitionExport::WritePatchNames(const SequencerNameModel& model) {
    const std::string& device = options_.deviceName;
    text_.SeparatorLine();
    text_.EmptyLine();
    text_.Line(std::string_view(".Patch Names"));
    text_.EmptyLine();
    for (const SequencerBank& bank : model.banks) {
        bool headed = false;
        // Every bank lists all its programs; those past the last preset have no name.
        for (std::size_t program = 0; program < bank.programs.size(); ++program) {
            const std::string& name = bank.programs[program];
            // A name that starts with ":" has no category and is left out unless includeNoCategory
            // is set. An empty name does not start with ":", so empty programs are still written
            // as "n=".
            if (!options_.includeNoCategory && name.starts_with(':')) {
                continue;
            }
            // In the user bank, a name found in namesToSkip_ (a ROM preset's name) is dropped when
            // onlyUniqueUserPresets is set. Other banks are never filtered this way.
            if (options_.onlyUniqueUserPresets && bank.romId == kUserBank &&
                namesToSkip_.contains(name)) {
                continue;
            }
            // The bank's header and its Patch[] entry are written only before the first program
            // that is kept. A bank whose programs are all skipped gets no section and no
            // definition line, but it still ends with one empty line.
            if (!headed) {
                headed = true;
                text_.Line("[%s %s]", device, bank.name);
                // The bank number is MSB * 128 + LSB. For example, MSB 0 and LSB 2 give
                // "Patch[2]=Device Bankname", which WriteInstrumentDefinition later copies.
                patchList_.push_back(
                    Format("Patch[%d]=%s %s",
                           bank.BankSelectMsb() * kPresetsPerBank + bank.BankSelectLsb(), device,
                           bank.name));
            }
            // The number is the 0-based index in the bank, not the preset number, and "&" in the
            // name is written as "&&".
            text_.Line("%d=%s", static_cast<int>(program), WithAmpersandsDoubled(name));
        }
        text_.EmptyLine();
    }
}

// Lists every controller in model order under a single section named after the device, with no
// filtering.
void InstrumentDefinitionExport::WriteControllerNames(const SequencerNameModel& model) {
    text_.SeparatorLine();
    text_.EmptyLine();
    text_.Line(std::string_view(".Controller Names"));
    text_.Line("[%s]", options_.deviceName);
    for (const SequencerController& controller : model.controllers) {
        text_.Line("%d=%s", controller.number, controller.name);
    }
    text_.EmptyLine();
}

// Characters that would break a section name become blanks in the preset's name. For example,
// "Kit: A&B" becomes "Kit  A B". The Key[...] lines use the same result.
std::string InstrumentDefinitionExport::PresetSectionName(const SequencerNoteNames& notes) const {
    // The device name stays as typed, as in every other place of the file.
    return Format("%s %s", options_.deviceName, WithoutSectionCharacters(notes.name));
}

void InstrumentDefinitionExport::WriteKeyLines(const KeyMapData& map) {
    for (const auto& [key, name] : KeyLines(map)) {
        text_.Line("%d=%s", key, name);
    }
}

void InstrumentDefinitionExport::WriteNoteNames(const SequencerNameModel& model) {
    text_.SeparatorLine();
    text_.EmptyLine();
    text_.Line(std::string_view(".Note Names"));
    text_.EmptyLine();
    // One section for each preset that has note names, with its keys in the order the model holds
    // them.
    for (const SequencerNoteNames& notes : model.noteNames) {
        text_.Line("[%s]", PresetSectionName(notes));
        for (const auto& [key, name] : notes.keys) {
            text_.Line("%d=%s", key, name);
        }
        text_.EmptyLine();
    }
    // Written whatever the module answers: the keys read before a failure are listed.
    KeyMapData beats;
    keymaps_.CreateBeatKeymap(beats);
    text_.Line("[%s Beats Triggers]", options_.deviceName);
    WriteKeyLines(beats);
    text_.EmptyLine();
    text_.EmptyLine();
}

void InstrumentDefinitionExport::WriteInstrumentDefinition(const SequencerNameModel& model) {
    const std::string& device = options_.deviceName;
    text_.SeparatorLine();
    text_.EmptyLine();
    text_.Line(std::string_view(".Instrument Definitions"));
    text_.EmptyLine();
    text_.Line("[%s]", device);
    text_.Line("Control=%s", device);
    for (const std::string& patch : patchList_) {
        text_.Line(std::string_view(patch));
    }
    if (options_.includeKeymaps) {
        for (const SequencerNoteNames& notes : model.noteNames) {
            // The bank is romId * 128 + preset / 128 and the program is preset % 128. For example,
            // romId 2 and preset 300 give Key[258,44].
            text_.Line("Key[%d,%d]=%s",
                       notes.romId * kPresetsPerBank + notes.preset / kPresetsPerBank,
                       notes.preset % kPresetsPerBank, PresetSectionName(notes));
        }
        // The Beats Triggers section is written in the note names whatever the module reports, but
        // it is tied to the instrument by this wildcard line only when the module has the
        // arpeggiator capability.
        if (link_.HasCapability(kCapabilityArps)) {
            text_.Line("Key[1536,*]=%s Beats Triggers", device);
        }
    }
    text_.EmptyLine();
    text_.EmptyLine();
}

}  // namespace tonarch
