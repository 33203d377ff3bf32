// How many objects of each kind a ROM holds: remembered in the settings once learnt, otherwise
// found by asking the module for names until the slots run out.
#include "module/Proteus.h"
#include "platform/Format.h"
#include "platform/SettingsStore.h"
#include "services/GlobalConfigurations.h"
#include "services/Logger.h"

namespace tonarch {

namespace {

constexpr std::int32_t kUserArps = 100;
constexpr std::int32_t kUserSetups = 64;

std::string RomDataKey(std::int32_t romId) {
    return Format("%s\\ROMData\\%d", GetConfigurations().ConfigurationKey(), romId);
}

}  // namespace

bool Proteus::StoredObjectCount(int kind, std::int32_t romId, std::int32_t& count) {
    const auto value = GetSettingsStore().Read(RomDataKey(romId), ObjectKindWord(kind));
    if (!value || value->kind != SettingValue::Kind::Number) {
        return false;
    }
    count = static_cast<std::int32_t>(value->number);
    return true;
}

void Proteus::StoreObjectCount(int kind, std::int32_t romId, std::int32_t count) {
    GetSettingsStore().Write(RomDataKey(romId), ObjectKindWord(kind),
                             SettingValue::Number(static_cast<std::uint32_t>(count)));
}

bool Proteus::ObjectExists(int kind, std::int32_t romId, std::int32_t index) {
    std::string name;
    RequestResult result = RequestResult::kSendFailed;
    {
        SuppressWarningMessages quiet(*this);
        TONARCH_LOG(8, "%s(%d, %d, %d)", "Proteus::GetObjectName", kind, romId, index);
        result = RequestObjectName(kind, romId, index, name);
    }
    if (result != RequestResult::kAnswered) {
        // Only the module's own answer says a slot is empty; silence says nothing.
        if (result != RequestResult::kErrorReceived) {
            probeInterrupted_ = true;
        }
        return false;
    }
    switch (kind) {
        case kObjectArp:
            return name.rfind(kNotInstalled, 0) != 0;
        case kObjectDemo:
            return name.substr(0, 16) != "SSSSSSSSSSSSSSSS";
        case kObjectRiff:
            return name.rfind("ff", 0) != 0;
        default:
            return true;
    }
}

std::int32_t Proteus::CountRomObjects(int kind, std::int32_t romId) {
    if (kind == kObjectArp && romId == 0) {
        return kUserArps;
    }
    if (kind == kObjectSetup) {
        return romId == 0 ? kUserSetups : 0;
    }
    std::int32_t count = 0;
    if (StoredObjectCount(kind, romId, count)) {
        return count;
    }
    probeInterrupted_ = false;
    if (ObjectExists(kind, romId, 0)) {
        std::int32_t n = kind == kObjectArp ? 600 : 1000;
        std::int32_t hi = n;
        while (!ObjectExists(kind, romId, n)) {
            hi = n;
            n /= 2;
            if (hi == 0) {
                break;
            }
        }
        while (hi > n) {
            const std::int32_t mid = n + (hi - n) / 2;
            if (ObjectExists(kind, romId, mid)) {
                n = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        if (ObjectExists(kind, romId, n)) {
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
