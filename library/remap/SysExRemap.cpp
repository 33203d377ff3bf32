// The ROM ids of the module's dumps in a SysEx file, changed in place: whole presets, setups and
// arps. Every position is checked against the message that holds it.
#include <algorithm>
#include <optional>

#include "catalogue/parameters/ParameterNumbers.h"
#include "library/remap/FileRemap.h"
#include "library/sounds/PresetDumpValues.h"
#include "module/setup/SetupDumpLayout.h"
#include "module/transfers/PresetDumpLayout.h"
#include "platform/text/Format.h"
#include "protocol/PresetDumpCodec.h"
#include "protocol/ProteusProtocol.h"
#include "protocol/SysExFileWalk.h"
#include "protocol/SysExFraming.h"
#include "protocol/SysExValue.h"

namespace tonarch {
namespace {

// Where the setup dump keeps the ROM ids, within their sections.
constexpr std::size_t kBeatsRiffRomAt = 34;   // general section
constexpr std::size_t kArpPatternRomAt = 38;  // arpeggiator section
// Counted from the start of each channel's block, which holds two bytes for each of the layout's
// channelValues.
constexpr std::size_t kChannelPresetRomAt = 16;
// The arp dump's steps begin here; the ROM id follows them.
constexpr std::size_t kArpStepsAt = 26;
// Two 14-bit values sit here, a width and a count; 2 × width × count bytes of steps follow from
// kArpStepsAt.
constexpr std::size_t kArpShapeAt = 8;
constexpr std::size_t kArpNameAt = 14;
constexpr std::size_t kArpNameLength = 12;

// Works on a copy of the file. Run walks the messages in order and hands each whole preset, setup
// dump and arp dump to Preset, Setup or Arp, which write new ids into result_.bytes through
// Change. The first problem replaces result_ with a refusal, so a refused file never comes back
// half changed.
class SysExRemapper {
public:
    SysExRemapper(std::span<const std::uint8_t> bytes, const RomMap& map)
        : input_(bytes), map_(map) {
        // Every read of a message's layout goes to input_ and every write to this copy; Change
        // alone reads the copy, at positions nothing wrote before.
        result_.bytes.assign(bytes.begin(), bytes.end());
    }

    FileRemap Run() {
        const std::span<const std::uint8_t> bytes = input_;
        const SysExFileLayout layout = WalkSysExFile(bytes);
        if (!layout.damage.empty()) {
            // A damaged file is refused before any message is looked at.
            return Refuse(Format("the file is damaged at byte %u", layout.damage.front().offset));
        }
        std::size_t i = 0;
        while (i < layout.messages.size()) {
            const SysExFileMessage& message = layout.messages[i];
            const auto bytesOf = bytes.subspan(message.offset, message.length);
            // Only the message at i is checked here; a preset's data blocks are checked in Preset.
            if (IsModuleDump(bytesOf) && !DataIsSevenBit(bytesOf)) {
                // A byte over 127 inside cannot have come from the module; its id would be read
                // without its top bit and written back without it.
                return Refuse(Format("the dump at byte %u is damaged: it holds a byte over 127",
                                     message.offset));
            }
            // The header takes every data block directly after it; the first message that is no
            // block ends the preset.
            if (ParsePresetDumpHeader(bytesOf)) {
                std::size_t end = i + 1;
                while (end < layout.messages.size() &&
                       ParsePresetDataBlock(bytes.subspan(layout.messages[end].offset,
                                                          layout.messages[end].length))) {
                    ++end;
                }
                // Preset has already put its refusal into result_.
                if (!Preset(std::span(layout.messages).subspan(i, end - i))) {
                    return result_;
                }
                i = end;
                continue;
            }
            // Reached for a preset-dump message that is no parseable header. A data block reaching
            // here had no header before it, since the blocks after a header were taken above.
            if (const auto subCode = PresetDumpSubCodeOf(bytesOf)) {
                const bool header = *subCode == PresetDumpSubCode::kHandshakenHeader ||
                                    *subCode == PresetDumpSubCode::kUnacknowledgedHeader;
                const bool block = *subCode == PresetDumpSubCode::kHandshakenData ||
                                   *subCode == PresetDumpSubCode::kUnacknowledgedData;
                return Refuse(Format(
                    header  ? "the preset dump header at byte %u is damaged"
                    : block ? "the preset dump message at byte %u stands without its header"
                            : "the message at byte %u is a preset section, not a whole preset: "
                              "its ROM ids are not changed",
                    message.offset));
            }
            // Messages of other kinds are passed over and stay as they are.
            if (IsModuleCommand(bytesOf, ProteusCommand::kSetupDump)) {
                if (!Setup(message)) {
                    return result_;
                }
            } else if (IsModuleCommand(bytesOf, ProteusCommand::kArpDump)) {
                if (!Arp(message)) {
                    return result_;
                }
            }
            ++i;
        }
        // ok is set only once every message got through.
        result_.ok = true;
        return std::move(result_);
    }

private:
    static bool IsModuleDump(std::span<const std::uint8_t> bytes) {
        return PresetDumpSubCodeOf(bytes) || IsModuleCommand(bytes, ProteusCommand::kSetupDump) ||
               IsModuleCommand(bytes, ProteusCommand::kArpDump);
    }

