// Where each parameter lies in a setup dump, and its reads and writes there.
#include <algorithm>
#include <array>
#include <utility>

#include "catalogue/ProteusData.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "module/link/ModuleLink.h"
#include "module/setup/SetupBuffer.h"
#include "module/transfers/ModuleCommands.h"
#include "module/transfers/OtherDumps.h"
#include "protocol/SysExValue.h"
#include "services/Logger.h"

namespace tonarch {
namespace {

// Which part of a setup dump a parameter lies in. kGeneral through kMulti must keep the order of
// SetupDumpLayout::Section, because FindPlace turns one into the other by subtracting kGeneral.
enum class Area { kName, kGeneral, kMidi, kEffects, kArp, kMulti, kChannel, kTrigger, kPart };

// A parameter's place within its area. offset is a byte offset from the area's first byte;
// romIdOffset, when present, is where the 14-bit ROM id paired with the value lies in the same
// area.
struct Location {
    Area area = Area::kGeneral;
    std::uint32_t offset = 0;
    std::optional<std::uint32_t> romIdOffset;
};

// Parameter numbers of the general section with the byte offset of each value. Each value takes
// two bytes, so every offset is even. Offset 34, which no entry here uses, holds the riff's ROM
// id.
constexpr std::array<std::pair<std::int32_t, std::uint32_t>, 17> kGeneral = {{
    {MASTER_CLOCK_TEMPO, 0},
    {MASTER_FX_BYPASS, 2},
    {MASTER_TRANSPOSE, 4},
    {MASTER_TUNE, 6},
    {MASTER_BEND_RANGE, 8},
    {MASTER_VEL_CURVE, 10},
    {MASTER_OUTPUT_FORMAT, 12},
    {MASTER_QUICK_EDIT, 14},
    {DEEP_EDIT, 16},
    {EDIT_ALL_LAYERS, 18},
    {BEATS_MODE, 22},
    {BEATS_CHANNEL, 24},
    {BEATS_TRIGGER_CHANNEL, 26},
    {BEATS_TRIGGER_OFFSET, 28},
    {BEATS_IGNORE_TEMPO, 30},
    {BEATS_IGNORE_CONTROLLERS, 32},
    {MASTER_BEATS_RIFF_NDX, 36},
}};
constexpr std::uint32_t kRiffRomIdOffset = 34;
constexpr std::uint32_t kArpPatternRomIdOffset = 38;
constexpr std::uint32_t kChannelPresetRomIdOffset = 16;
// Taken as a parameter number of its own for the channel value at offset 12. The table is searched
// by number only, so no other entry may share it.
constexpr std::int32_t kUnnamedChannelState = 136;

constexpr std::array<std::pair<std::int32_t, std::uint32_t>, 8> kChannel = {{
    {MULTIMODE_PRESET, 0},
    {MULTIMODE_VOLUME, 2},
    {MULTIMODE_PAN, 4},
    {MULTIMODE_MIX_OUTPUT, 6},
    {MULTIMODE_ARP, 8},
    {MULTIMODE_CHANNEL_ENABLE, 10},
    {kUnnamedChannelState, 12},
    {MULTIMODE_RECV_PROG_CHANGE, 14},
}};

// A linear search of a (number, offset) table. It gives nothing when the number is absent, so
// Locate can go on to the next area.
std::optional<std::uint32_t> Offset(std::span<const std::pair<std::int32_t, std::uint32_t>> table,
                                    std::int32_t number) {
    const auto found = std::find_if(table.begin(), table.end(),
                                    [number](const auto& entry) { return entry.first == number; });
    return found != table.end() ? std::optional<std::uint32_t>(found->second) : std::nullopt;
}

// The byte offset of a value in a run of consecutive parameter numbers starting at first, two
// bytes per value after at. For example, number A+2 of the MIDI A-to-L controls lies at 6 + 2 x 2
// = 10. Callers check the range first, so number is never below first.
std::uint32_t From(std::int32_t number, std::int32_t first, std::uint32_t at = 0) {
    return at + 2 * static_cast<std::uint32_t>(number - first);
}

// Maps a parameter number to its area and offset, trying the areas in turn. Each range takes the
// numbers between its first and last constants as consecutive. A number with no place gives
// nothing, and callers treat that as a parameter held elsewhere.
std::optional<Location> Locate(std::int32_t number) {
    if (number >= MULTI_NAME_CHAR0 && number <= MULTI_NAME_CHAR15) {
        // Name characters are single raw bytes, so their offset steps by one, not two.
        return Location{Area::kName, static_cast<std::uint32_t>(number - MULTI_NAME_CHAR0), {}};
    }
    if (const auto at = Offset(kGeneral, number)) {
        if (number == MASTER_BEATS_RIFF_NDX) {
            return Location{Area::kGeneral, *at, kRiffRomIdOffset};
        }
        return Location{Area::kGeneral, *at, {}};
    }
    if (number == MASTER_MIDI_MODE || number == MASTER_MIDI_MODE_CHANGE ||
        number == MASTER_MIDI_ID) {
        // Mode sits at 0, mode change at 2 and device id at 4. Offset 4 is the same place as
        // kSetupDeviceIdInMidi, so an edit of the id lands where StampSetupDeviceId writes it.
        const std::uint32_t at = number == MASTER_MIDI_MODE ? 0 : number == MASTER_MIDI_ID ? 4 : 2;
        return Location{Area::kMidi, at, {}};
    }
    if (number >= MASTER_MIDI_A_CONTROL && number <= MASTER_MIDI_L_CONTROL) {
        return Location{Area::kMidi, From(number, MASTER_MIDI_A_CONTROL, 6), {}};
    }
    if (number >= MASTER_MIDI_M_CONTROL && number <= MASTER_MIDI_P_CONTROL) {
        // The M-to-P controls start again at byte 44 of the MIDI section rather than straight
        // after the L control.
        return Location{Area::kMidi, From(number, MASTER_MIDI_M_CONTROL, 44), {}};
    }
    if (number >= MASTER_FX_A_ALGORITHM && number <= MASTER_FX_B_MIX_SEND4) {
        return Location{Area::kEffects, From(number, MASTER_FX_A_ALGORITHM), {}};
    }
    if (number >= MASTER_ARP_STATUS && number <= MASTER_ARP_POSTDELAY) {
        if (number == MASTER_ARP_PATTERN) {
            return Location{Area::kArp, From(number, MASTER_ARP_STATUS), kArpPatternRomIdOffset};
        }
        return Location{Area::kArp, From(number, MASTER_ARP_STATUS), {}};
    }
    if (number >= MULTIMODE_BASIC_CHANNEL && number <= MULTIMODE_TEMPO_CTRL_CHANNEL) {
        return Location{Area::kMulti, From(number, MULTIMODE_BASIC_CHANNEL), {}};
    }
    if (const auto at = Offset(kChannel, number)) {
        if (number == MULTIMODE_PRESET) {
            return Location{Area::kChannel, *at, kChannelPresetRomIdOffset};
        }
        return Location{Area::kChannel, *at, {}};
    }
    if (number == BEAT_TRIGGER_KEY || number == BEAT_TRIGGER_LATCH) {
        return Location{Area::kTrigger, From(number, BEAT_TRIGGER_KEY), {}};
    }
    if (number >= BEATS_VELOCITY && number <= BEATS_GROUP) {
        return Location{Area::kPart, From(number, BEATS_VELOCITY), {}};
    }
    return std::nullopt;
}

// What a 14-bit value of the dump can hold; nothing else is written, so no byte of 0x80 or more
// gets into the dump.
constexpr std::int32_t kLowest14 = -8192;
constexpr std::int32_t kHighest14 = 16383;
constexpr std::int32_t kHighestNameCharacter = 127;

}  // namespace

// A located value resolved against the current layout. start and bytes bound the section the
// offsets are relative to, or for channels, triggers and parts, the one record chosen.
struct SetupBuffer::Place {
    std::uint64_t start = 0;  // the section's first byte
    std::uint64_t bytes = 0;  // the section's size
    std::uint32_t offset = 0;
    std::optional<std::uint32_t> romIdOffset;
    bool nameByte = false;  // one byte of the header's name, not a 14-bit value

