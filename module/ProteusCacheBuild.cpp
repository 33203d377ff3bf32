// Building the configuration cache: every ROM name and every parameter range asked of the
// module, then written to the file in one piece.
#include <set>
#include <vector>

#include "app/GlobalConfigurations.h"
#include "app/Logger.h"
#include "app/XMLDocument.h"
#include "module/CacheDocument.h"
#include "module/CacheFiles.h"
#include "module/Proteus.h"
#include "platform/StringTable.h"

namespace tonarch {

namespace {

constexpr int kTextLoadingNames = 270;
constexpr int kTextMinMaxSettings = 271;
constexpr int kTextCreateDocument = 274;
constexpr int kTextLoadDocument = 275;
constexpr int kTextGetRoot = 276;
constexpr int kTextCreateSimms = 277;
constexpr int kTextAppendSimms = 278;
constexpr int kTextCreateSimm = 279;
constexpr int kTextSetSimmId = 280;
constexpr int kTextConvertNames = 280;  // + kind: 281 PRESET ... 286 RIFF
constexpr int kTextAppendSimm = 287;
constexpr int kTextCreateParameters = 288;
constexpr int kTextConvertParameters = 289;
constexpr int kTextAppendParameters = 290;
constexpr int kTextSaveDocument = 291;

bool Fail(const XMLDocument& document, int textId) {
    document.ReportError(StringText(textId), kLogWarning);
    return false;
}

}  // namespace

bool Proteus::BuildConfigurationCache() {
    TONARCH_LOG(8, "%s()", "Proteus::BuildConfigurationCache");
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
    if (!document.Create()) {
        return Fail(document, kTextCreateDocument);
    }
    if (!document.LoadXML(kCacheDocumentText)) {
        return Fail(document, kTextLoadDocument);
    }
    XMLElement root = document.GetDocumentElement();
    if (root.IsEmpty()) {
        return Fail(document, kTextGetRoot);
    }
    XMLElement simms = document.CreateElement(kSimmsElement);
    if (simms.IsEmpty()) {
        return Fail(document, kTextCreateSimms);
    }
    if (!root.AppendChild(simms)) {
        return Fail(document, kTextAppendSimms);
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
        XMLElement simm = document.CreateElement(kSimmElement);
        if (simm.IsEmpty()) {
            return Fail(document, kTextCreateSimm);
        }
        if (!simm.SetAttribute(kSimmIdAttribute, row.id)) {
            return Fail(document, kTextSetSimmId);
        }
        for (int kind = kFirstObjectKind; kind <= kLastObjectKind; ++kind) {
            if ((kind != kObjectArp || arps) && !WriteObjectNames(*found->second, kind, simm)) {
                return Fail(document, kTextConvertNames + kind);
            }
        }
        if (!simms.AppendChild(simm)) {
            return Fail(document, kTextAppendSimm);
        }
    }
    XMLElement parameters = document.CreateElement(kParametersElement);
    if (parameters.IsEmpty()) {
        return Fail(document, kTextCreateParameters);
    }
    const auto ranged = [&rangeless](const Parameter& record) {
        return rangeless.count(record.number) == 0;
    };
    if (!WriteParameters(AllParameters(), parameters, ParameterForm::kRanges, ranged)) {
        return Fail(document, kTextConvertParameters);
    }
    if (!root.AppendChild(parameters)) {
        return Fail(document, kTextAppendParameters);
    }
    if (!document.Save(LocateConfigurationCache())) {
        return Fail(document, kTextSaveDocument);
    }
    GetConfigurations().SetNumber(ConfigOption::ROMHash, static_cast<std::uint32_t>(RomHash()));
    // A link that loses replies shows here first: every one cost a time-out.
    TONARCH_LOG(kLogInfo, "Configuration cache built; %u requests sent again after a lost reply",
                static_cast<std::uint32_t>(RetryCount() - retriesBefore));
    return true;
}

}  // namespace tonarch
