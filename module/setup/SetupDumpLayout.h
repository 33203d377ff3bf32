#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tonarch {

// Where the parts of one setup dump lie, read from the counts in its header. The counts are
// read unsigned (0 to 16383) and every position is 64-bit, so no count can wrap a position:
// everything the layout names lies before the dump's closing 0xF7.
struct SetupDumpLayout {
    enum Section : std::size_t { kGeneral, kMidi, kEffects, kArp, kMulti, kSections };

    std::uint64_t dataEnd = 0;  // the closing 0xF7 (the length when there is none)
    std::uint32_t counts[kSections] = {};
    std::uint64_t starts[kSections] = {};
    std::uint32_t channels = 0;       // H
    std::uint32_t channelValues = 0;  // L
    std::uint64_t channelsStart = 0;
    std::uint64_t fixedEnd = 0;  // the end of the channel blocks
    std::uint32_t triggers = 0;
    std::uint32_t triggerValues = 0;
    std::uint64_t triggersStart = 0;  // the first trigger, after its section header
    std::uint32_t parts = 0;
    std::uint32_t partValues = 0;
    std::uint64_t partsStart = 0;

    std::uint64_t SectionBytes(Section section) const { return 2ull * counts[section]; }
};

// Why a dump is not a setup dump, in the order the checks run.
enum class SetupDumpFault {
    kNone,
    kEmpty,
    kShorterThanHeader,
    kPrefix,
    kShorterThanCounts,
    kShorterThanTriggers,
    kShorterThanParts,
};

struct SetupDumpCheck {
    SetupDumpFault fault = SetupDumpFault::kNone;
    SetupDumpLayout layout;  // meaningful when fault is kNone
    bool hasTriggers = false;
    bool hasParts = false;
};

inline constexpr std::size_t kSetupNameAt = 20;
inline constexpr std::size_t kSetupNameLength = 16;
inline constexpr std::size_t kSetupSectionsAt = 36;
inline constexpr std::size_t kSetupCountsAt = 6;
// The module's MIDI device id is the third value of the MIDI section.
inline constexpr std::size_t kSetupDeviceIdInMidi = 4;

// Checks a setup dump: F0 18 0F, any device id, 55 1C, then every section its counts announce.
SetupDumpCheck CheckSetupDump(std::span<const std::uint8_t> dump);

// Whether a message has a setup dump's header, whatever follows.
bool BeginsAsSetupDump(std::span<const std::uint8_t> message);

// What is wrong with a setup dump, in words for the user (the log keeps the details); empty for
// kNone.
std::string_view SetupDumpFaultText(SetupDumpFault fault);

// Where a valid setup dump carries the module's MIDI device id (byte 36 + 2 x general count + 4);
// nothing when the dump is not valid or its MIDI section does not hold the id.
std::optional<std::size_t> SetupDumpDeviceIdOffset(std::span<const std::uint8_t> dump);

// Makes a valid setup dump carry device id id, in its prefix and in its MIDI section, as a dump
// the module at that id sends. False, with the dump as it was, when it is not valid or holds no
// id.
bool StampSetupDeviceId(std::span<std::uint8_t> dump, std::uint8_t id);

}  // namespace tonarch
