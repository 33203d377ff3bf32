// The module object's saving of the edit buffer and its preset documents: its parts
// PresetSaving and PresetDocuments do the work.
#include "module/Proteus.h"

namespace tonarch {

bool Proteus::DumpPreset(PresetDumpCounts& counts, std::vector<std::uint8_t>& data) {
    return presetSaving_.DumpPreset(counts, data);
}

bool Proteus::SaveEditBuffer(std::int32_t destination) {
    return presetSaving_.SaveEditBuffer(destination);
}

bool Proteus::AltSaveEditBuffer(std::int32_t destination) {
    return presetSaving_.AltSaveEditBuffer(destination);
}

bool Proteus::SavePresetDocument(const std::filesystem::path& path, const OleProps& properties) {
    return presetDocuments_.SavePresetDocument(path, properties);
}

bool Proteus::LoadPresetDocument(PresetLoadListener* listener, const std::filesystem::path& path,
                                 OleProps& properties) {
    return presetDocuments_.LoadPresetDocument(listener, path, properties);
}

}  // namespace tonarch
