/*
 * Builds a SequencerNameModel only from what ProteusData already holds, and asks the module
 * nothing. Banks cuts each ROM's cached preset names into banks of 128. Controllers merges a fixed
 * list of standard controllers with the assignable ones, named through the configuration's
 * mappings. MakeSequencerNameModel calls both, then adds one note-name entry per collected keymap,
 * naming each preset through PresetName. Controllers gathers into a std::map keyed by number, so
 * its list comes out sorted with one name per number.
 */
#include "module/librarian/sequencernames/SequencerNames.h"

#include <map>

#include "catalogue/ProteusData.h"
#include "catalogue/parameters/AssignableControllers.h"
#include "catalogue/parameters/ModuleCapabilities.h"
#include "module/librarian/sequencernames/InstrumentDefinitionText.h"
#include "module/link/ModuleLink.h"
#include "module/link/ModuleTexts.h"
#include "platform/text/Format.h"
#include "resources/GlobalResources.h"
#include "services/GlobalConfigurations.h"
#include "services/StringTable.h"

namespace tonarch {

namespace {

constexpr std::int32_t kProgramsPerBank = 128;

struct StandardController {
    std::int32_t number;
    const char* name;
};

// The controllers every module answers to, listed before the assignable ones: an assignable
// controller on one of these numbers is not listed.
constexpr StandardController kStandardControllers[] = {
    {1, "Modulation"},
    {5, "Portamento Time"},
    {7, "Volume"},
    {10, "Pan"},
    {11, "Expression"},
    {120, "All Sounds Off"},
    {121, "Reset All Controllers"},
    {123, "All Notes Off"},
    {124, "Omni Mode Off"},
    {125, "Omni Mode On"},
    {126, "Poly Mode Off"},
    {127, "Poly Mode On"},
};

// ROMs are taken in SimmMapping's order, and each ROM gets as many banks as it takes to hold its
// presets. A ROM without a preset name set counts zero presets and gets no bank. Example: 300
// presets give banks 0, 1 and 2, since 0, 128 and 256 are all below 300.
std::vector<SequencerBank> Banks(ProteusData& data) {
    std::vector<SequencerBank> banks;
    for (const auto& [romId, simm] : data.SimmMapping()) {
        const _SimmData::SimmNameSet* presets = simm->Names(kObjectPreset);
        const std::int32_t count = presets == nullptr ? 0 : presets->Count();
        std::string label = data.RomName(romId);
        if (label.empty()) {
            label = StringText(kTextUnknownRom);
        }
        for (std::int32_t bank = 0; bank * kProgramsPerBank < count; ++bank) {
            SequencerBank named{romId, bank, Format("%s %d", label, bank), {}};
            named.programs.reserve(kProgramsPerBank);
            for (std::int32_t program = 0; program < kProgramsPerBank; ++program) {
                const std::int32_t index = bank * kProgramsPerBank + program;
                // Slots past the last preset get empty names, so the last bank still lists 128
                // programs. With 300 presets, bank 2 names indexes 256 to 299 and leaves 84 slots
                // empty.
                named.programs.push_back(
                    WithoutOuterBlanks(index < count ? presets->Name(index) : std::string()));
            }
            banks.push_back(std::move(named));
        }
    }
    return banks;
}

std::vector<SequencerController> Controllers(const ModuleLink& link, ProteusData& data) {
    std::map<std::int32_t, std::string> names;
    // The standard entries go in first, and emplace never replaces a key. So an assignable
    // controller set to a standard number, or to a number an earlier assignable one took, is left
    // out.
    for (const StandardController& standard : kStandardControllers) {
        names.emplace(standard.number, standard.name);
    }
    // The names this configuration gives the controllers, by their letters.
    std::map<std::string, std::string> mapped;
    // Without a names document nothing is mapped, and every assignable controller keeps its
    // default name.
    if (GlobalResources* resources = data.NamesDocument()) {
        resources->GetControllerNames(GetConfigurations().ModuleConfigurationName(), mapped);
    }
    const bool sixteen = link.HasCapability(kCapability16Controllers);
    for (const AssignableController& controller : AssignableControllerTable()) {
        // Entries that need the 16-controller capability are skipped on a module without it.
        if (controller.needs16 != 0 && !sixteen) {
            continue;
        }
        const auto found = mapped.find(std::string(controller.label));
        const std::string name =
            found != mapped.end() ? found->second : std::string(controller.defaultName);
        // The number the module was last seen to use; the module is not asked.
        const std::int32_t number = data.FindParameter(controller.parameter).value;
        names.emplace(number, Format("%s: %s", controller.label, name));
    }
    std::vector<SequencerController> controllers;
    for (auto& [number, name] : names) {
        controllers.push_back({number, std::move(name)});
    }
    return controllers;
}

std::string PresetName(ProteusData& data, std::int32_t romId, std::int32_t preset) {
    std::string presetText = std::to_string(preset);
    const auto& simms = data.SimmMapping();
    // A ROM missing from SimmMapping keeps the preset number as its text. A ROM that is found but
    // has no preset names gets an empty preset text.
    if (const auto found = simms.find(romId); found != simms.end()) {
        const _SimmData::SimmNameSet* presets = found->second->Names(kObjectPreset);
        presetText = presets == nullptr ? std::string() : presets->Name(preset);
    }
    return Format("%s %s", data.RomName(romId), presetText);
}

}  // namespace

SequencerNameModel MakeSequencerNameModel(const ModuleLink& link, ProteusData& data,
                                          const PresetKeymaps& keymaps) {
    SequencerNameModel model;
    model.banks = Banks(data);
    model.controllers = Controllers(link, data);
    // One entry per keymap, in the order the keymaps container iterates; the key is not used.
    for (const auto& [key, preset] : keymaps) {
        model.noteNames.push_back({preset->RomId(), preset->Preset(),
                                   PresetName(data, preset->RomId(), preset->Preset()),
                                   KeyLines(preset->Keymap())});
    }
    return model;
}

}  // namespace tonarch
