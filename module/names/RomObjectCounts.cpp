#include "module/names/RomObjectCounts.h"

#include <string>

#include "catalogue/SimmData.h"
#include "platform/settings/SettingsStore.h"
#include "platform/text/Format.h"
#include "services/GlobalConfigurations.h"
#include "services/Logger.h"
#include "services/ObjectKindWord.h"

namespace tonarch {

namespace {

// The user arps of the arpeggiator members: the most a user bank holds. A member with fewer is
// found by probing below this.
constexpr std::int32_t kMostUserArps = 100;
constexpr std::int32_t kUserSetups = 64;
// Where the search for a ROM's count starts: the most a ROM holds.
constexpr std::int32_t kMostRomArps = 600;
constexpr std::int32_t kMostRomObjects = 1000;

// The slot the search starts from: the user bank holds no more arps than kMostUserArps.
std::int32_t SearchStart(int kind, std::int32_t romId) {
    if (kind != kObjectArp) {
        return kMostRomObjects;
    }
    return romId == 0 ? kMostUserArps - 1 : kMostRomArps;
}

std::string RomDataKey(std::int32_t romId) {
    return Format("%s\\ROMData\\%d", GetConfigurations().ModuleConfigurationKey(), romId);
}

[[nodiscard]] bool StoredObjectCount(int kind, std::int32_t romId, std::int32_t& count) {
    const auto value = GetSettingsStore().Read(RomDataKey(romId), ObjectKindWord(kind));
    if (!value || value->kind != SettingValue::Kind::Number) {
        return false;
    }
    count = static_cast<std::int32_t>(value->number);
    return true;
}

void StoreObjectCount(int kind, std::int32_t romId, std::int32_t count) {
    GetSettingsStore().Write(RomDataKey(romId), ObjectKindWord(kind),
                             SettingValue::Number(static_cast<std::uint32_t>(count)));
}

}  // namespace

std::int32_t RomObjectCounts::Count(int kind, std::int32_t romId, const SlotProbe& probe) {
    if (kind == kObjectSetup) {
        return romId == 0 ? kUserSetups : 0;
    }
    std::int32_t count = 0;
    if (StoredObjectCount(kind, romId, count)) {
        return count;
    }
    probeInterrupted_ = false;
    const bool userArps = kind == kObjectArp && romId == 0;
    if (userArps && probe(kMostUserArps - 1)) {
        // The arpeggiator members' full bank, known from one request.
        count = kMostUserArps;
    } else if (probe(0)) {
        // Halve from the most a ROM holds until a slot is taken, then search between.
        std::int32_t n = SearchStart(kind, romId);
        std::int32_t hi = n;
        while (!probe(n)) {
            hi = n;
            n /= 2;
            if (hi == 0) {
                break;
            }
        }
        while (hi > n) {
            const std::int32_t mid = n + (hi - n) / 2;
            if (probe(mid)) {
                n = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        if (probe(n)) {
            ++n;
        }
        count = n;
    }
    // A count learnt from a module that stopped answering would be kept for good: keep only
    // what the module's own answers established.
    if (!probeInterrupted_) {
        StoreObjectCount(kind, romId, count);
    } else {
        TONARCH_LOG(kLogWarning, "Counting %s objects of SIMM %d was cut short",
                    ObjectKindWord(kind), romId);
    }
    return count;
}

}  // namespace tonarch
