// The user cache: the user bank's names kept between connections, read instead of asking the
// module when the option CacheUserBanks is on.
#include "catalogue/ProteusData.h"
#include "module/link/ModuleIdentification.h"
#include "module/link/ModuleLink.h"
#include "module/link/RequestWindow.h"
#include "module/link/StackedProgress.h"
#include "module/names/CacheDocument.h"
#include "module/names/CacheFiles.h"
#include "module/names/CacheWriting.h"
#include "module/names/ModuleCaches.h"
#include "module/names/RomNames.h"
#include "services/CallName.h"
#include "services/Logger.h"
#include "xml/XMLChildElements.h"
#include "xml/XMLDocument.h"

namespace tonarch {

namespace {

bool SameCounts(const _SimmData& data, const SimmEntry& counts) {
    for (int kind = kFirstObjectKind; kind <= kLastObjectKind; ++kind) {
        if (data.Names(kind)->Count() != counts.CountOf(kind)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool ModuleCaches::LoadUserCache() {
    TONARCH_LOG_CALL(kLogCalls, "()");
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
    const SimmEntry counts = ReadSimmCounts(simm, link_.HasCapability(kCapabilityArps));
    _SimmData* data = nullptr;
    if (root.GetNodeName() == kCacheRootElement && simm.IsElement() && counts.id == kUserBank) {
        data = CachedSimmData(counts, false);
    }
    if (data == nullptr || !SameCounts(*data, counts)) {
        TONARCH_LOG(kLogInfo, "%s does not hold this user bank", path.string());
        return false;
    }
    int failedKind = 0;
    if (!ReadSimmNames(*data, simm, counts, failedKind)) {
        return ReportCacheWriteFailure(document, CacheWriteStep::kConvertNames, failedKind);
    }
    return true;
}

void ModuleCaches::SaveUserNamesAtDisconnection() {
    // Names cut short by a failed connection or by this disconnection must never replace the
    // whole names of an earlier session. The option decides only whether the cache is read: the
    // file is written whatever it says, so that it holds the names the session ended with (setup
    // names a backup learnt, presets saved under a new name) and not those it started with.
    if (userNamesComplete_) {
        SaveUserCache();
    }
    userNamesComplete_ = false;
}

bool ModuleCaches::SaveUserCache() {
    TONARCH_LOG_CALL(kLogCalls, "()");
    const std::filesystem::path path = UserCachePath();
    if (path.empty()) {
        TONARCH_LOG(kLogInfo, "No data folder: the user names are not cached");
        return false;
    }
    const auto user = data_.SimmMapping().find(kUserBank);
    if (user == data_.SimmMapping().end()) {
        return false;
    }
    XMLDocument document;
    XMLElement root;
    if (!StartCacheDocument(document, root)) {
        return false;
    }
    XMLElement simm;
    if (!MakeSimmElement(document, kUserBank, *user->second, link_.HasCapability(kCapabilityArps),
                         simm)) {
        return false;
    }
    if (!root.AppendChild(simm)) {
        return ReportCacheWriteFailure(document, CacheWriteStep::kAppendSimm);
    }
    if (!document.Save(path)) {
        return ReportCacheWriteFailure(document, CacheWriteStep::kSaveDocument);
    }
    return true;
}

}  // namespace tonarch
