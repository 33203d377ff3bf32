// Loading the configuration cache at connection: the ROM names and the parameter ranges from the
// file, which is built from the module first when it is missing, damaged or out of date.
#include <vector>

#include "catalogue/ProteusData.h"
#include "module/link/ModuleIdentification.h"
#include "module/link/ModuleLink.h"
#include "module/link/ModuleTexts.h"
#include "module/link/RequestWindow.h"
#include "module/link/StackedProgress.h"
#include "module/names/CacheDocument.h"
#include "module/names/CacheFiles.h"
#include "module/names/ModuleCaches.h"
#include "module/names/ModuleConfiguration.h"
#include "module/names/RomNames.h"
#include "platform/UserMessages.h"
#include "services/CallName.h"
#include "services/GlobalConfigurations.h"
#include "services/Logger.h"
#include "services/ShowMessage.h"
#include "services/StringTable.h"
#include "xml/XMLChildElements.h"
#include "xml/XMLDocument.h"

namespace tonarch {

bool ModuleCaches::LoadConfigurationCache() {
    TONARCH_LOG_CALL(kLogCalls, "()");
    const bool testUI = link_.TestUI();
    const std::filesystem::path path = LocateConfigurationCache();
    if (!CacheFileExists(path)) {
        if (testUI) {
            ShowMessage(nullptr, kMessageBoxOk, false, kTextTestUINoCache);
            return true;
        }
        // The built-in virtual module is read in a moment: a first start shows the editor
        // connected rather than a notice to click away.
        if (announceCacheBuild_ && !VirtualModuleInUse()) {
            ShowMessage(nullptr, kMessageBoxOk, false, kTextFirstRun);
        }
        if (!BuildConfigurationCache()) {
            return false;
        }
    } else if (!testUI && static_cast<std::uint32_t>(data_.RomHash()) !=
                              GetConfigurations().GetNumber(ConfigOption::ROMHash)) {
        // Without a module there are no ROMs to compare: the file alone says which there are, and
        // a rebuild would only overwrite it with empty names.
        if (VirtualModuleInUse()) {
            // The virtual module's own cache: nothing of the user's to keep, nobody to ask.
            TONARCH_LOG(kLogInfo, "The virtual module's ROMs changed: its cache is built anew");
            if (!BuildConfigurationCache()) {
                return false;
            }
        } else if (HoldsVirtualModuleNames(path)) {
            // Never this module's cache: its first connection under this configuration.
            TONARCH_LOG(kLogInfo, "%s holds the built-in virtual module's names", path.string());
            if (announceCacheBuild_) {
                ShowMessage(nullptr, kMessageBoxOk, false, kTextFirstRun);
            }
            if (!BuildConfigurationCache()) {
                return false;
            }
        } else if (ShowMessage(nullptr, kMessageBoxYesNo, false, kTextRomsChanged) == kButtonYes &&
                   !BuildConfigurationCache()) {
            return false;
        }
    }
    switch (ReadConfigurationCache(path)) {
        case CacheReadResult::kRead:
            return true;
        case CacheReadResult::kFailed:
            return false;
        case CacheReadResult::kNotACache:
            break;
    }
    // The build leaves the names and ranges in memory; the file it writes replaces the damaged
    // one whole, or not at all.
    ShowMessage(nullptr, kMessageBoxOk, false, kTextRebuildingCache);
    TONARCH_LOG(kLogInfo, "Building defaults file");
    return BuildConfigurationCache();
}

bool ModuleCaches::LoadWithoutModule() {
    const std::filesystem::path path = LocateConfigurationCache();
    if (!CacheFileExists(path)) {
        return false;
    }
    withoutModule_ = true;
    QuietRequests quiet(link_);
    const bool read = ReadConfigurationCache(path) == CacheReadResult::kRead;
    if (read && !LoadUserCache()) {
        TONARCH_LOG(kLogInfo, "No user names were kept for this configuration");
    }
    withoutModule_ = false;
    return read;
}

ModuleCaches::CacheReadResult ModuleCaches::ReadConfigurationCache(
    const std::filesystem::path& path) {
    XMLDocument document;
    if (!document.Create()) {
        document.ReportError("Failed to create configuration document", kLogWarning);
        return CacheReadResult::kFailed;
    }
    if (!document.Load(path)) {
        TONARCH_LOG(kLogInfo, "%s",
                    document.DescribeError("The configuration file cannot be read"));
        return CacheReadResult::kNotACache;
    }
    const XMLElement root = document.GetDocumentElement();
    const XMLElement simms = FindChildElement(root, kSimmsElement);
    const XMLElement parameters = FindChildElement(root, kParametersElement);
    if (root.GetNodeName() != kCacheRootElement || simms.IsEmpty() || parameters.IsEmpty()) {
        TONARCH_LOG(kLogInfo, "%s is not a configuration file", path.string());
        return CacheReadResult::kNotACache;
    }
    if (!ReadCachedSimms(simms)) {
        return CacheReadResult::kFailed;
    }
    StackedProgress progress(link_, true, 0, static_cast<int>(data_.AllParameters().Size()), "%s",
                             StringText(kTextMinMaxSettings));
    // A parameter the file lacks is asked of the module; one the module lacks too keeps its
    // catalogue range, and the others still load.
    QuietRequests quiet(link_);
    const ParameterReadHooks hooks{
        .missing =
            [this](Parameter& record) {
                if (!host_.ParameterRequestWithMinMaxNoCache(record)) {
                    TONARCH_LOG(kLogInfo, "No range for parameter %s", record.name);
                }
            },
        .loaded = nullptr,
        .step = [&progress] { progress.Step(); },
    };
    if (!ReadParameters(data_.AllParameters(), parameters, ParameterForm::kRanges, hooks)) {
        document.ReportError("Failed to convert PARAMETERS in configuration document", kLogWarning);
        return CacheReadResult::kFailed;
    }
    return CacheReadResult::kRead;
}

bool ModuleCaches::ReadCachedSimms(const XMLElement& simms) {
    const XMLDocument document = simms.GetOwnerDocument();
    std::vector<XMLElement> elements;
    if (!simms.SelectElements("./SIMM", elements)) {
        document.ReportError("Failed to get SIMMS children of configuration document", kLogWarning);
        return false;
    }
    const bool arps = link_.HasCapability(kCapabilityArps);
    for (const XMLElement& simm : elements) {
        const SimmEntry counts = ReadSimmCounts(simm, arps);
        // The user bank's names change as the user works: they have a file of their own.
        if (counts.id == 0) {
            continue;
        }
        _SimmData* data = CachedSimmData(counts, true);
        if (data == nullptr) {
            TONARCH_LOG(kLogModuleFacts, "ROM %d of the configuration file is not installed",
                        counts.id);
            continue;
        }
        int failedKind = 0;
        if (!ReadSimmNames(*data, simm, counts, failedKind)) {
            document.ReportError(StringText(kTextConvertNames + failedKind), kLogWarning);
            return false;
        }
    }
    return true;
}

_SimmData* ModuleCaches::CachedSimmData(const SimmEntry& counts, bool isRom) {
    const auto found = data_.SimmMapping().find(counts.id);
    if (found != data_.SimmMapping().end()) {
        return found->second.get();
    }
    if (!link_.TestUI() && !withoutModule_) {
        return nullptr;
    }
    TPtr<_SimmData> data(new _SimmData(counts.id, counts.presets, counts.instruments, counts.arps,
                                       counts.setups, counts.demos, counts.riffs, isRom));
    data_.SimmMapping()[counts.id] = data;
    SimmTable& table = data_.Simms();
    bool listed = false;
    for (std::size_t i = 0; i < table.count; ++i) {
        listed = listed || table.rows[i].id == counts.id;
    }
    if (!listed && table.count < SimmTable::kCapacity) {
        SimmEntry row = counts;
        row.isRom = isRom;
        table.rows[table.count++] = row;
    }
    return data.get();
}

}  // namespace tonarch
