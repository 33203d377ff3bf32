/*
 * Fills a ROM's name sets in the module's data, one kind after another. Setup names come from the
 * user's stored list, and the others are asked of the module one by one through the host. Before
 * the requests start, DownloadNames tells the host the range it will ask for. Each name is mapped
 * before it is stored, and progress steps once per name. Any failed or cancelled request ends the
 * load with false, and the names already set stay as they are.
 */
#include "module/names/RomNames.h"

namespace tonarch {

namespace {
constexpr const char* kDefaultSetupName = "User Setup";
}  // namespace

bool RomNames::DownloadNames(StackedProgress& progress, _SimmData& data, int kind,
                             std::int32_t romId, std::int32_t count,
                             const std::function<bool()>& cancelled) {
    auto* names = data.Names(kind);
    if (names == nullptr) {
        return false;
    }
    // The loop below asks for names in exactly the announced order, 0 to count-1, so the host may
    // send requests ahead.
    host_.PlanObjectNames(kind, romId, count);
    for (std::int32_t index = 0; index < count; ++index) {
        // Cancelling before name index leaves names 0 to index-1 set.
        if (cancelled && cancelled()) {
            return false;
        }
        std::string name;
        if (!host_.GetObjectName(kind, romId, index, name)) {
            return false;
        }
        names->SetName(index, host_.MappedObjectName(kind, romId, index, name));
        progress.Step();
    }
    return true;
}

bool RomNames::LoadRomNames(StackedProgress& progress, std::int32_t romId,
                            const std::function<bool()>& cancelled) {
    const auto found = data_.SimmMapping().find(romId);
    if (found == data_.SimmMapping().end()) {
        return false;
    }
    _SimmData& data = *found->second;
    for (const int kind :
         {kObjectPreset, kObjectInstrument, kObjectArp, kObjectSetup, kObjectDemo, kObjectRiff}) {
        // A kind with no objects is skipped before any progress text is shown.
        const std::int32_t count = data.Names(kind)->Count();
        if (count <= 0) {
            continue;
        }
        progress.SetText("%s %s", data_.RomName(romId), ObjectKindPlural(kind));
        if (kind == kObjectSetup) {
            // Setup names are the user's own, kept on this computer; the module is not asked.
            const std::vector<std::string> stored = host_.StoredSetupNames();
            for (std::int32_t index = 0; index < count; ++index) {
                const auto at = static_cast<std::size_t>(index);
                // Entries that are missing or empty both get the default name, which is written
                // back. For example, with 64 setups and 10 stored names, slots 10 to 63 become
                // "User Setup".
                std::string name = at < stored.size() ? stored[at] : std::string();
                if (name.empty()) {
                    name = kDefaultSetupName;
                    host_.StoreSetupName(index, name);
                }
                data.Names(kind)->SetName(index, name);
            }
            continue;
        }
        if (!DownloadNames(progress, data, kind, romId, count, cancelled)) {
            return false;
        }
    }
    return true;
}

}  // namespace tonarch