    // Whether a two-byte value at offset at lies wholly inside the section. With bytes 4, offset 2
    // holds (3 < 4) and offset 4 does not, so a section shorter than its parameter list leaves the
    // later values unread.
    bool Holds(std::uint32_t at) const { return at + 1u < bytes; }
};

std::optional<SetupBuffer::Place> SetupBuffer::FindPlace(
    std::int32_t channel, std::int32_t number, bool& refused,
    std::optional<std::int32_t> beatIndex) const {
    // Reset first, so a caller never sees the refusal of an earlier call.
    refused = false;
    const auto location = Locate(number);
    // Gives nothing, without a refusal, both for a number with no place and while no valid layout
    // is held.
    if (!location || !layout_) {
        return std::nullopt;
    }
    const SetupDumpLayout& layout = *layout_;
    Place place;
    place.offset = location->offset;
    place.romIdOffset = location->romIdOffset;
    // One record of a repeated section: index of count records of values each.
    auto record = [&](std::int64_t index, std::uint32_t count, std::uint32_t values,
                      std::uint64_t first) {
        // An index outside the records refuses. This lets callers tell an out-of-range channel,
        // trigger or part from a parameter the dump does not hold. Example: with 9 values per
        // channel, channel 3 covers 18 bytes from channelsStart + 54.
        if (index < 0 || index >= count) {
            refused = true;
            return false;
        }
        place.bytes = 2ull * values;
        place.start = first + place.bytes * static_cast<std::uint64_t>(index);
        return true;
    };
    switch (location->area) {
        case Area::kName:
            // The name lies at fixed bytes 20 to 35 whatever the counts. A valid layout reaches at
            // least byte 36, so these bytes are always inside the dump.
            place.start = kSetupNameAt;
            place.bytes = kSetupNameLength;
            place.nameByte = true;
            break;
        case Area::kGeneral:
        case Area::kMidi:
        case Area::kEffects:
        case Area::kArp:
        case Area::kMulti: {
            // Area kGeneral..kMulti minus kGeneral gives Section 0..4.
            const auto section = static_cast<SetupDumpLayout::Section>(
                static_cast<int>(location->area) - static_cast<int>(Area::kGeneral));
            place.start = layout.starts[section];
            place.bytes = layout.SectionBytes(section);
            break;
        }
        case Area::kChannel:
            if (!record(channel, layout.channels, layout.channelValues, layout.channelsStart)) {
                return std::nullopt;
            }
            break;
        case Area::kTrigger:
            // Trigger and part records are picked by the beat index when one is given, else by the
            // layer the module object reports. A dump without these sections has a count of 0, so
            // every index is refused.
            if (!record(beatIndex.value_or(CurrentLayer()), layout.triggers, layout.triggerValues,
                        layout.triggersStart)) {
                return std::nullopt;
            }
            break;
        case Area::kPart:
            if (!record(beatIndex.value_or(CurrentLayer()), layout.parts, layout.partValues,
                        layout.partsStart)) {
                return std::nullopt;
            }
            break;
    }
    return place;
}

std::int32_t SetupBuffer::Read14(std::uint64_t at) const {
    const std::span<const std::uint8_t> bytes = dump_->Bytes();
    // dataEnd stops before the closing byte, so a value reaching it, or lying past the data, gives
    // a warning and reads as 0.
    if (!layout_ || at + 2 > layout_->dataEnd) {
        TONARCH_LOG(kLogWarning,
                    "Attempt to read from out of range location in setup buffer (msg:0x%x, "
                    "buf_start:0x%x, length:0x%x",
                    at, bytes.data(), bytes.size());
        return 0;
    }
    const auto i = static_cast<std::size_t>(at);
    return DecodeValue14(bytes[i], bytes[i + 1]);
}

void SetupBuffer::Write14(std::uint64_t at, std::int32_t value) {
    const std::span<std::uint8_t> bytes = dump_->MutableBytes();
    // A write out of range is logged and skipped, leaving the dump unchanged.
    if (!layout_ || at + 2 > layout_->dataEnd) {
        TONARCH_LOG(kLogWarning,
                    "Attempt to write to out of range location in setup buffer (msg:0x%x, "
                    "buf_start:0x%x, length:0x%x",
                    at, bytes.data(), bytes.size());
        return;
    }
    const auto encoded = EncodeValue14(value);
    const auto i = static_cast<std::size_t>(at);
    bytes[i] = encoded[0];
    bytes[i + 1] = encoded[1];
}

bool SetupBuffer::GetSetupParameter(std::int32_t channel, Parameter& record) {
    // With no dump, or one that failed validation, every parameter answers false.
    if (!dump_ || !layout_) {
        return false;
    }
    bool refused = false;
    const auto place = FindPlace(channel, record.number, refused);
    // True with the record untouched when the parameter has no place; false only for a refused
    // index.
    if (!place) {
        return !refused;
    }
    std::int32_t value = 0;
    if (place->nameByte) {
        value = dump_->Bytes()[static_cast<std::size_t>(place->start + place->offset)];
    } else if (place->Holds(place->offset)) {
        value = Read14(place->start + place->offset);
    }
    // The old value moves to previousValue. The ROM id is touched only for a parameter that has
    // one, and it reads as 0 when its section cannot hold it.
    record.previousValue = record.value;
    record.value = value;
    if (place->romIdOffset) {
        record.previousRomId = record.romId;
        record.romId =
            place->Holds(*place->romIdOffset) ? Read14(place->start + *place->romIdOffset) : 0;
    }
    return true;
}

std::optional<SetupBuffer::HeldValue> SetupBuffer::HeldValueOf(
    std::int32_t channel, std::int32_t number, std::optional<std::int32_t> beatIndex) const {
    if (!dump_ || !layout_) {
        return std::nullopt;
    }
    bool refused = false;
    const auto place = FindPlace(channel, number, refused, beatIndex);
    // A value outside its section is not the module's: a dump of another firmware that lacks it.
    if (!place || (!place->nameByte && !place->Holds(place->offset)) ||
        (place->romIdOffset && !place->Holds(*place->romIdOffset))) {
        return std::nullopt;
    }
    HeldValue held;
    if (place->nameByte) {
        held.value = dump_->Bytes()[static_cast<std::size_t>(place->start + place->offset)];
    } else {
        // The section checks do not bound the dump's data, so each read is checked against dataEnd
        // too. A value beyond it gives nothing rather than the 0 Read14 would return.
        if (place->start + place->offset + 2 > layout_->dataEnd) {
            return std::nullopt;
        }
        held.value = Read14(place->start + place->offset);
    }
    if (place->romIdOffset) {
        if (place->start + *place->romIdOffset + 2 > layout_->dataEnd) {
            return std::nullopt;
        }
        held.romId = Read14(place->start + *place->romIdOffset);
    }
    return held;
}

bool SetupBuffer::SetSetupParameter(std::int32_t channel, const Parameter& record,
                                    bool validateFirst) {
    // A dump that fails validation here is not written at all.
    if (validateFirst && !ValidateSetupBuffer()) {
        return false;
    }
    return SetSetupParameter(channel, record);
}

bool SetupBuffer::SetSetupParameter(std::int32_t channel, const Parameter& record) {
    if (!dump_ || !layout_) {
        return false;
    }
    bool refused = false;
    const auto place = FindPlace(channel, record.number, refused);
    if (!place) {
        // As for reads: true with nothing written for a parameter without a place, false for a
        // refused index.
        return !refused;
    }
    // Both the value and any ROM id must fit. For example, 16384 is refused while -8192 passes,
    // and a name character above 127 is refused.
    const bool fits = place->nameByte ? record.value >= 0 && record.value <= kHighestNameCharacter
                                      : record.value >= kLowest14 && record.value <= kHighest14 &&
                                            (!place->romIdOffset || (record.romId >= kLowest14 &&
                                                                     record.romId <= kHighest14));
    if (!fits) {
        TONARCH_LOG(kLogWarning, "%s (%d) of %d does not fit the setup buffer", record.name,
                    record.number, record.value);
        return false;
    }
    if (place->nameByte) {
        dump_->MutableBytes()[static_cast<std::size_t>(place->start + place->offset)] =
            static_cast<std::uint8_t>(record.value);
        return true;
    }
    // A value or ROM id beyond a short section is skipped without notice, and the call still
    // answers true.
    if (place->Holds(place->offset)) {
        Write14(place->start + place->offset, record.value);
    }
    if (place->romIdOffset && place->Holds(*place->romIdOffset)) {
        Write14(place->start + *place->romIdOffset, record.romId);
    }
    return true;
}

}  // namespace tonarch
