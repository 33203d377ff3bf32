/*
 * Holds the per-ROM name store and the helpers around it. A _SimmData owns six SimmNameSets, one
 * per object kind, indexed by kind minus one. Each set is a fixed-size vector of names, checked
 * against its bounds on every read and write. The free functions work over a SimmMap keyed by ROM
 * id, where id 0 is the user bank, and over the reported SimmTable.
 */
#include "catalogue/SimmData.h"

#include "platform/text/Format.h"
#include "services/StringTable.h"

namespace tonarch {

namespace {
// String-table texts of the kind words and their plurals.
constexpr int kKindPluralText = 263;  // 264 "Presets" ... 269 "Riffs"
}  // namespace

std::string ObjectKindPlural(int kind) {
    // Kinds outside 1 to 6 return the empty text without touching the string table.
    return IsObjectKind(kind) ? StringText(kKindPluralText + kind) : std::string();
}

std::string_view ObjectKindElement(int kind) {
    static constexpr std::string_view kElements[] = {"PRESET", "INSTRUMENT", "ARP",
                                                     "SETUP",  "DEMO",       "RIFF"};
    // The index is kind minus one, so this order must follow ObjectKind.
    return IsObjectKind(kind) ? kElements[kind - 1] : std::string_view();
}

void HardwareConfig::Set(int manufacturerCode, int familyCode, int memberCode,
                         std::string_view revisionText) {
    manufacturer = manufacturerCode;
    family = familyCode;
    member = memberCode;
    revision = TruncateToChars(revisionText, 4);
}

std::int32_t SimmEntry::CountOf(int kind) const {
    switch (kind) {
        case kObjectPreset:
            return presets;
        case kObjectInstrument:
            return instruments;
        case kObjectArp:
            return arps;
        case kObjectSetup:
            return setups;
        case kObjectDemo:
            return demos;
        case kObjectRiff:
            return riffs;
        default:
            return 0;
    }
}

_SimmData::SimmNameSet::SimmNameSet(int kind, std::int32_t count) : kind_(kind) {
    Reallocate(count);
}

const std::string& _SimmData::SimmNameSet::Name(std::int32_t index) const {
    // The result is returned by reference, so out-of-range reads get a static string that outlives
    // the call.
    static const std::string kEmpty;
    if (index < 0 || index >= Count()) {
        return kEmpty;
    }
    return names_[static_cast<std::size_t>(index)];
}

void _SimmData::SimmNameSet::SetName(std::int32_t index, std::string_view name) {
    if (index < 0 || index >= Count()) {
        return;
    }
    names_[static_cast<std::size_t>(index)] = TruncateToChars(name, kNameLength);
}

void _SimmData::SimmNameSet::Reallocate(std::int32_t count) {
    // A zero or negative count leaves the set empty (Reallocate(-3) gives Count() 0), and every
    // earlier name is discarded.
    names_.assign(count > 0 ? static_cast<std::size_t>(count) : 0u, std::string());
}

_SimmData::_SimmData(std::int32_t id, std::int32_t presets, std::int32_t instruments,
                     std::int32_t arps, std::int32_t setups, std::int32_t demos, std::int32_t riffs,
                     bool isRom)
    : id_(id),
      sets_{SimmNameSet(kObjectPreset, presets), SimmNameSet(kObjectInstrument, instruments),
            SimmNameSet(kObjectArp, arps),       SimmNameSet(kObjectSetup, setups),
            SimmNameSet(kObjectDemo, demos),     SimmNameSet(kObjectRiff, riffs)},
      isRom_(isRom) {}

_SimmData::SimmNameSet* _SimmData::Names(int kind) {
    return IsObjectKind(kind) ? &sets_[static_cast<std::size_t>(kind - 1)] : nullptr;
}

const _SimmData::SimmNameSet* _SimmData::Names(int kind) const {
    return IsObjectKind(kind) ? &sets_[static_cast<std::size_t>(kind - 1)] : nullptr;
}

std::string LookupObjectName(const SimmMap& map, int kind, std::int32_t romId, std::int32_t index) {
    const auto found = map.find(romId);
    // Both failures give the same text, and past this check Names cannot return nullptr.
    if (found == map.end() || !IsObjectKind(kind)) {
        return std::string(kNotInstalled);
    }
    return found->second->Names(kind)->Name(index);
}

void SetUserObjectName(SimmMap& map, int kind, std::int32_t index, std::string_view name) {
    // Only the user bank, id 0, takes names: without that entry the call does nothing, and SetName
    // drops an out-of-range index.
    const auto user = map.find(0);
    if (user == map.end() || !IsObjectKind(kind)) {
        return;
    }
    user->second->Names(kind)->SetName(index, name);
}

std::int32_t RomHash(const SimmMap& map) {
    std::int32_t sum = 0;
    for (const auto& [id, data] : map) {
        // Addition ignores order, so the same set of ids gives the same sum: ids 0, 3 and 5 give
        // 8.
        sum += id;
    }
    return sum;
}

std::int32_t TotalObjectCount(const SimmTable& table) {
    std::int32_t total = 0;
    // Both bounds are checked, so a count above the capacity cannot read past rows.
    for (std::size_t i = 0; i < table.count && i < table.rows.size(); ++i) {
        const SimmEntry& row = table.rows[i];
        if (row.id != 0) {
            total += row.presets + row.instruments + row.arps + row.demos + row.setups + row.riffs;
        }
    }
    return total;
}

}  // namespace tonarch
