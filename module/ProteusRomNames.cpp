// The names of a ROM's (or the user bank's) objects from the module (RomNames), the setup
// names and mappings they go through, and the search of a preset by its name.
#include <map>

#include "module/Proteus.h"
#include "module/link/ObjectNumbers.h"
#include "platform/text/Format.h"
#include "resources/GlobalResources.h"
#include "services/CallName.h"
#include "services/GlobalConfigurations.h"
#include "services/Logger.h"
#include "services/ObjectKindWord.h"

namespace tonarch {

namespace {
constexpr const char* kUserScope = "User ";
// Setup numbers kept in the settings above this are no setup of any module (a hand-edited file).
constexpr int kHighestSetupNumber = 1023;

// Every occurrence of each pair's find text becomes its replacement, pair after pair in the
// map's order; the text a replacement put in is not searched again. An empty find text is
// skipped.
void ReplacePairs(std::string& name, const std::map<std::string, std::string>& pairs) {
    for (const auto& [find, replacement] : pairs) {
        if (find.empty()) {
            continue;
        }
        for (std::size_t at = name.find(find); at != std::string::npos;
             at = name.find(find, at + replacement.size())) {
            name.replace(at, find.size(), replacement);
        }
    }
}
}  // namespace

std::vector<std::string> Proteus::StoredSetupNames() {
    std::vector<std::string> names;
    GlobalResources* resources = NamesDocument();
    if (resources == nullptr) {
        return names;
    }
    std::map<int, std::string> stored;
    resources->GetSetupNames(stored);
    for (const auto& [number, name] : stored) {
        if (number < 0 || number > kHighestSetupNumber) {
            continue;
        }
        const auto at = static_cast<std::size_t>(number);
        if (names.size() <= at) {
            names.resize(at + 1);
        }
        names[at] = name;
    }
    return names;
}

void Proteus::StoreSetupName(std::int32_t index, const std::string& name) {
    if (GlobalResources* resources = NamesDocument()) {
        resources->SetSetupName(index, name);
    }
    // The names shown and the user cache written at disconnection follow the settings: a name
    // kept only in the settings would reach the user cache only in the next session.
    SetUserObjectName(kObjectSetup, index, name);
}

std::string Proteus::MappedObjectName(int kind, std::int32_t romId, std::int32_t index,
                                      const std::string& name) {
    GlobalResources* resources = NamesDocument();
    if (resources == nullptr) {
        return name;
    }
    // The mappings are kept per configuration of the module, under its name.
    const std::string device = GetConfigurations().ModuleConfigurationName();
    const std::string object = ObjectKindWord(kind);
    std::string mapped = name;
    std::string fixed;
    if (resources->GetMappedName(device, object, romId, index, fixed)) {
        mapped = fixed;
    }
    std::map<std::string, std::string> romPairs;
    resources->GetSimmMappings(device, object, romId, romPairs);
    ReplacePairs(mapped, romPairs);
    std::map<std::string, std::string> kindPairs;
    resources->GetMappings(device, object, kindPairs);
    ReplacePairs(mapped, kindPairs);
    return mapped;
}

std::string Proteus::FormatObjectNumber(std::int32_t number) {
    return tonarch::FormatObjectNumber(number);
}

bool Proteus::FindPreset(const std::string& name, std::int32_t& romId, std::int32_t& preset) {
    TONARCH_LOG_CALL(kLogCalls, "(%s)", name);
    romId = 0;
    preset = 0;
    std::string scope;
    if (HasCapability(kCapabilityLcd) && !SkipsScreenDump()) {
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
