#pragma once

#include <cstdint>

#include "catalogue/SimmData.h"
#include "module/link/ModuleTexts.h"
#include "xml/XMLElement.h"

namespace tonarch {

class XMLDocument;

// The steps of writing the configuration cache and the user cache, each with the string id of
// the text that reports its failure.
enum class CacheWriteStep : int {
    kCreateDocument = 274,
    kLoadDocument = 275,
    kGetRoot = 276,
    kCreateSimms = 277,
    kAppendSimms = 278,
    kCreateSimm = 279,
    kSetSimmId = 280,
    kConvertNames = kTextConvertNames,
    kAppendSimm = 287,
    kCreateParameters = 288,
    kConvertParameters = 289,
    kAppendParameters = 290,
    kSaveDocument = 291,
};

// Reports the failed step with the document's error, as a warning; always false.
bool ReportCacheWriteFailure(const XMLDocument& document, CacheWriteStep step, int kind = 0);

// Makes document an empty cache file and gives its root; false (reported) when a step fails.
[[nodiscard]] bool StartCacheDocument(XMLDocument& document, XMLElement& root);

// A SIMM element of document for the ROM (or the user bank) id, holding data's names of every
// kind (arps only withArps); false (reported) when a step fails. The caller appends it.
[[nodiscard]] bool MakeSimmElement(XMLDocument& document, std::int32_t id, const _SimmData& data,
                                   bool withArps, XMLElement& simm);

}  // namespace tonarch
