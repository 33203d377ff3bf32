/*
 * Decides which stored configuration the module's data belongs to, and tells whether a
 * configuration's cache holds the built-in virtual module's names. The built-in virtual module is
 * recognised by the name of its input device, and its data then goes under its own configuration
 * name; any other module gets an empty name. HoldsVirtualModuleNames needs three things: the two
 * recorded ROM hashes must match, the virtual module's cache must be a separate existing file, and
 * the SIMMS text of the two caches must be equal.
 */
#include "module/names/ModuleConfiguration.h"

#include <optional>
#include <system_error>

#include "midi/MidiDevices.h"
#include "module/names/CacheDocument.h"
#include "module/names/CacheFiles.h"
#include "platform/files/Folders.h"
#include "services/GlobalConfigurations.h"
#include "services/Logger.h"
#include "xml/XMLChildElements.h"
#include "xml/XMLDocument.h"

namespace tonarch {

namespace {

// The ROMs and their names a configuration cache holds, as text; nothing when it holds none.
std::optional<std::string> CachedRomsText(const std::filesystem::path& path) {
    XMLDocument document;
    // A cache that cannot be created or loaded yields nothing, and so it never matches.
    if (!document.Create() || !document.Load(path)) {
        return std::nullopt;
    }
    const XMLElement root = document.GetDocumentElement();
    const XMLElement simms = FindChildElement(root, kSimmsElement);
    if (root.GetNodeName() != kCacheRootElement || simms.IsEmpty()) {
        return std::nullopt;
    }
    // The whole SIMMS element becomes one string, so the ROM ids, the counts and every name are
    // compared together.
    return simms.GetXML();
}

}  // namespace

bool IsBuiltInVirtualModule(MidiDevices& devices, int inputDevice) {
    // A negative index means no input device is chosen.
    return inputDevice >= 0 && devices.InputName(inputDevice) == kBuiltInVirtualModuleName;
}

void UseModuleConfigurationOf(MidiDevices& devices, int inputDevice) {
    GlobalConfigurations& options = GetConfigurations();
    const bool builtIn = IsBuiltInVirtualModule(devices, inputDevice);
    options.SetModuleConfigurationName(builtIn ? kVirtualModuleConfigurationName : "");
    if (builtIn) {
        TONARCH_LOG(kLogPorts, "The built-in virtual module keeps its data under \"%s\"",
                    kVirtualModuleConfigurationName);
    }
}

void ForgetModuleConfiguration() {
    GetConfigurations().SetModuleConfigurationName("");
}

bool VirtualModuleInUse() {
    const GlobalConfigurations& options = GetConfigurations();
    return !options.ModuleDataIsOwn() &&
           options.ModuleConfigurationName() == kVirtualModuleConfigurationName;
}

bool HoldsVirtualModuleNames(const std::filesystem::path& cache) {
    GlobalConfigurations& options = GetConfigurations();
    if (!options.ModuleDataIsOwn()) {
        return false;
    }
    // This hash is read under the virtual module's configuration, not the current one; a zero
    // there is taken as no record.
    const std::uint32_t virtualHash =
        options.GetNumberIn(kVirtualModuleConfigurationName, ConfigOption::ROMHash);
    if (virtualHash == 0 || options.GetNumber(ConfigOption::ROMHash) != virtualHash) {
        return false;
    }
    const std::filesystem::path folder = DataFolder();
    const std::filesystem::path virtualCache =
        folder.empty() ? std::filesystem::path()
                       : folder / (std::string(kVirtualModuleConfigurationName) + ".xml");
    std::error_code error;
    // The error_code overload does not throw on a missing path. It rules out the case where the
    // configuration's cache is the very file of the virtual cache.
    if (!CacheFileExists(virtualCache) || std::filesystem::equivalent(cache, virtualCache, error)) {
        return false;
    }
    const std::optional<std::string> ours = CachedRomsText(cache);
    // The check on ours keeps two unreadable caches from comparing equal as two empty optionals.
    return ours && ours == CachedRomsText(virtualCache);
}

}  // namespace tonarch
