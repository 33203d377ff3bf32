// Building the configuration cache: every ROM name and every parameter range asked of the
// module, then written to the file in one piece.
#include <set>
#include <vector>

#include "catalogue/ProteusData.h"
#include "module/link/ModuleIdentification.h"
#include "module/link/ModuleLink.h"
#include "module/link/ModuleTexts.h"
#include "module/link/RequestWindow.h"
#include "module/link/StackedProgress.h"
#include "module/names/CacheDocument.h"
#include "module/names/CacheFiles.h"
#include "module/names/CacheWriting.h"
#include "module/names/ModuleCaches.h"
#include "module/names/RomNames.h"
#include "services/CallName.h"
#include "services/GlobalConfigurations.h"
#include "services/Logger.h"
#include "services/StringTable.h"
#include "xml/XMLDocument.h"

namespace tonarch {

bool ModuleCaches::BuildConfigurationCache() {
    TONARCH_LOG_CALL(kLogCalls, "()");
    // The watch is taken for the whole build: a hook may set another meanwhile.
    const CacheBuildWatch watch = watch_;
    if (watch.started) {
        watch.started();
    }
    bool cancelled = false;
    const bool built = BuildAndWrite(watch.cancelled, cancelled);
    if (cancelled) {
        TONARCH_LOG(kLogWarning, "The configuration cache was not built: the user cancelled it");
    }
    if (watch.ended) {
        watch.ended(built, cancelled);
    }
    return built;
}

bool ModuleCaches::BuildAndWrite(const std::function<bool()>& cancelHook, bool& cancelled) {
    // Asked between names and between ranges; once true it stays so.
    const auto cancelNow = [&cancelHook, &cancelled] {
        cancelled = cancelled || (cancelHook && cancelHook());
        return cancelled;
    };
    const std::uint64_t retriesBefore = host_.RetryCount();
    RequestWindow::Run run(host_.ReadWindow());
    StackedProgress progress(
        link_, true, 0,
        TotalObjectCount(data_.Simms()) + static_cast<int>(data_.AllParameters().Size()), "%s",
        StringText(kTextLoadingNames));
    for (std::size_t i = 0; i < data_.Simms().count; ++i) {
        const std::int32_t id = data_.Simms().rows[i].id;
        // A cancelled read counts as done here, so that it is not tried once more.
        if (id != 0 && !link_.OnceMoreAfterAStall("Reading a ROM's names", [&] {
                return names_.LoadRomNames(progress, id, cancelNow) || cancelled;
            })) {
            TONARCH_LOG(kLogWarning, "Failed to read the names of ROM %d", id);
            return false;
        }
        if (cancelled) {
            return false;
        }
    }
    progress.SetText("%s", StringText(kTextMinMaxSettings));
    // A parameter the module gives no range for is left out of the file rather than kept as
    // 0..0 for good: the next connection asks for it again.
    std::set<std::int32_t> rangeless;
    {
        QuietRequests quiet(link_);
        std::vector<RequestEngine::Read> reads;
        for (const auto& [number, record] : data_.AllParameters()) {
            if (host_.AsksModuleForRange(record)) {
                reads.push_back(host_.RangeRead(number));
            }
        }
        host_.ReadWindow().Plan(std::move(reads));
        for (auto& [number, record] : data_.AllParameters()) {
            // Leaving the run drops the reads planned ahead; their late replies are ignored.
            if (cancelNow()) {
                return false;
            }
            if (!host_.ParameterRequestWithMinMaxNoCache(record)) {
                TONARCH_LOG(kLogInfo, "No range for parameter %s", record.name);
                rangeless.insert(number);
            }
            progress.Step();
        }
    }
    if (!link_.TestUI() && !link_.IsUsable()) {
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
    if (!link_.OnceMoreAfterAStall("Reading the ROM list", [&] {
            rows.clear();
            return identification_.GetHardwareConfiguration(rows);
        })) {
        TONARCH_LOG(kLogWarning, "No ROM list for the configuration file");
        return false;
    }
    const bool arps = link_.HasCapability(kCapabilityArps);
    for (const SimmEntry& row : rows) {
        const auto found = data_.SimmMapping().find(row.id);
        if (row.id == 0 || found == data_.SimmMapping().end()) {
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
    if (!WriteParameters(data_.AllParameters(), parameters, ParameterForm::kRanges, ranged)) {
        return ReportCacheWriteFailure(document, CacheWriteStep::kConvertParameters);
    }
    if (!root.AppendChild(parameters)) {
        return ReportCacheWriteFailure(document, CacheWriteStep::kAppendParameters);
    }
    if (!document.Save(LocateConfigurationCache())) {
        return ReportCacheWriteFailure(document, CacheWriteStep::kSaveDocument);
    }
    GetConfigurations().SetNumber(ConfigOption::ROMHash,
                                  static_cast<std::uint32_t>(data_.RomHash()));
    // A link that loses replies shows here first: every one cost a time-out.
    TONARCH_LOG(kLogInfo, "Configuration cache built; %u requests sent again after a lost reply",
                static_cast<std::uint32_t>(host_.RetryCount() - retriesBefore));
    return true;
}

}  // namespace tonarch
