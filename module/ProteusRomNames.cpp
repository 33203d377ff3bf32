// The names of a ROM's (or the user bank's) objects from the module (RomNames), and the search
// of a preset by its name.
#include "module/Proteus.h"
#include "platform/Format.h"
#include "services/Logger.h"

namespace tonarch {

namespace {
constexpr const char* kUserScope = "User ";
}  // namespace

std::string Proteus::FormatObjectNumber(std::int32_t number) {
    return Format("%d:%03d", number / 128, number % 128);
}

bool Proteus::DownloadNames(StackedProgress& progress, _SimmData& data, int kind,
                            std::int32_t romId, std::int32_t count) {
    return romNames_.DownloadNames(progress, data, kind, romId, count);
}

bool Proteus::LoadRomNames(StackedProgress& progress, std::int32_t romId) {
    return romNames_.LoadRomNames(progress, romId);
}

bool Proteus::FindPreset(const std::string& name, std::int32_t& romId, std::int32_t& preset) {
    TONARCH_LOG(kLogCalls, "%s(%s)", "Proteus::FindPreset", name);
    romId = 0;
    preset = 0;
    std::string scope;
    if (HasCapability(kCapabilityLcd) && !skipScreenDump_) {
        ReadDisplayBankScope(scope);
    }
    for (std::size_t i = 0; i < Simms().count; ++i) {
        const SimmEntry& row = Simms().rows[i];
        if (!scope.empty() && (scope == kUserScope) != (row.id == 0)) {
            continue;
        }
        for (std::int32_t index = 0; index < row.presets; ++index) {
            if (LookupObjectName(kObjectPreset, row.id, index) == name) {
                romId = row.id;
                preset = index;
                return true;
            }
        }
    }
    return false;
}

}  // namespace tonarch