    // Every byte between the opening 0xF0 and the closing 0xF7 below 0x80.
    static bool DataIsSevenBit(std::span<const std::uint8_t> bytes) {
        // Messages shorter than two bytes pass, having no bytes between the framing ones.
        return bytes.size() < 2 || std::all_of(bytes.begin() + 1, bytes.end() - 1,
                                               [](std::uint8_t byte) { return byte < 0x80; });
    }

    // Nothing of the work so far goes into the refusal: its bytes, changes and objects are empty.
    FileRemap Refuse(std::string problem) {
        FileRemap refused;
        refused.problem = std::move(problem);
        return refused;
    }

    // Changes the 14-bit id at at (two bytes of the file) when the map names it; true when it
    // did.
    bool Change(std::size_t low, std::size_t high, const std::string& where) {
        // An id the map does not name leaves the bytes and the changes as they are. Each position
        // is looked up once, so with 4=5 and 5=4 a 4 becomes 5 and stays 5, and the two ROMs swap
        // rather than chain.
        const std::int32_t id = DecodeValue14(result_.bytes[low], result_.bytes[high]);
        const auto replaced = map_.find(id);
        if (replaced == map_.end()) {
            return false;
        }
        const auto encoded = EncodeValue14(replaced->second);
        result_.bytes[low] = encoded[0];
        result_.bytes[high] = encoded[1];
        // Logs the place, the old and new id and the file offset of the low byte.
        result_.changes.push_back({where, id, replaced->second, low});
        return true;
    }

    static std::string Text(std::span<const std::uint8_t> bytes) {
        std::string text;
        for (const std::uint8_t byte : bytes) {
            text.push_back(static_cast<char>(byte & 0x7F));
        }
        const std::size_t last = text.find_last_not_of(' ');
        const std::size_t first = text.find_first_not_of(' ');
        // When any byte is no space, first is found too; an all-blank text gives "".
        return last == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    }

    // A whole preset: the header and the data blocks after it.
    bool Preset(std::span<const SysExFileMessage> messages) {
        const std::span<const std::uint8_t> bytes = input_;
        DumpMessages spans;
        for (const SysExFileMessage& message : messages) {
            spans.push_back(bytes.subspan(message.offset, message.length));
            // Run checked only the header; the data blocks are checked here, before any is joined.
            if (!DataIsSevenBit(spans.back())) {
                result_ = Refuse(Format("the dump at byte %u is damaged: it holds a byte over 127",
                                        message.offset));
                return false;
            }
        }
        // Fails on a missing or short block or one with a wrong checksum.
        const auto dump = JoinWholePresetDump(spans);
        if (!dump) {
            result_ = Refuse(Format(
                "the preset dump at byte %u is not whole: a block is missing, short or has a "
                "wrong checksum",
                messages.front().offset));
            return false;
        }
        const std::string object = Format("preset \"%s\"", ReadPresetValues(*dump).name);
        result_.objects.push_back(object);
        // The file offset of every data byte the header announces, and the block it lies in.
        std::vector<std::size_t> at;
        std::vector<std::size_t> blockOf;
        // at[pos] is the file offset of dump byte pos, and blockOf[pos] is the message holding it.
        // Stopping at the announced length matches the join's trim. Were 150 bytes announced over
        // two 100-byte blocks, at would get 100 offsets from the first block and 50 from the
        // second.
        for (std::size_t b = 1; b < messages.size() && at.size() < dump->data.size(); ++b) {
            const auto block = ParsePresetDataBlock(spans[b]);
            // ParsePresetDataBlock took each of these messages in Run, so block holds a value.
            for (std::size_t k = 0; k < block->data.size() && at.size() < dump->data.size(); ++k) {
                at.push_back(messages[b].offset + PresetDumpField::kBlockData + k);
                blockOf.push_back(b);
            }
        }
        // Indexed like messages; entry 0, the header, is never rechecksummed by the loop below.
        std::vector<bool> changed(messages.size(), false);
        const std::size_t headerAt = messages.front().offset + PresetDumpField::kRomId;
        Change(headerAt, headerAt + 1, object + ", the ROM it belongs to");
        // ForEachRomId stops where fewer than two data bytes remain, so at[pos + 1] exists. A
        // value may straddle two blocks, with its low byte at the end of one and its high byte at
        // the start of the next, so both blocks are marked.
        ForEachRomId(*dump, [&](std::size_t pos, const std::string& where) {
            if (Change(at[pos], at[pos + 1], object + ", " + where)) {
                changed[blockOf[pos]] = true;
                changed[blockOf[pos + 1]] = true;
            }
        });
        for (std::size_t b = 1; b < messages.size(); ++b) {
            if (changed[b]) {
                // spans[b] is the block as read, whose checksum decides whether a new one is
                // written.
                Rechecksum(spans[b], messages[b].offset);
            }
        }
        return true;
    }

