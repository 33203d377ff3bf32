// The layout of a setup dump from the counts in its header.
#include "module/setup/SetupDumpLayout.h"

#include "protocol/ProteusProtocol.h"
#include "protocol/SysExValue.h"

namespace tonarch {
namespace {

// Covers the six-byte prefix and the seven counts at bytes 6 to 19 (five sections, then channels
// and values per channel). A shorter dump has no counts to read.
constexpr std::size_t kMinimumHeader = 20;
// Each trailing section opens with two 14-bit counts: its records and the values per record.
constexpr std::size_t kSectionHeader = 4;

// A count of the header: never negative, whatever the high bit of its bytes.
std::uint32_t Count14(std::span<const std::uint8_t> dump, std::uint64_t at) {
    const auto i = static_cast<std::size_t>(at);
    // Masking the high bit keeps each byte within 0..127, so a count lies in 0..16383. For
    // example, bytes 0x10 0x01 give 16 + 128 = 144.
    return static_cast<std::uint32_t>(dump[i] & 0x7F) |
           (static_cast<std::uint32_t>(dump[i + 1] & 0x7F) << 7);
}

// Byte 3, the device id, is not compared, so a dump from a module at any id passes.
bool HasSetupPrefix(std::span<const std::uint8_t> dump) {
    return dump[0] == SysExByte::kStart && dump[1] == SysExByte::kManufacturer &&
           dump[2] == SysExByte::kFamily && dump[4] == SysExByte::kEditorByte &&
           dump[5] == ProteusCommand::kSetupDump;
}

}  // namespace

SetupDumpCheck CheckSetupDump(std::span<const std::uint8_t> dump) {
    SetupDumpCheck check;
    if (dump.empty()) {
        check.fault = SetupDumpFault::kEmpty;
        return check;
    }
    if (dump.size() < kMinimumHeader) {
        check.fault = SetupDumpFault::kShorterThanHeader;
        return check;
    }
    if (!HasSetupPrefix(dump)) {
        check.fault = SetupDumpFault::kPrefix;
        return check;
    }
    SetupDumpLayout& layout = check.layout;
    // The closing byte is no value: nothing is read from it or written over it.
    layout.dataEnd = dump.back() == SysExByte::kEnd ? dump.size() - 1 : dump.size();
    // The sections follow one another from byte 36, two bytes per value. Counts of 17 and 3 put
    // the general section at 36 and the MIDI section at 70.
    std::uint64_t at = kSetupSectionsAt;
    for (std::size_t s = 0; s < SetupDumpLayout::kSections; ++s) {
        layout.counts[s] = Count14(dump, kSetupCountsAt + 2 * s);
        layout.starts[s] = at;
        at += 2ull * layout.counts[s];
    }
    // The channel counts follow the five section counts, at bytes 16 and 18.
    layout.channels = Count14(dump, kSetupCountsAt + 10);
    layout.channelValues = Count14(dump, kSetupCountsAt + 12);
    layout.channelsStart = at;
    layout.fixedEnd = at + 2ull * layout.channels * layout.channelValues;
    if (layout.dataEnd < layout.fixedEnd) {
        check.fault = SetupDumpFault::kShorterThanCounts;
        return check;
    }
    // Fewer than four bytes after the channels still make a valid dump, with trigger and part
    // counts left at 0 and those bytes ignored.
    if (layout.dataEnd - layout.fixedEnd < kSectionHeader) {
        return check;  // no beat triggers or parts
    }
    layout.triggers = Count14(dump, layout.fixedEnd);
    layout.triggerValues = Count14(dump, layout.fixedEnd + 2);
    layout.triggersStart = layout.fixedEnd + kSectionHeader;
    const std::uint64_t triggersEnd =
        layout.triggersStart + 2ull * layout.triggers * layout.triggerValues;
    if (layout.dataEnd < triggersEnd) {
        check.fault = SetupDumpFault::kShorterThanTriggers;
        return check;
    }
    check.hasTriggers = true;
    // A part section header cut by the closing byte is no part section.
    if (layout.dataEnd - triggersEnd < kSectionHeader) {
        return check;
    }
    // Part counts are read only when a full four-byte header follows the triggers; otherwise parts
    // stay at 0.
    layout.parts = Count14(dump, triggersEnd);
    layout.partValues = Count14(dump, triggersEnd + 2);
    layout.partsStart = triggersEnd + kSectionHeader;
    if (layout.dataEnd < layout.partsStart + 2ull * layout.parts * layout.partValues) {
        check.fault = SetupDumpFault::kShorterThanParts;
        return check;
    }
    check.hasParts = true;
    return check;
}

std::optional<std::size_t> SetupDumpDeviceIdOffset(std::span<const std::uint8_t> dump) {
    const SetupDumpCheck check = CheckSetupDump(dump);
    if (check.fault != SetupDumpFault::kNone ||
        check.layout.SectionBytes(SetupDumpLayout::kMidi) < kSetupDeviceIdInMidi + 2) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(check.layout.starts[SetupDumpLayout::kMidi] +
                                    kSetupDeviceIdInMidi);
}

bool StampSetupDeviceId(std::span<std::uint8_t> dump, std::uint8_t id) {
    const auto idAt = SetupDumpDeviceIdOffset(dump);
    if (!idAt) {
        return false;
    }
    constexpr std::size_t kPrefixDeviceIdAt = 3;
    const auto value = EncodeValue14(id);
    // The prefix takes the id as one data byte and the MIDI section takes it as a 14-bit value, so
    // the two places agree.
    dump[kPrefixDeviceIdAt] = DataByte(id);
    dump[*idAt] = value[0];
    dump[*idAt + 1] = value[1];
    return true;
}

std::string_view SetupDumpFaultText(SetupDumpFault fault) {
    switch (fault) {
        case SetupDumpFault::kEmpty:
            return "it holds no setup";
        case SetupDumpFault::kShorterThanHeader:
        case SetupDumpFault::kShorterThanCounts:
            return "the setup is cut short: it ends before the settings its header announces";
        case SetupDumpFault::kPrefix:
            return "it is not a setup dump of this module family";
        case SetupDumpFault::kShorterThanTriggers:
            return "the setup is cut short: it ends before its beat triggers";
        case SetupDumpFault::kShorterThanParts:
            return "the setup is cut short: it ends before its beat parts";
        case SetupDumpFault::kNone:
            break;
    }
    // kNone, and any value outside the enum, gives an empty text.
    return {};
}

bool BeginsAsSetupDump(std::span<const std::uint8_t> message) {
    // The size check comes first, so the prefix test never reads past a short message.
    return message.size() >= kMinimumHeader && HasSetupPrefix(message);
}

}  // namespace tonarch
