// Building the configuration cache: every ROM name and every parameter range asked of the
// module, then written to the file in one piece.
#include <set>
#include <vector>

#include "module/CacheDocument.h"
#include "module/CacheFiles.h"
#include "module/CacheWriting.h"
#include "module/ModuleTexts.h"
#include "module/Proteus.h"
#include "services/GlobalConfigurations.h"
#include "services/Logger.h"
#include "services/StringTable.h"
#include "xml/XMLDocument.h"

namespace tonarch {

bool Proteus::BuildConfigurationCache() {
    TONARCH_LOG(kLogCalls, "%s()", "Proteus::BuildConfigurationCache");
    const std::uint64_t retriesBefore = RetryCount();
    StackedProgress progress(*this, true, 0,
                             TotalObjectCount(Simms()) + static_cast<int>(AllParameters().Size()),
                             "%s", StringText(kTextLoadingNames));
    for (std::size_t i = 0; i < Simms().count; ++i) {
        const std::int32_t id = Simms().rows[i].id;
        if (id != 0 && !LoadRomNames(progress, id)) {
            TONARCH_LOG(kLogWarning, "Failed to read the names of ROM %d", id);
            return false;
        }
    }
    progress.SetText("%s", StringText(kTextMinMaxSettings));
    // A parameter the module gives no range for is left out of the file rather than kept as
    // 0..0 for good: the next connection asks for it again.
    std::set<std::int32_t> rangeless;
    {
        SuppressWarningMessages quiet(*this);
        for (auto& [number, record] : AllParameters()) {
            if (!ParameterRequestWithMinMaxNoCache(record)) {
                TONARCH_LOG(kLogInfo, "No range for parameter %s", record.name);
                rangeless.insert(number);
            }
            progress.Step();
        }
    }
    if (!TestUI() && !IsUsable()) {
        TONARCH_LOG(kLogWarning, "The module went away while the configuration file was built");
        return false;
    }

    XMLDocument document;
    XMLElement root;
    if (!StartCacheDocument(document, root)) {
        return false;
    }
    XMLElement simms = document.CreateElement(kSimmsElement);
    if (simms.IsEmpty()) {
        return ReportCacheWriteFailure(document, CacheWriteStep::kCreateSimms);
    }
    if (!root.AppendChild(simms)) {
        return ReportCacheWriteFailure(document, CacheWriteStep::kAppendSimms);
    }
    // The ROMs in the order the module reports them now.
    std::vector<SimmEntry> rows;
    if (!GetHardwareConfiguration(rows)) {
        TONARCH_LOG(kLogWarning, "No ROM list for the configuration file");
        return false;
    }
    const bool arps = HasCapability(kCapabilityArps);
    for (const SimmEntry& row : rows) {
        const auto found = SimmMapping().find(row.id);
        if (row.id == 0 || found == SimmMapping().end()) {
            continue;
        }
        XMLElement simm;
        if (!MakeSimmElement(document, row.id, *found->second, arps, simm)) {
            return false;
        }
        if (!simms.AppendChild(simm)) {
            return ReportCacheWriteFailure(document, CacheWriteStep::kAppendSimm);
        }
    }
    XMLElement parameters = document.CreateElement(kParametersElement);
    if (parameters.IsEmpty()) {
        return ReportCacheWriteFailure(document, CacheWriteStep::kCreateParameters);
    }
    const auto ranged = [&rangeless](const Parameter& record) {
        return rangeless.count(record.number) == 0;
    };
    if (!WriteParameters(AllParameters(), parameters, ParameterForm::kRanges, ranged)) {
        return ReportCacheWriteFailure(document, CacheWriteStep::kConvertParameters);
    }
    if (!root.AppendChild(parameters)) {
        return ReportCacheWriteFailure(document, CacheWriteStep::kAppendParameters);
    }
    if (!document.Save(LocateConfigurationCache())) {
        return ReportCacheWriteFailure(document, CacheWriteStep::kSaveDocument);
    }
    GetConfigurations().SetNumber(ConfigOption::ROMHash, static_cast<std::uint32_t>(RomHash()));
    // A link that loses replies shows here first: every one cost a time-out.
    TONARCH_LOG(kLogInfo, "Configuration cache built; %u requests sent again after a lost reply",
                static_cast<std::uint32_t>(RetryCount() - retriesBefore));
    return true;
}

}  // namespace tonarch