    // A block's new checksum. A block that carries 0x7F keeps it: the module takes 0x7F as
    // "unchecked" whatever the sum, and a block the sender marked so could after the change sum
    // to 0x7F by chance, so that the way back would take the mark for a sum and give the file
    // back with another byte.
    void Rechecksum(std::span<const std::uint8_t> before, std::size_t offset) {
        const auto block = ParsePresetDataBlock(before);
        if (block->checksum == kUncheckedChecksum) {
            return;
        }
        const std::size_t dataAt = offset + PresetDumpField::kBlockData;
        // The data as it is now, with its changed ids, read from the copy.
        const std::span<const std::uint8_t> now(result_.bytes.data() + dataAt, block->data.size());
        // The checksum byte sits right after the block's data.
        result_.bytes[dataAt + block->data.size()] = BlockChecksum(now);
    }

    // Calls visit with the place in the dump's data of each value that is a ROM id, and what it
    // is, as far as the data goes.
    template <typename Visit>
    static void ForEachRomId(const WholePresetDump& dump, Visit visit) {
        // Walks the dump the way ReadPresetValues does, two bytes a value: the name, the
        // preset-wide sections, then each layer's sections. A change to one walk must go into the
        // other, or ids would be sought at the wrong places.
        const std::size_t size = dump.data.size();
        std::size_t pos = std::min(kPresetDumpNameLength, size);
        const PresetDumpCounts& counts = dump.header.counts;
        auto section = [&](int count, const std::vector<std::int32_t>& numbers, int layer) {
            // A negative count reads nothing.
            for (std::size_t i = 0; i < static_cast<std::size_t>(std::max(count, 0)); ++i) {
                // pos never passes size: it starts at most at size and grows by two only when two
                // bytes remain.
                if (size - pos < 2) {
                    return false;
                }
                // A place past the section's numbers is looked up as number 0.
                const std::int32_t number = i < numbers.size() ? numbers[i] : 0;
                if (const char* what = RomIdName(number)) {
                    visit(pos,
                          layer < 0 ? std::string(what) : Format("layer %d %s", layer + 1, what));
                }
                pos += 2;
            }
            return true;
        };
        const auto wide = PresetWideDumpSections(counts);
        for (std::size_t s = 0; s < wide.size(); ++s) {
            if (!section(counts[s], wide[s], -1)) {
                return;
            }
        }
        const auto layered = LayerDumpSections(counts);
        for (int layer = 0; layer < counts[PresetDumpCountAt::kLayerCount]; ++layer) {
            for (std::size_t s = 0; s < layered.size(); ++s) {
                // The count of layered section s stands at kLayerGeneral + s in the header's
                // counts.
                if (!section(counts[PresetDumpCountAt::kLayerGeneral + s], layered[s], layer)) {
                    return;
                }
            }
        }
    }

    // The five parameters that hold a ROM id, named for the change log; nullptr for every other
    // number, which ForEachRomId then skips.
    static const char* RomIdName(std::int32_t number) {
        switch (number) {
            case PRESET_RIFF_ROM_ID:
                return "riff";
            case PRESET_ARP_PATTERN_ROM_ID:
                return "arp pattern";
            case LINK_1_PRESET_ROM_ID:
                return "link 1";
            case LINK_2_PRESET_ROM_ID:
                return "link 2";
            case LAYER_INST_ROM_ID:
                return "instrument";
            default:
                return nullptr;
        }
    }

