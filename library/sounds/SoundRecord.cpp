// Reading an object of the library from its dump: kind, name, fingerprint, slot and ROMs.
#include "library/sounds/SoundRecord.h"

#include <array>

#include "library/sounds/RomNeeds.h"
#include "library/sounds/SoundFingerprint.h"
#include "module/setup/SetupDumpLayout.h"
#include "protocol/PresetDumpCodec.h"
#include "protocol/ProteusProtocol.h"
#include "protocol/SysExFields.h"
#include "protocol/SysExFileWalk.h"

namespace tonarch {
namespace {

// Indexed by SoundKind's value, so the enum's order must match this array for SoundKindWord and
// SoundKindOfWord.
constexpr std::array<std::string_view, 4> kKindWords = {"preset", "arp", "setup", "tuning"};

// Where an arp dump holds what it is.
struct ArpField {
    static constexpr std::size_t kNumber = 6;
    static constexpr std::size_t kShape = 8;  // w1, w2 and the loop point
    static constexpr std::size_t kName = 14;
    static constexpr std::size_t kNameLength = 12;
    // The same place as kArpStepsAt in SysExRemap.cpp; the ROM id follows the steps.
    static constexpr std::size_t kSteps = 26;
};
// A tuning bulk dump: the program, the name, then the notes and a checksum.
struct TuningField {
    static constexpr std::size_t kProgram = 5;
    static constexpr std::size_t kName = 6;
    static constexpr std::size_t kNameLength = 16;
    static constexpr std::size_t kNotes = 22;
};
// The name bytes of a whole preset's data.
constexpr std::size_t kPresetNameBytes = 16;

// A size over 6 keeps message[5] in range; byte 3 is not checked.
bool IsModuleMessage(std::span<const std::uint8_t> message, std::uint8_t command) {
    return message.size() > 6 && message[0] == 0xF0 && message[1] == 0x18 && message[2] == 0x0F &&
           message[4] == 0x55 && message[5] == command && message.back() == 0xF7;
}

bool IsTuningDump(std::span<const std::uint8_t> message) {
    // The size check leaves at least one byte at kNotes before the closing byte; byte 2 is not
    // checked.
    return message.size() > TuningField::kNotes + 1 && message[0] == 0xF0 && message[1] == 0x7E &&
           message[3] == 0x08 && message[4] == 0x01 && message.back() == 0xF7;
}

// The raw messages one after another, framing bytes included.
std::vector<std::uint8_t> Joined(const DumpMessages& messages) {
    std::vector<std::uint8_t> bytes;
    for (const auto message : messages) {
        bytes.insert(bytes.end(), message.begin(), message.end());
    }
    return bytes;
}

// Trailing blanks go first, then leading ones; an all-blank text gives "".
std::string TrimmedText(const SysExFields& fields, std::size_t at, std::size_t count) {
    std::string text = WithoutTrailingSpaces(fields.Text(at, count));
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

std::optional<SoundRecord> ReadPreset(const DumpMessages& messages) {
    const auto dump = JoinWholePresetDump(messages);
    // The name bytes must all be there for the subspan below.
    if (!dump || dump->data.size() < kPresetNameBytes) {
        return std::nullopt;
    }
    const PresetValues values = ReadPresetValues(*dump);
    SoundRecord record;
    record.kind = SoundKind::kPreset;
    record.name = values.name;
    record.roms = RomsNeeded(values);
    // The slot and the bank come from the header, not from the data.
    record.slot = dump->header.preset;
    record.bank = dump->header.romId;
    SoundFingerprint fingerprint(SoundKindWord(record.kind));
    // The counts go in, so the same data cut into sections differently gives another fingerprint.
    // The name is left out, so a renamed preset keeps its fingerprint.
    for (const int count : dump->header.counts) {
        fingerprint.AddNumber(count);
    }
    fingerprint.Add(std::span(dump->data).subspan(kPresetNameBytes));
    record.fingerprint = fingerprint.Hex();
    return record;
}

std::optional<SoundRecord> ReadArp(std::span<const std::uint8_t> message) {
    const SysExFields fields(message);
    if (!fields.Has(ArpField::kSteps, 0)) {
        return std::nullopt;
    }
    SoundRecord record;
    record.kind = SoundKind::kArp;
    record.name = TrimmedText(fields, ArpField::kName, ArpField::kNameLength);
    record.slot = fields.Value14(ArpField::kNumber);
    // The steps as far as the shape says and the message goes; the field after them is the
    // ROM id a write to a user arp clears, part of where the arp was, not of how it sounds.
    const std::size_t stepBytes = 2 * static_cast<std::size_t>(fields.Value14(ArpField::kShape)) *
                                  static_cast<std::size_t>(fields.Value14(ArpField::kShape + 2));
    const auto rest = fields.Rest(ArpField::kSteps);
    SoundFingerprint fingerprint(SoundKindWord(record.kind));
    // The six shape bytes between kShape and kName; the name is left out, as for presets.
    fingerprint.Add(message.subspan(ArpField::kShape, ArpField::kName - ArpField::kShape));
    // The shape's two 14-bit values give the step bytes: width 4 and count 16 give 128. A message
    // shorter than that gives what it has.
    fingerprint.Add(rest.subspan(0, std::min(stepBytes, rest.size())));
    record.fingerprint = fingerprint.Hex();
    return record;
}

std::optional<SoundRecord> ReadSetup(std::span<const std::uint8_t> message) {
    if (CheckSetupDump(message).fault != SetupDumpFault::kNone) {
        return std::nullopt;
    }
    const SysExFields fields(message);
    SoundRecord record;
    record.kind = SoundKind::kSetup;
    record.name = TrimmedText(fields, kSetupNameAt, kSetupNameLength);
    const std::size_t nameEnd = kSetupNameAt + kSetupNameLength;
    SoundFingerprint fingerprint(SoundKindWord(record.kind));
    // Everything from the counts up to the name; the name itself is left out.
    fingerprint.Add(message.subspan(kSetupCountsAt, kSetupNameAt - kSetupCountsAt));
    // The device id lies in the MIDI section, after the general values, whose count firmware
    // versions differ in: its place comes from the counts of the dump's own header. It tells
    // where the setup was, not how it sounds.
    if (const auto deviceIdAt = SetupDumpDeviceIdOffset(message)) {
        // The values after the name up to the device id, then everything after its two bytes.
        fingerprint.Add(message.subspan(nameEnd, *deviceIdAt - nameEnd));
        fingerprint.Add(fields.Rest(*deviceIdAt + 2));
    } else {
        // Without a device id place, everything after the name goes in.
        fingerprint.Add(fields.Rest(nameEnd));
    }
    record.fingerprint = fingerprint.Hex();
    return record;
}

std::optional<SoundRecord> ReadTuning(std::span<const std::uint8_t> message) {
    const SysExFields fields(message);
    SoundRecord record;
    record.kind = SoundKind::kTuning;
    record.name = TrimmedText(fields, TuningField::kName, TuningField::kNameLength);
    // A single byte, not a 14-bit value.
    record.slot = fields.Byte(TuningField::kProgram);
    // The notes without the checksum before the closing byte.
    const auto notes = fields.Rest(TuningField::kNotes);
    SoundFingerprint fingerprint(SoundKindWord(record.kind));
    fingerprint.Add(notes.empty() ? notes : notes.first(notes.size() - 1));
    record.fingerprint = fingerprint.Hex();
    return record;
}

// Arp, then setup, then tuning; any other message gives nothing.
std::optional<SoundRecord> ReadOneMessage(std::span<const std::uint8_t> message) {
    if (IsModuleMessage(message, ProteusCommand::kArpDump)) {
        return ReadArp(message);
    }
    if (IsModuleMessage(message, ProteusCommand::kSetupDump)) {
        return ReadSetup(message);
    }
    if (IsTuningDump(message)) {
        return ReadTuning(message);
    }
    return std::nullopt;
}

}  // namespace

std::string_view SoundKindWord(SoundKind kind) {
    return kKindWords[static_cast<std::size_t>(kind)];
}

std::optional<SoundKind> SoundKindOfWord(std::string_view word) {
    for (std::size_t i = 0; i < kKindWords.size(); ++i) {
        if (kKindWords[i] == word) {
            return static_cast<SoundKind>(i);
        }
    }
    return std::nullopt;
}

// "Bass : Deep" gives "Bass"; a name without a colon, or starting with one, gives "".
std::string CategoryOf(std::string_view name) {
    const std::size_t colon = name.find(':');
    if (colon == std::string_view::npos) {
        return {};
    }
    std::string_view category = name.substr(0, colon);
    while (!category.empty() && category.front() == ' ') {
        category.remove_prefix(1);
    }
    while (!category.empty() && category.back() == ' ') {
        category.remove_suffix(1);
    }
    return std::string(category);
}

std::optional<SoundRecord> ReadSound(const DumpMessages& messages) {
    if (messages.empty()) {
        return std::nullopt;
    }
    std::optional<SoundRecord> record;
    // A header makes the messages a preset. Otherwise only a lone message can be an arp, setup or
    // tuning dump, and several messages give nothing.
    if (ParsePresetDumpHeader(messages.front())) {
        record = ReadPreset(messages);
    } else if (messages.size() == 1) {
        record = ReadOneMessage(messages.front());
    }
    if (record) {
        record->category = CategoryOf(record->name);
        // The record keeps the messages as given, joined.
        record->dump = Joined(messages);
    }
    return record;
}

std::optional<SoundRecord> ReadSoundFromFile(std::span<const std::uint8_t> bytes) {
    const SysExFileLayout layout = WalkSysExFile(bytes);
    if (!layout.damage.empty()) {
        return std::nullopt;
    }
    DumpMessages messages;
    for (const SysExFileMessage& message : layout.messages) {
        messages.push_back(bytes.subspan(message.offset, message.length));
    }
    return ReadSound(messages);
}

std::vector<SoundRecord> ReadSoundsFromFile(std::span<const std::uint8_t> bytes) {
    // First the file as one object: a whole preset or a lone message.
    if (auto whole = ReadSoundFromFile(bytes)) {
        return {std::move(*whole)};
    }
    const SysExFileLayout layout = WalkSysExFile(bytes);
    std::vector<SoundRecord> records;
    if (!layout.damage.empty()) {
        return records;
    }
    // One object's messages: a preset's header takes the data blocks that follow it.
    std::vector<DumpMessages> objects;
    for (const SysExFileMessage& place : layout.messages) {
        const auto message = bytes.subspan(place.offset, place.length);
        const bool block = ParsePresetDataBlock(message).has_value();
        // A block joins the object before it only when that object began with a header. A stray
        // block becomes an object of its own and is read like any lone message.
        if (block && !objects.empty() && ParsePresetDumpHeader(objects.back().front())) {
            objects.back().push_back(message);
        } else {
            objects.push_back({message});
        }
    }
    // Objects that read as nothing are dropped without a word.
    for (const DumpMessages& object : objects) {
        if (auto record = ReadSound(object)) {
            records.push_back(std::move(*record));
        }
    }
    return records;
}

}  // namespace tonarch
