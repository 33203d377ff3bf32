// Saving the edit buffer into a user preset: as the module's own dump sent back, or as a dump
// built from the parameter values.
#include "module/transfers/PresetSaving.h"

#include <array>
#include <optional>
#include <string>

#include "catalogue/ProteusData.h"
#include "catalogue/SimmData.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "module/link/ModuleLink.h"
#include "module/link/ModuleTexts.h"
#include "module/link/ObjectNumbers.h"
#include "module/link/StackedProgress.h"
#include "module/transfers/DumpTransfers.h"
#include "module/transfers/PresetDumpLayout.h"
#include "protocol/ProteusReplies.h"
#include "protocol/SysExFields.h"
#include "protocol/SysExValue.h"
#include "services/CallName.h"
#include "services/Logger.h"
#include "services/StringTable.h"

namespace tonarch {
namespace {

// Log level of the steps of a save, as the module's own tools trace them.
constexpr int kLogSaveSteps = 1;
constexpr int kSaveProgressSteps = 20;

// The main parameter whose ROM id a companion number carries; 0 for any other number.
std::int32_t MainOfCompanion(std::int32_t number) {
    switch (number) {
        case PRESET_RIFF_ROM_ID:
            return PRESET_RIFF;
        case PRESET_ARP_PATTERN_ROM_ID:
            return PRESET_ARP_PATTERN;
        case LINK_1_PRESET_ROM_ID:
            return LINK_1_PRESET;
        case LINK_2_PRESET_ROM_ID:
            return LINK_2_PRESET;
        case LAYER_INST_ROM_ID:
            return LAYER_INSTRUMENT;
        default:
            return 0;
    }
}

void AppendValue(std::vector<std::uint8_t>& data, std::int32_t value) {
    const auto bytes = EncodeValue14(value);
    data.insert(data.end(), bytes.begin(), bytes.end());
}

}  // namespace

PresetSaving::PresetSaving(ModuleLink& link, ProteusData& data, DumpTransfers& dumps)
    : link_(link), data_(data), dumps_(dumps) {}

PresetDumpCounts PresetSaving::ValueDumpCounts(std::uint32_t capabilities) {
    const bool sixteenControllers = (capabilities & kCapability16Controllers) != 0;
    const bool arps = (capabilities & kCapabilityArps) != 0;
    return {
        sixteenControllers ? 56 : 52, arps ? 19 : 0, 16, 20, kLayersPerPreset, 31, 3, 10, 42, 72};
}

bool PresetSaving::IsUserPreset(std::int32_t destination) const {
    const SimmTable& simms = data_.Simms();
    std::int32_t userPresets = 0;
    for (std::size_t i = 0; i < simms.count && i < simms.rows.size(); ++i) {
        if (simms.rows[i].id == 0) {
            userPresets = simms.rows[i].presets;
        }
    }
    if (destination < 0 || destination >= userPresets) {
        TONARCH_LOG(kLogWarning, "Preset %d is not a user preset (0 to %d): nothing saved",
                    destination, userPresets - 1);
        return false;
    }
    return true;
}

bool PresetSaving::DumpPreset(PresetDumpCounts& counts, std::vector<std::uint8_t>& data) {
    TONARCH_LOG_CALL(kLogCalls, "()");
    DumpList dump;
    if (!dumps_.DownloadPreset(PresetDumpSubCode::kHandshakenData, 0, kEditBuffer, -1, true,
                               dump)) {
        return false;
    }
    const auto header = dump.empty() ? std::nullopt : ParsePresetDumpHeader(dump.front()->Bytes());
    if (!header) {
        TONARCH_LOG(kLogWarning, "The edit buffer's dump does not start with its header");
        return false;
    }
    counts = header->counts;
    data.clear();
    for (std::size_t i = 1; i < dump.size(); ++i) {
        const auto block = ParsePresetDataBlock(dump[i]->Bytes());
        if (!block) {
            TONARCH_LOG(kLogWarning, "Message %u of the edit buffer's dump is no data block",
                        static_cast<unsigned>(i));
            return false;
        }
        data.insert(data.end(), block->data.begin(), block->data.end());
    }
    if (data.size() < header->dataLength) {
        TONARCH_LOG(kLogWarning, "The edit buffer's dump holds %u of the %u bytes it announces",
                    static_cast<unsigned>(data.size()), static_cast<unsigned>(header->dataLength));
        return false;
    }
    return true;
}

bool PresetSaving::SaveEditBuffer(std::int32_t destination) {
    TONARCH_LOG_CALL(kLogCalls, "(%d)", destination);
    if (!link_.HasCapability(kCapabilityPresetDumps)) {
        return AltSaveEditBuffer(destination);
    }
    StackedProgress progress(link_, true, 0, kSaveProgressSteps, "%s",
                             StringText(kTextSavingEditBuffer));
    if (!link_.IsUsable() || !IsUserPreset(destination)) {
        return false;
    }
    // Nothing goes to the user preset unless the whole edit buffer came: a header with part of
    // the data would overwrite the preset with a damaged one.
    PresetDumpCounts counts{};
    std::vector<std::uint8_t> data;
    if (!DumpPreset(counts, data)) {
        return false;
    }
    TONARCH_LOG_CALL(kLogCalls, " - setup main dump sysex");
    if (!StoreUserPreset(destination, counts, data)) {
        TONARCH_LOG(kLogWarning, "%s", "Failed to save data to module");
        return false;
    }
    return true;
}

bool PresetSaving::AltSaveEditBuffer(std::int32_t destination) {
    TONARCH_LOG_CALL(kLogCalls, "(%d)", destination);
    if (!link_.IsUsable() || !IsUserPreset(destination)) {
        return false;
    }
    const PresetDumpCounts counts = ValueDumpCounts(link_.Capabilities());
    const std::optional<std::vector<std::uint8_t>> read = ReadValueData(counts);
    if (!read) {
        return false;
    }
    return StoreUserPreset(destination, counts, *read);
}

bool PresetSaving::StoreUserPreset(std::int32_t destination, const PresetDumpCounts& counts,
                                   const std::vector<std::uint8_t>& data) {
    const PresetDumpHeader header{PresetDumpSubCode::kHandshakenHeader, destination,
                                  static_cast<std::uint32_t>(data.size()), counts, 0};
    DumpList dump;
    for (const SysExBytes& message : BuildWholePresetDump(link_.DeviceId(), true, header, data)) {
        dump.push_back(MakeByteBlock(message));
    }
    if (!dumps_.UploadPreset(true, destination, 0, dump, false)) {
        return false;
    }
    RememberName(destination, data);
    return true;
}

std::optional<std::int32_t> PresetSaving::CurrentValue(std::int32_t number) {
    if (number == kPresetDumpPlaceHolder) {
        return 0;
    }
    if (const std::int32_t main = MainOfCompanion(number); main != 0) {
        // Read with its main parameter, which comes first in every section.
        return data_.FindParameter(main).romId;
    }
    Parameter& record = data_.FindParameter(number);
    if (record.number != number) {
        return 0;
    }
    // The records hold one layer at a time: a value not read is still the previous layer's (or
    // an older read's), and a preset stored with it would not be the edit buffer.
    if (!link_.ParameterRequest(record)) {
        TONARCH_LOG(kLogWarning, "Could not read %s from the module: the edit buffer is not saved",
                    record.name);
        return std::nullopt;
    }
    return record.value;
}

std::optional<std::vector<std::uint8_t>> PresetSaving::ReadValueData(
    const PresetDumpCounts& counts) {
    const std::vector<std::vector<std::int32_t>> presetSections = PresetWideDumpSections(counts);
    const std::vector<std::vector<std::int32_t>> layerSections = LayerDumpSections(counts);
    int reads = static_cast<int>(kPresetDumpNameLength);
    for (const auto& section : presetSections) {
        reads += static_cast<int>(section.size());
    }
    for (const auto& section : layerSections) {
        reads += kLayersPerPreset * static_cast<int>(section.size());
    }
    StackedProgress progress(link_, true, 0, reads, "%s", StringText(kTextSavingEditBuffer));

    std::vector<std::uint8_t> data;
    for (std::int32_t number = PRESET_NAME_CHAR_0;
         number < PRESET_NAME_CHAR_0 + static_cast<std::int32_t>(kPresetDumpNameLength); ++number) {
        const std::optional<std::int32_t> value = CurrentValue(number);
        if (!value) {
            return std::nullopt;
        }
        // One byte each, kept to seven bits so that no name byte can end the message.
        data.push_back(DataByte(*value));
        progress.Step();
    }
    for (const auto& section : presetSections) {
        for (const std::int32_t number : section) {
            const std::optional<std::int32_t> value = CurrentValue(number);
            if (!value) {
                return std::nullopt;
            }
            AppendValue(data, *value);
            progress.Step();
        }
    }
    // The records hold one layer's values at a time: each layer is selected on the module, the
    // selection confirmed (a lost one would save the layer before's values as this one's), and
    // read before it is written; the user's layer is selected again afterwards.
    Parameter& select = data_.FindParameter(LAYER_SELECT);
    struct RestoreLayer {
        ModuleLink& link;
        Parameter& select;
        std::int32_t remembered;
        ~RestoreLayer() {
            select.ChangeValue(remembered);
            (void)link.SelectConfirmed(select);
        }
    } restore{link_, select, select.value};
    for (int layer = 0; layer < kLayersPerPreset; ++layer) {
        select.ChangeValue(layer);
        if (!link_.SelectConfirmed(select)) {
            TONARCH_LOG(kLogWarning,
                        "Could not select layer %d on the module: the edit buffer is not saved",
                        layer + 1);
            return std::nullopt;
        }
        for (const auto& section : layerSections) {
            for (const std::int32_t number : section) {
                const std::optional<std::int32_t> value = CurrentValue(number);
                if (!value) {
                    return std::nullopt;
                }
                AppendValue(data, *value);
                progress.Step();
            }
        }
    }
    return data;
}

void PresetSaving::RememberName(std::int32_t destination, const std::vector<std::uint8_t>& data) {
    if (data.size() < kPresetDumpNameLength) {
        return;
    }
    std::string name;
    for (std::size_t i = 0; i < kPresetDumpNameLength; ++i) {
        name += static_cast<char>(data[i] & 0x7F);
    }
    // Kept as the names read from the module are, without the blanks that pad them.
    data_.SetUserObjectName(kObjectPreset, destination, WithoutTrailingSpaces(name));
}

}  // namespace tonarch
