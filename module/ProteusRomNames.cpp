// The names of a ROM's (or the user bank's) objects from the module, and the search of a
// preset by its name.
#include "module/Proteus.h"
#include "platform/Format.h"
#include "services/Logger.h"

namespace tonarch {

namespace {
constexpr const char* kDefaultSetupName = "User Setup";
constexpr const char* kUserScope = "User ";
}  // namespace

std::string Proteus::FormatObjectNumber(std::int32_t number) {
    return Format("%d:%03d", number / 128, number % 128);
}

bool Proteus::DownloadNames(StackedProgress& progress, _SimmData& data, int kind,
                            std::int32_t romId, std::int32_t count) {
    auto* names = data.Names(kind);
    if (names == nullptr) {
        return false;
    }
    for (std::int32_t index = 0; index < count; ++index) {
        std::string name;
        if (!GetObjectName(kind, romId, index, name)) {
            return false;
        }
        names->SetName(index, MappedObjectName(kind, romId, index, name));
        progress.Step();
    }
    return true;
}

bool Proteus::LoadRomNames(StackedProgress& progress, std::int32_t romId) {
    const auto found = SimmMapping().find(romId);
    if (found == SimmMapping().end()) {
        return false;
    }
    _SimmData& data = *found->second;
    for (const int kind :
         {kObjectPreset, kObjectInstrument, kObjectArp, kObjectSetup, kObjectDemo, kObjectRiff}) {
        const std::int32_t count = data.Names(kind)->Count();
        if (count <= 0) {
            continue;
        }
        progress.SetText("%s %s", RomName(romId), ObjectKindPlural(kind));
        if (kind == kObjectSetup) {
            // Setup names are the user's own, kept on this computer; the module is not asked.
            const std::vector<std::string> stored = StoredSetupNames();
            for (std::int32_t index = 0; index < count; ++index) {
                const auto at = static_cast<std::size_t>(index);
                std::string name = at < stored.size() ? stored[at] : std::string();
                if (name.empty()) {
                    name = kDefaultSetupName;
                    StoreSetupName(index, name);
                }
                data.Names(kind)->SetName(index, name);
            }
            continue;
        }
        if (!DownloadNames(progress, data, kind, romId, count)) {
            return false;
        }
    }
    return true;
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
