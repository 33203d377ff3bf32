/*
 * Puts a preset dump's header and data blocks together and reads its name and parameter values.
 * JoinWholePresetDump gives the data. ReadPresetValues walks it two bytes a value through the
 * name, the preset-wide sections, then each layer's sections, stopping quietly where the data
 * ends. ReadPresetValuesFromBytes does both for the messages of a file.
 */
#include "library/sounds/PresetDumpValues.h"

#include <algorithm>

#include "module/transfers/PresetDumpLayout.h"
#include "protocol/SysExFields.h"
#include "protocol/SysExFileWalk.h"
#include "protocol/SysExValue.h"

namespace tonarch {
namespace {

// Reads count values of a section from data at pos while the data lasts, keeping those the
// section's numbers name (a count larger than the section carries values no parameter has);
// false when the data ran out.
bool ReadSection(std::span<const std::uint8_t> data, std::size_t& pos, int count,
                 const std::vector<std::int32_t>& numbers, int layer,
                 std::vector<DumpValue>& values) {
    // A negative count reads nothing.
    for (std::size_t i = 0; i < static_cast<std::size_t>(std::max(count, 0)); ++i) {
        // pos never passes the data's size, so this difference cannot wrap.
        if (data.size() - pos < 2) {
            return false;
        }
        // A value with no number, or with a placeholder, is skipped but still takes its two bytes,
        // so the later values stay in place.
        if (i < numbers.size() && numbers[i] != kPresetDumpPlaceHolder) {
            values.push_back({numbers[i], layer, DecodeValue14(data[pos], data[pos + 1])});
        }
        pos += 2;
    }
    return true;
}

}  // namespace

std::optional<WholePresetDump> JoinWholePresetDump(const DumpMessages& messages) {
    if (messages.empty()) {
        return std::nullopt;
    }
    const auto header = ParsePresetDumpHeader(messages.front());
    if (!header) {
        return std::nullopt;
    }
    WholePresetDump dump{*header, {}};
    for (std::size_t i = 1; i < messages.size(); ++i) {
        const auto block = ParsePresetDataBlock(messages[i]);
        if (!block || !block->checksumOk) {
            return std::nullopt;
        }
        dump.data.insert(dump.data.end(), block->data.begin(), block->data.end());
    }
    // A header announcing 200 bytes over blocks holding 180 gives nothing rather than a partial
    // dump.
    if (dump.data.size() < header->dataLength) {
        return std::nullopt;
    }
    // Drops the bytes past the announced length.
    dump.data.resize(header->dataLength);
    return dump;
}

PresetValues ReadPresetValues(const WholePresetDump& dump) {
    PresetValues read;
    const std::span<const std::uint8_t> data(dump.data);
    // Data shorter than the name gives what name it has, and the sections then read nothing.
    const std::size_t nameLength = std::min(kPresetDumpNameLength, data.size());
    std::string name;
    for (std::size_t i = 0; i < nameLength; ++i) {
        name.push_back(static_cast<char>(data[i] & 0x7F));
    }
    read.name = WithoutTrailingSpaces(name);
    std::size_t pos = nameLength;
    const PresetDumpCounts& counts = dump.header.counts;
    const auto wideSections = PresetWideDumpSections(counts);
    for (std::size_t s = 0; s < wideSections.size(); ++s) {
        if (!ReadSection(data, pos, counts[s], wideSections[s], -1, read.values)) {
            return read;
        }
    }
    const auto layerSections = LayerDumpSections(counts);
    // The count of layers is as large as 14 bits allow; the data's end stops the loop first.
    for (int layer = 0; layer < counts[PresetDumpCountAt::kLayerCount]; ++layer) {
        for (std::size_t s = 0; s < layerSections.size(); ++s) {
            if (!ReadSection(data, pos, counts[PresetDumpCountAt::kLayerGeneral + s],
                             layerSections[s], layer, read.values)) {
                return read;
            }
        }
    }
    return read;
}

std::optional<PresetValues> ReadPresetValuesFromBytes(std::span<const std::uint8_t> bytes) {
    const SysExFileLayout layout = WalkSysExFile(bytes);
    DumpMessages messages;
    for (const SysExFileMessage& message : layout.messages) {
        messages.push_back(bytes.subspan(message.offset, message.length));
    }
    const auto dump = JoinWholePresetDump(messages);
    // Every message of the file must belong to the one preset: any other message fails the join as
    // no data block.
    if (!layout.damage.empty() || !dump) {
        return std::nullopt;
    }
    return ReadPresetValues(*dump);
}

}  // namespace tonarch
