// The user cache: the user bank's names kept between connections, read instead of asking the
// module when the option CacheUserBanks is on.
#include "module/CacheDocument.h"
#include "module/CacheFiles.h"
#include "module/Proteus.h"
#include "services/Logger.h"
#include "services/StringTable.h"
#include "xml/XMLChildElements.h"
#include "xml/XMLDocument.h"

namespace tonarch {

namespace {

constexpr int kTextCreateDocument = 274;
constexpr int kTextLoadDocument = 275;
constexpr int kTextGetRoot = 276;
constexpr int kTextCreateSimm = 279;
constexpr int kTextSetSimmId = 280;
constexpr int kTextConvertNames = 280;  // + kind: 281 PRESET ... 286 RIFF
constexpr int kTextAppendSimm = 287;
constexpr int kTextSaveDocument = 291;
constexpr std::int32_t kUserBank = 0;

// Reports the string-table text as a warning through the document and returns false, so each
// failing step below can end its method in one return statement.
bool Fail(const XMLDocument& document, int textId) {
    document.ReportError(StringText(textId), kLogWarning);
    return false;
}

// True only when, for every object kind from kFirstObjectKind through kLastObjectKind, the name
// list already held in data has as many entries as the cache file records. A single mismatch
// rejects the whole file.
bool SameCounts(const _SimmData& data, const SimmEntry& counts) {
    for (int kind = kFirstObjectKind; kind <= kLastObjectKind; ++kind) {
        if (data.Names(kind)->Count() != counts.CountOf(kind)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Returns true only after the cached names were read into the user bank's data. A missing file, an
// unreadable document, a wrong root, another bank or counts that differ from the module's all
// return false, so the caller asks the module instead.
bool Proteus::LoadUserCache() {
    TONARCH_LOG(8, "%s()", "Proteus::LoadUserCache");
    const std::filesystem::path path = UserCachePath();
    if (!CacheFileExists(path)) {
        return false;
    }
    XMLDocument document;
    if (!document.Create()) {
        document.ReportError("Failed to create configuration document", kLogWarning);
        return false;
    }
    if (!document.Load(path)) {
        TONARCH_LOG(kLogInfo, "%s", document.DescribeError("The user cache cannot be read"));
        return false;
    }
    const XMLElement root = document.GetDocumentElement();
    if (root.IsEmpty()) {
        document.ReportError("Failed to get root element of configuration document", kLogWarning);
        return false;
    }
    // Only the names of this user bank count as read: anything else (another kind of file, or
    // one written for a module with other counts) is asked of the module instead.
    const XMLElement simm = FindChildElement(root, kSimmElement);
    const SimmEntry counts = ReadSimmCounts(simm, HasCapability(kCapabilityArps));
    _SimmData* data = nullptr;
    // All three checks must hold before CachedSimmData is asked. Otherwise data stays null, and
    // the test below rejects the file with the same message as a count mismatch.
    if (root.GetNodeName() == kCacheRootElement && simm.IsElement() && counts.id == kUserBank) {
        data = CachedSimmData(counts, false);
    }
    if (data == nullptr || !SameCounts(*data, counts)) {
        TONARCH_LOG(kLogInfo, "%s does not hold this user bank", path.string());
        return false;
    }
    // ReadSimmNames sets failedKind to the kind it stopped at, and the warning text is chosen as
    // that kind's offset from kTextConvertNames.
    int failedKind = 0;
    if (!ReadSimmNames(*data, simm, counts, failedKind)) {
        return Fail(document, kTextConvertNames + failedKind);
    }
    return true;
}

// Builds a new document from kCacheDocumentText with one simm element carrying id kUserBank and
// the names of each kind. No step before Save touches the file at path, so a failure at any
// earlier step writes nothing.
bool Proteus::SaveUserCache() {
    TONARCH_LOG(8, "%s()", "Proteus::SaveUserCache");
    const std::filesystem::path path = UserCachePath();
    // An empty path means there is no folder to write into, so nothing is attempted.
    if (path.empty()) {
        TONARCH_LOG(kLogInfo, "No data folder: the user names are not cached");
        return false;
    }
    // Without a user bank in the mapping there are no names to save.
    const auto user = SimmMapping().find(kUserBank);
    if (user == SimmMapping().end()) {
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
    XMLElement simm = document.CreateElement(kSimmElement);
    if (simm.IsEmpty()) {
        return Fail(document, kTextCreateSimm);
    }
    if (!simm.SetAttribute(kSimmIdAttribute, kUserBank)) {
        return Fail(document, kTextSetSimmId);
    }
    const bool arps = HasCapability(kCapabilityArps);
    // The arp kind is skipped, not failed, when the module lacks the arp capability. The saved
    // element then holds no arp names, matching what LoadUserCache expects through the same flag.
    for (int kind = kFirstObjectKind; kind <= kLastObjectKind; ++kind) {
        if ((kind != kObjectArp || arps) && !WriteObjectNames(*user->second, kind, simm)) {
            return Fail(document, kTextConvertNames + kind);
        }
    }
    // The element is appended only after all its names were written, and the document is saved
    // only after that. A failed name conversion therefore never leaves a partly filled element on
    // disk.
    if (!root.AppendChild(simm)) {
        return Fail(document, kTextAppendSimm);
    }
    if (!document.Save(path)) {
        return Fail(document, kTextSaveDocument);
    }
    return true;
}

}  // namespace tonarch