    bool Setup(const SysExFileMessage& message) {
        const auto bytes = input_.subspan(message.offset, message.length);
        const SetupDumpCheck check = CheckSetupDump(bytes);
        // The check also gives the layout that places the sections below.
        if (check.fault != SetupDumpFault::kNone) {
            result_ = Refuse(Format("the setup dump at byte %u is damaged: %s", message.offset,
                                    std::string(SetupDumpFaultText(check.fault))));
            return false;
        }
        const SetupDumpLayout& layout = check.layout;
        const std::string object =
            Format("setup \"%s\"", Text(bytes.subspan(kSetupNameAt, kSetupNameLength)));
        result_.objects.push_back(object);
        auto place = [&](SetupDumpLayout::Section section, std::size_t offset,
                         const std::string& where) {
            // Both bytes must lie in the section. In a 36-byte section offset 34 fits (35 < 36)
            // and offset 35 would not; such an id is left unchanged without a refusal.
            if (offset + 1 < layout.SectionBytes(section)) {
                const std::size_t at = message.offset + layout.starts[section] + offset;
                Change(at, at + 1, object + ", " + where);
            }
        };
        place(SetupDumpLayout::kGeneral, kBeatsRiffRomAt, "beats riff");
        place(SetupDumpLayout::kArp, kArpPatternRomAt, "master arp pattern");
        // 64-bit, as the product is. With 20 values a channel takes 40 bytes, and channel 3's
        // preset ROM lies at channelsStart + 80 + 16.
        const std::uint64_t block = 2ull * layout.channelValues;
        // When a channel's block is too short to hold the id, no channel is changed.
        if (kChannelPresetRomAt + 1 < block) {
            for (std::uint32_t channel = 0; channel < layout.channels; ++channel) {
                const std::size_t at =
                    message.offset + layout.channelsStart + channel * block + kChannelPresetRomAt;
                Change(at, at + 1, Format("%s, channel %u preset", object, channel + 1));
            }
        }
        return true;
    }

    bool Arp(const SysExFileMessage& message) {
        const auto bytes = input_.subspan(message.offset, message.length);
        // The shape's two 14-bit counts, when the message holds them before its closing byte.
        if (bytes.size() < kArpStepsAt + 1) {
            result_ = Refuse(Format("the arp dump at byte %u is too short", message.offset));
            return false;
        }
        // Seven bits of each byte, low byte first: bytes 4 and 1 give 4 + 128 = 132.
        const std::uint64_t width = static_cast<std::uint64_t>(
            (bytes[kArpShapeAt] & 0x7F) + 128 * (bytes[kArpShapeAt + 1] & 0x7F));
        const std::uint64_t count = static_cast<std::uint64_t>(
            (bytes[kArpShapeAt + 2] & 0x7F) + 128 * (bytes[kArpShapeAt + 3] & 0x7F));
        // 64-bit, so even 16383 × 16383 steps cannot overflow. With width 4 and count 16 the id
        // lies at 26 + 128 = 154 and 155. The message then needs at least 157 bytes, so that
        // neither byte is the closing one.
        const std::uint64_t trailer = kArpStepsAt + 2 * width * count;
        if (trailer + 2 > bytes.size() - 1) {
            result_ =
                Refuse(Format("the arp dump at byte %u ends before its ROM id", message.offset));
            return false;
        }
        const std::string object =
            Format("arp \"%s\"", Text(bytes.subspan(kArpNameAt, kArpNameLength)));
        result_.objects.push_back(object);
        // Only the arp's own ROM id is changed; its steps are not looked at.
        const std::size_t at = message.offset + static_cast<std::size_t>(trailer);
        Change(at, at + 1, object + ", the ROM it belongs to");
        return true;
    }

    // The file as it came, read throughout; the changes go into result_.bytes.
    std::span<const std::uint8_t> input_;
    // Held by reference: the map must outlive the remapper, as it does in RemapSysExMessages.
    const RomMap& map_;
    FileRemap result_;
};

}  // namespace

// A file with no dump of these kinds comes back ok and unchanged.
FileRemap RemapSysExMessages(std::span<const std::uint8_t> bytes, const RomMap& map) {
    return SysExRemapper(bytes, map).Run();
}

FileRemap RemapSysExFile(std::span<const std::uint8_t> bytes, const RomMap& map) {
    FileRemap remap = RemapSysExMessages(bytes, map);
    // Adds one rule: a file in which no preset, setup or arp was found is refused, even when
    // nothing else was wrong.
    if (remap.ok && remap.objects.empty()) {
        FileRemap refused;
        refused.problem = "the file holds no preset, setup or arp dump";
        return refused;
    }
    return remap;
}

}  // namespace tonarch
