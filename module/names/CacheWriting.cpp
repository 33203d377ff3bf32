/*
 * Starts a cache document from kCacheDocumentText and builds SIMM elements of object names. Each
 * failed step becomes a warning, taken from the string table together with the document's error,
 * and a false result.
 */
#include "module/names/CacheWriting.h"

#include "module/names/CacheDocument.h"
#include "services/Logger.h"
#include "services/StringTable.h"
#include "xml/XMLDocument.h"

namespace tonarch {

bool ReportCacheWriteFailure(const XMLDocument& document, CacheWriteStep step, int kind) {
    // The text id is the step's value plus kind. For kConvertNames, kind 3 selects text
    // kConvertNames + 3, so each object kind reports its own text; other steps pass kind 0.
    document.ReportError(StringText(static_cast<int>(step) + kind), kLogWarning);
    return false;
}

bool StartCacheDocument(XMLDocument& document, XMLElement& root) {
    if (!document.Create()) {
        return ReportCacheWriteFailure(document, CacheWriteStep::kCreateDocument);
    }
    // Loading the fixed text gives the document its single ProteusConfig root, which the next step
    // fetches.
    if (!document.LoadXML(kCacheDocumentText)) {
        return ReportCacheWriteFailure(document, CacheWriteStep::kLoadDocument);
    }
    root = document.GetDocumentElement();
    if (root.IsEmpty()) {
        return ReportCacheWriteFailure(document, CacheWriteStep::kGetRoot);
    }
    return true;
}

bool MakeSimmElement(XMLDocument& document, std::int32_t id, const _SimmData& data, bool withArps,
                     XMLElement& simm) {
    simm = document.CreateElement(kSimmElement);
    if (simm.IsEmpty()) {
        return ReportCacheWriteFailure(document, CacheWriteStep::kCreateSimm);
    }
    if (!simm.SetAttribute(kSimmIdAttribute, id)) {
        return ReportCacheWriteFailure(document, CacheWriteStep::kSetSimmId);
    }
    for (int kind = kFirstObjectKind; kind <= kLastObjectKind; ++kind) {
        // When withArps is false the arp kind is skipped entirely, so no plural element is written
        // for it.
        if ((kind != kObjectArp || withArps) && !WriteObjectNames(data, kind, simm)) {
            return ReportCacheWriteFailure(document, CacheWriteStep::kConvertNames, kind);
        }
    }
    return true;
}

}  // namespace tonarch
