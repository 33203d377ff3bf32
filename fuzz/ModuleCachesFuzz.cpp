// Fuzz driver for the module object's caches as a connection reads them, on the virtual module
// (the small profile, on a manual clock): the input is written as the configuration cache, the
// user cache and the keymap cache, and each is read by its reader on the connected module
// object. Whatever the files hold, nothing crashes or hangs, and:
// - every installed ROM keeps the module's object counts, whatever counts the file claims, and
//   every name read is at most 16 characters;
// - every parameter's range and default are 16-bit numbers;
// - a user cache that is taken holds this user bank's counts, with names of at most 16
//   characters;
// - a preset's keymap merged from the keymap cache names only keys 0 to 127, each range in order,
//   and the module answers the next request.
// Only a document that is a configuration cache is read as one, and only a document with a cache's
// root as the user or keymap cache: any other makes the reader build the cache from the module
// again (or read the names and layers from it), which the fault table runs.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string_view>

#include "catalogue/SimmData.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "fuzz/FuzzChecks.h"
#include "fuzz/VirtualModuleRig.h"
#include "module/librarian/keymaps/Keymaps.h"
#include "module/names/CacheDocument.h"
#include "module/names/CacheFiles.h"
#include "platform/settings/SettingsStore.h"
#include "platform/text/TextCodec.h"
#include "resources/GlobalResources.h"
#include "services/GlobalConfigurations.h"
#include "xml/XMLChildElements.h"
#include "xml/XMLDocument.h"
#include "xml/XMLEncoding.h"

namespace {

using tonarch::fuzz::VirtualModuleRig;

using tonarch::fuzz::Check;

using tonarch::fuzz::Fits16;

using tonarch::fuzz::CountChars;

using Counts = std::map<std::int32_t, std::array<std::int32_t, 7>>;

Counts CountsOf(tonarch::Proteus& proteus) {
    Counts counts;
    for (const auto& [id, data] : proteus.SimmMapping()) {
        auto& row = counts[id];
        for (int kind = tonarch::kFirstObjectKind; kind <= tonarch::kLastObjectKind; ++kind) {
            row[static_cast<std::size_t>(kind)] = data->Names(kind)->Count();
        }
    }
    return counts;
}

void CheckNames(tonarch::Proteus& proteus) {
    for (const auto& [id, data] : proteus.SimmMapping()) {
        for (int kind = tonarch::kFirstObjectKind; kind <= tonarch::kLastObjectKind; ++kind) {
            const auto* names = data->Names(kind);
            for (std::int32_t i = 0; i < names->Count(); ++i) {
                Check(CountChars(names->Name(i)) <= tonarch::_SimmData::kNameLength);
            }
        }
    }
}

VirtualModuleRig& Rig() {
    static VirtualModuleRig* const rig = [] {
        VirtualModuleRig* made = VirtualModuleRig::Get();
        Check(made != nullptr);
        // The ROM instruments' keymaps, which a layer's keymap is made from.
        std::filesystem::copy_file(TONARCH_VIRTUAL_KEYMAPS, made->DataFolder() / "Keymaps.xml",
                                   std::filesystem::copy_options::overwrite_existing);
        auto* resources =
            new tonarch::GlobalResources(tonarch::GetConfigurations(), tonarch::GetSettingsStore());
        resources->Init();
        made->Module().SetNamesDocument(resources);
        return made;
    }();
    return *rig;
}

bool IsConfigurationCache(const tonarch::XMLDocument& document) {
    const tonarch::XMLElement root = document.GetDocumentElement();
    return root.GetNodeName() == tonarch::kCacheRootElement &&
           !tonarch::FindChildElement(root, tonarch::kSimmsElement).IsEmpty() &&
           !tonarch::FindChildElement(root, tonarch::kParametersElement).IsEmpty();
}

void CheckKeymap(tonarch::Proteus& proteus, std::int32_t romId, std::int32_t preset) {
    tonarch::KeyMapData merged;
    bool hasKeymap = false;
    if (!proteus.KeymapCollection().CollectPresetKeymap(romId, preset, true, merged, hasKeymap)) {
        return;
    }
    for (const tonarch::Key& key : merged.keys) {
        Check(key.low >= 0 && key.low <= key.high && key.high <= 127 && !key.name.empty());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    VirtualModuleRig& rig = Rig();
    Check(rig.Reconnect());
    // The module's record of its traffic would otherwise grow with every input of a long run.
    rig.Port().Traffic().Clear();
    tonarch::fuzz::RigProteus& proteus = rig.Module();
    const Counts installed = CountsOf(proteus);

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto write = [input](const std::filesystem::path& path) {
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(input.data(), static_cast<std::streamsize>(input.size()));
    };
    tonarch::XMLDocument document;
    document.Create();
    const bool parsed = document.LoadXML(tonarch::DecodeXMLBytes(input));

    const std::filesystem::path configuration = tonarch::LocateConfigurationCache();
    if (parsed && IsConfigurationCache(document)) {
        const std::string kept = [&configuration] {
            std::ifstream in(configuration, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>());
        }();
        write(configuration);
        (void)proteus.ReloadConfigurationCache();
        std::ofstream(configuration, std::ios::binary | std::ios::trunc) << kept;
        Check(CountsOf(proteus) == installed);
        CheckNames(proteus);
        for (const auto& [number, record] : proteus.AllParameters()) {
            Check(Fits16(record.minimum) && Fits16(record.maximum) && Fits16(record.defaultValue));
        }
    }

    if (!parsed) {
        return 0;
    }
    const std::string root = document.GetDocumentElement().GetNodeName();
    if (root == tonarch::kCacheRootElement) {
        write(tonarch::UserCachePath());
        (void)proteus.Caches().LoadUserCache();
        Check(CountsOf(proteus) == installed);
        CheckNames(proteus);
    }
    if (root == "Proteus") {
        write(rig.DataFolder() / tonarch::Keymaps::kCacheFileName);
        CheckKeymap(proteus, 3, 0);
        CheckKeymap(proteus, 0, 1);
    }
    std::int32_t value = 0;
    Check(proteus.LowLevelParameterRequest(tonarch::MULTIMODE_BASIC_CHANNEL, value));
    return 0;
}
