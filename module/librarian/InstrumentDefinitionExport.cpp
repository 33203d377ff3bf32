/*
 * Writes an instrument definition text for the connected module: its preset names per ROM bank,
 * its controller names, optionally the keymap note names of the given presets, and the instrument
 * section that ties them together. Build runs the sections into text_ in a fixed order.
 * WritePatchNames must run before WriteInstrumentDefinition, because it fills patchList_ with the
 * bank sections that the instrument section names. Preset names come from the ROM name sets in the
 * data and controller numbers from last-seen parameter values, and PresetSectionName gives the
 * keymap sections and their Key lines the same name.
 */
#include "module/librarian/InstrumentDefinitionExport.h"

#include <map>
#include <utility>

#include "catalogue/AssignableControllers.h"
#include "catalogue/ModuleCapabilities.h"
#include "catalogue/ProteusData.h"
#include "module/librarian/Keymaps.h"
#include "module/link/ModuleLink.h"
#include "module/link/ModuleTexts.h"
#include "resources/GlobalResources.h"
#include "services/GlobalConfigurations.h"
#include "services/StringTable.h"

namespace tonarch {

namespace {

// Also the factor in the bank numbers of Patch and Key lines: romId 2 with bank 1 gives
// Patch[257].
constexpr std::int32_t kPresetsPerBank = 128;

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

}  // namespace

// namesToSkip_ holds the user-bank preset names left out when onlyUniqueUserPresets is set.
InstrumentDefinitionExport::InstrumentDefinitionExport(ModuleLink& link, ProteusData& data,
                                                       Keymaps& keymaps,
                                                       InstrumentDefinitionOptions options,
                                                       std::set<std::string> namesToSkip)
    : link_(link),
      data_(data),
      keymaps_(keymaps),
      options_(std::move(options)),
      namesToSkip_(std::move(namesToSkip)) {}

// The returned reference is to text_, so it lives only as long as this object.
const InstrumentDefinitionText& InstrumentDefinitionExport::Build(const PresetKeymaps& keymaps) {
    WritePatchNames();
    WriteControllerNames();
    if (options_.includeKeymaps) {
        WriteNoteNames(keymaps);
    }
    WriteInstrumentDefinition(keymaps);
    return text_;
}

void InstrumentDefinitionExport::WritePatchNames() {
    const std::string& device = options_.deviceName;
    text_.SeparatorLine();
    text_.EmptyLine();
    text_.Line(std::string_view(".Patch Names"));
    text_.EmptyLine();
    // Each ROM in the mapping gets one section per bank of 128; a ROM with no preset name set has
    // count 0 and gives no bank.
    for (const auto& [romId, data] : data_.SimmMapping()) {
        const _SimmData::SimmNameSet* presets = data->Names(kObjectPreset);
        const std::int32_t count = presets == nullptr ? 0 : presets->Count();
        std::string label = data_.RomName(romId);
        if (label.empty()) {
            label = StringText(kTextUnknownRom);
        }
        // A count of 300 gives banks 0, 1 and 2 (0, 128 and 256 are below 300), and bank 2 lists
        // programs 44 to 127 with empty names.
        for (std::int32_t bank = 0; bank * kPresetsPerBank < count; ++bank) {
            const std::string bankName = Format("%s %d", label, bank);
            bool headed = false;
            // Every bank lists all its programs; those past the last preset have no name.
            for (std::int32_t program = 0; program < kPresetsPerBank; ++program) {
                const std::int32_t index = bank * kPresetsPerBank + program;
                const std::string name =
                    WithoutOuterBlanks(index < count ? presets->Name(index) : std::string());
                // An empty name never starts with ':', so unnamed slots stay listed.
                if (!options_.includeNoCategory && name.starts_with(':')) {
                    continue;
                }
                if (options_.onlyUniqueUserPresets && romId == kUserBank &&
                    namesToSkip_.contains(name)) {
                    continue;
                }
                // The heading and the Patch entry come with the first program kept. A bank whose
                // every name is skipped leaves only a blank line and no Patch entry, so the
                // instrument section does not name it.
                if (!headed) {
                    headed = true;
                    text_.Line("[%s %s]", device, bankName);
                    patchList_.push_back(Format("Patch[%d]=%s %s", romId * kPresetsPerBank + bank,
                                                device, bankName));
                }
                text_.Line("%d=%s", program, WithAmpersandsDoubled(name));
            }
            text_.EmptyLine();
        }
    }
}

void InstrumentDefinitionExport::WriteControllerNames() {
    text_.SeparatorLine();
    text_.EmptyLine();
    text_.Line(std::string_view(".Controller Names"));
    text_.Line("[%s]", options_.deviceName);
    // Keyed by controller number, so lines come out in ascending order. emplace keeps the first
    // name for a number, so a standard controller, or an earlier assignable one, wins over a later
    // controller on the same number.
    std::map<std::int32_t, std::string> lines;
    for (const StandardController& standard : kStandardControllers) {
        lines.emplace(standard.number, standard.name);
    }
    // The names this configuration gives the controllers, by their letters.
    std::map<std::string, std::string> mapped;
    if (GlobalResources* resources = data_.NamesDocument()) {
        resources->GetControllerNames(GetConfigurations().ConfigurationName(), mapped);
    }
    // Controllers marked needs16 are left out unless the module has the 16-controller capability.
    const bool sixteen = link_.HasCapability(kCapability16Controllers);
    for (const AssignableController& controller : AssignableControllerTable()) {
        if (controller.needs16 != 0 && !sixteen) {
            continue;
        }
        const auto found = mapped.find(std::string(controller.label));
        // A controller the configuration gives no name keeps the table's default name.
        const std::string name =
            found != mapped.end() ? found->second : std::string(controller.defaultName);
        // The number the module was last seen to use; the module is not asked.
        const std::int32_t number = data_.FindParameter(controller.parameter).value;
        lines.emplace(number, Format("%s: %s", controller.label, name));
    }
    for (const auto& [number, line] : lines) {
        text_.Line("%d=%s", number, line);
    }
    text_.EmptyLine();
}

// The preset part is the preset number when the ROM is not in the mapping, and empty when a mapped
// ROM has no preset name set.
std::string InstrumentDefinitionExport::PresetSectionName(std::int32_t romId,
                                                          std::int32_t preset) const {
    std::string presetText = std::to_string(preset);
    const auto& simms = data_.SimmMapping();
    if (const auto found = simms.find(romId); found != simms.end()) {
        const _SimmData::SimmNameSet* presets = found->second->Names(kObjectPreset);
        presetText = presets == nullptr ? std::string() : presets->Name(preset);
    }
    // The device name stays as typed, as in every other place of the file.
    return Format("%s %s", options_.deviceName,
                  WithoutSectionCharacters(Format("%s %s", data_.RomName(romId), presetText)));
}

void InstrumentDefinitionExport::WriteKeyLines(const KeyMapData& map) {
    for (const auto& [key, name] : KeyLines(map)) {
        text_.Line("%d=%s", key, name);
    }
}

void InstrumentDefinitionExport::WriteNoteNames(const PresetKeymaps& keymaps) {
    text_.SeparatorLine();
    text_.EmptyLine();
    text_.Line(std::string_view(".Note Names"));
    text_.EmptyLine();
    // One section per preset keymap given; the Key lines of the instrument section refer to each
    // one by the same PresetSectionName.
    for (const auto& [key, data] : keymaps) {
        text_.Line("[%s]", PresetSectionName(data->RomId(), data->Preset()));
        WriteKeyLines(data->Keymap());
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

void InstrumentDefinitionExport::WriteInstrumentDefinition(const PresetKeymaps& keymaps) {
    const std::string& device = options_.deviceName;
    text_.SeparatorLine();
    text_.EmptyLine();
    text_.Line(std::string_view(".Instrument Definitions"));
    text_.EmptyLine();
    text_.Line("[%s]", device);
    text_.Line("Control=%s", device);
    // Only the banks that got a heading in WritePatchNames are named here.
    for (const std::string& patch : patchList_) {
        text_.Line(std::string_view(patch));
    }
    if (options_.includeKeymaps) {
        for (const auto& [key, data] : keymaps) {
            // Key[bank,program] for romId 1 and preset 200 gives Key[129,72], that is 1*128 +
            // 200/128 and 200%128.
            text_.Line(
                "Key[%d,%d]=%s", data->RomId() * kPresetsPerBank + data->Preset() / kPresetsPerBank,
                data->Preset() % kPresetsPerBank, PresetSectionName(data->RomId(), data->Preset()));
        }
        // WriteNoteNames writes the beats section whatever the capabilities; it is referred to
        // here only when the module has arps.
        if (link_.HasCapability(kCapabilityArps)) {
            text_.Line("Key[1536,*]=%s Beats Triggers", device);
        }
    }
    text_.EmptyLine();
    text_.EmptyLine();
}

}  // namespace tonarch
