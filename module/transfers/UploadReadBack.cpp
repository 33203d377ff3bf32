// The comparisons that confirm an upload by reading the object back.
#include "module/transfers/UploadReadBack.h"

#include <algorithm>
#include <array>
#include <optional>

#include "module/setup/SetupDumpLayout.h"
#include "module/transfers/PresetDumpLayout.h"
#include "protocol/PresetDumpCodec.h"

namespace tonarch {
namespace {

// Byte 3 of a setup dump holds the module's device id, one of the three bytes SameSetupDump skips.
constexpr std::size_t kModuleDeviceIdAt = 3;
// The header's ten counts: 0 to 3 size the preset-wide sections, 4 is the layer count, and 5 to 9
// size each layer's sections.
constexpr std::size_t kPresetWideSections = 4;
constexpr std::size_t kLayerSections = 5;
constexpr std::size_t kLayerCountAt = 4;
constexpr std::size_t kFirstLayerCountAt = 5;

// A whole preset's data, cut where its header's counts say: the name, then each section's values
// (two bytes each), preset-wide and per layer.
struct PresetValues {
    std::span<const std::uint8_t> name;
    std::array<std::span<const std::uint8_t>, kPresetWideSections> wide;
    std::vector<std::array<std::span<const std::uint8_t>, kLayerSections>> layers;
};

std::optional<PresetValues> Cut(const PresetDumpCounts& counts,
                                std::span<const std::uint8_t> data) {
    std::size_t at = 0;
    // take hands out the next bytes and advances at; it fails rather than read past the end, so
    // data shorter than its counts announce gives no cut at all.
    const auto take = [&](std::size_t bytes) -> std::optional<std::span<const std::uint8_t>> {
        if (at + bytes > data.size()) {
            return std::nullopt;
        }
        const auto part = data.subspan(at, bytes);
        at += bytes;
        return part;
    };
    // Two bytes per value, and a negative count counts as zero: a count of 56 takes 112 bytes,
    // while -3 takes 0.
    const auto values = [](int count) { return 2 * static_cast<std::size_t>(std::max(count, 0)); };
    PresetValues cut;
    const auto name = take(kPresetDumpNameLength);
    if (!name) {
        return std::nullopt;
    }
    cut.name = *name;
    for (std::size_t s = 0; s < kPresetWideSections; ++s) {
        const auto part = take(values(counts[s]));
        if (!part) {
            return std::nullopt;
        }
        cut.wide[s] = *part;
    }
    // A layer count of zero or below leaves layers empty and consumes no more data.
    for (int layer = 0; layer < counts[kLayerCountAt]; ++layer) {
        auto& sections = cut.layers.emplace_back();
        for (std::size_t s = 0; s < kLayerSections; ++s) {
            const auto part = take(values(counts[kFirstLayerCountAt + s]));
            if (!part) {
                return std::nullopt;
            }
            sections[s] = *part;
        }
    }
    return cut;
}

// The values both carry are the same.
bool SameOverlap(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    // Only the common prefix is compared: a section of 56 values against one of 52 compares the
    // first 104 bytes, and an empty side always matches.
    const std::size_t n = std::min(a.size(), b.size());
    return std::equal(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(n), b.begin());
}

// Both names are kPresetDumpNameLength long after Cut; they are compared on their low seven bits,
// so a byte sent with its top bit set still matches.
bool SameName(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](std::uint8_t x, std::uint8_t y) { return (x & 0x7F) == (y & 0x7F); });
}

// A dump's header and the data its blocks carry, in order.
std::optional<PresetDumpHeader> Gather(const std::vector<std::span<const std::uint8_t>>& messages,
                                       std::vector<std::uint8_t>& data) {
    if (messages.empty()) {
        return std::nullopt;
    }
    const auto header = ParsePresetDumpHeader(messages.front());
    if (!header) {
        return std::nullopt;
    }
    // Each later message must be a data block, and their data is appended in message order; a
    // single message of any other kind fails the whole gather.
    for (std::size_t i = 1; i < messages.size(); ++i) {
        const auto block = ParsePresetDataBlock(messages[i]);
        if (!block) {
            return std::nullopt;
        }
        data.insert(data.end(), block->data.begin(), block->data.end());
    }
    return header;
}

}  // namespace

bool SameSetupDump(std::span<const std::uint8_t> sent, std::span<const std::uint8_t> back) {
    const auto sentIdAt = SetupDumpDeviceIdOffset(sent);
    // Both dumps must be the same length with the MIDI device id at the same offset; a sent dump
    // in which no offset is found fails.
    if (!sentIdAt || sent.size() != back.size() || SetupDumpDeviceIdOffset(back) != sentIdAt) {
        return false;
    }
    for (std::size_t i = 0; i < sent.size(); ++i) {
        // Three bytes are skipped: byte 3, and the two starting at the found offset, for example
        // 40 and 41 when the offset is 40.
        const bool deviceId = i == kModuleDeviceIdAt || i == *sentIdAt || i == *sentIdAt + 1;
        if (!deviceId && sent[i] != back[i]) {
            return false;
        }
    }
    return true;
}

bool SameAfterDeviceId(std::span<const std::uint8_t> sent, std::span<const std::uint8_t> back,
                       std::size_t deviceIdAt) {
    // Only the one byte at deviceIdAt is skipped, and it must lie inside the message: an id at 5
    // in a 4-byte message fails.
    return sent.size() == back.size() && sent.size() > deviceIdAt &&
           std::equal(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(deviceIdAt),
                      back.begin()) &&
           std::equal(sent.begin() + static_cast<std::ptrdiff_t>(deviceIdAt + 1), sent.end(),
                      back.begin() + static_cast<std::ptrdiff_t>(deviceIdAt + 1));
}

bool SamePresetValues(const std::vector<std::vector<std::uint8_t>>& sent, const DumpList& back) {
    // Sent messages are viewed in place as spans; a null block among those read back fails the
    // comparison.
    std::vector<std::span<const std::uint8_t>> sentMessages(sent.begin(), sent.end());
    std::vector<std::span<const std::uint8_t>> backMessages;
    for (const auto& block : back) {
        if (!block) {
            return false;
        }
        backMessages.push_back(block->Bytes());
    }
    std::vector<std::uint8_t> sentData;
    std::vector<std::uint8_t> backData;
    const auto sentHeader = Gather(sentMessages, sentData);
    const auto backHeader = Gather(backMessages, backData);
    if (!sentHeader || !backHeader) {
        return false;
    }
    // Each side is cut by its own header's counts, so dumps of different layouts still line up
    // section by section.
    const auto a = Cut(sentHeader->counts, sentData);
    const auto b = Cut(backHeader->counts, backData);
    if (!a || !b || !SameName(a->name, b->name)) {
        return false;
    }
    for (std::size_t s = 0; s < kPresetWideSections; ++s) {
        if (!SameOverlap(a->wide[s], b->wide[s])) {
            return false;
        }
    }
    // Only the layers both dumps carry are compared: 4 sent against 2 read back compares 2.
    const std::size_t layers = std::min(a->layers.size(), b->layers.size());
    for (std::size_t layer = 0; layer < layers; ++layer) {
        for (std::size_t s = 0; s < kLayerSections; ++s) {
            if (!SameOverlap(a->layers[layer][s], b->layers[layer][s])) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace tonarch
