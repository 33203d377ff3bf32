#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/threads/RefCounted.h"
#include "services/ObjectKindWord.h"

namespace tonarch {

// The kinds of object a ROM and the user bank hold.
enum ObjectKind : int {
    kObjectPreset = 1,
    kObjectInstrument = 2,
    kObjectArp = 3,
    kObjectSetup = 4,
    kObjectDemo = 5,
    kObjectRiff = 6,
};

// The id under which the user bank stands among the ROMs.
inline constexpr std::int32_t kUserBank = 0;

inline constexpr int kFirstObjectKind = kObjectPreset;
inline constexpr int kLastObjectKind = kObjectRiff;
inline constexpr bool IsObjectKind(int kind) {
    return kind >= kFirstObjectKind && kind <= kLastObjectKind;
}

// "Presets" ... "Riffs", for progress texts.
std::string ObjectKindPlural(int kind);
// PRESET ... RIFF, the element names of the configuration cache; empty for other kinds.
std::string_view ObjectKindElement(int kind);

// What the module said of itself at identification.
class HardwareConfig {
public:
    virtual ~HardwareConfig() = default;
    void Set(int manufacturerCode, int familyCode, int memberCode, std::string_view revisionText);

    int manufacturer = 0;
    int family = 0;
    int member = 0;
    std::string revision;  // at most four characters
};

// One ROM (or the user bank, id 0) with its object counts.
struct SimmEntry {
    std::int32_t id = 0;
    std::int32_t presets = 0;
    std::int32_t instruments = 0;
    std::int32_t arps = 0;
    std::int32_t demos = 0;
    std::int32_t setups = 0;
    std::int32_t riffs = 0;
    bool isRom = false;

    std::int32_t CountOf(int kind) const;
};

// The installed ROMs in the order the module reports them, the user bank last.
struct SimmTable {
    static constexpr std::size_t kCapacity = 8;
    std::size_t count = 0;
    std::array<SimmEntry, kCapacity> rows{};

    void Clear() { *this = SimmTable(); }
};

// All the names of one ROM or of the user bank.
class _SimmData : public RefCountedObject {
public:
    static constexpr std::size_t kNameLength = 16;

    // The names of one kind, all empty when allocated.
    class SimmNameSet {
    public:
        SimmNameSet() = default;
        SimmNameSet(int kind, std::int32_t count);
        int Kind() const { return kind_; }
        std::int32_t Count() const { return static_cast<std::int32_t>(names_.size()); }
        // Empty for an index out of range.
        const std::string& Name(std::int32_t index) const;
        // Keeps at most 16 characters; an index out of range is ignored.
        void SetName(std::int32_t index, std::string_view name);
        void Reallocate(std::int32_t count);

    private:
        int kind_ = 0;
        std::vector<std::string> names_;
    };

    _SimmData(std::int32_t id, std::int32_t presets, std::int32_t instruments, std::int32_t arps,
              std::int32_t setups, std::int32_t demos, std::int32_t riffs, bool isRom);

    std::int32_t Id() const { return id_; }
    bool IsRom() const { return isRom_; }
    // The set of kind 1 to 6; nullptr for any other kind.
    SimmNameSet* Names(int kind);
    const SimmNameSet* Names(int kind) const;

private:
    std::int32_t id_;
    std::array<SimmNameSet, kLastObjectKind> sets_;
    bool isRom_;
};

using SimmMap = std::map<std::int32_t, TPtr<_SimmData>>;

inline constexpr std::string_view kNotInstalled = "(not instld)";

// The name of object index of kind in ROM romId: "(not instld)" for a ROM that is not there or a
// kind that is not 1 to 6, the empty text for an index out of range.
std::string LookupObjectName(const SimmMap& map, int kind, std::int32_t romId, std::int32_t index);

// Stores a user bank name after the user renamed or saved an object.
void SetUserObjectName(SimmMap& map, int kind, std::int32_t index, std::string_view name);

// The sum of the ROM ids of every entry: the fingerprint of the installed ROMs.
std::int32_t RomHash(const SimmMap& map);

// Objects of every kind in every ROM (the user bank not counted), to size progress displays.
std::int32_t TotalObjectCount(const SimmTable& table);

}  // namespace tonarch
