// Fuzz driver for the walk over a SysEx file and the preset dump decoders: whatever the input,
// nothing crashes or reads outside it, and what the walk reports holds:
// - every message lies inside the file, starts with 0xF0, ends with its first 0xF7 and holds no
//   other 0xF0, and the messages come in file order without overlapping;
// - every damage offset lies inside the file (the end of the file for a file cut short);
// - each message decodes as a header or a data block without reading past its end, and a header
//   that decodes builds again into a header with the same counts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "fuzz/FuzzChecks.h"
#include "protocol/PresetDumpCodec.h"
#include "protocol/SysExFileWalk.h"

namespace {

using tonarch::fuzz::Check;

void CheckMessage(std::span<const std::uint8_t> message) {
    if (const auto header = tonarch::ParsePresetDumpHeader(message)) {
        Check(message.size() == tonarch::PresetDumpField::kHeaderLength);
        const bool handshaken = header->subCode == 0x01;
        std::vector<std::uint8_t> data(header->dataLength % 2048, 0);
        const auto rebuilt = tonarch::BuildWholePresetDump(message[3], handshaken, *header, data);
        Check(tonarch::ParsePresetDumpHeader(rebuilt.front())->counts == header->counts);
    }
    if (const auto block = tonarch::ParsePresetDataBlock(message)) {
        Check(!block->data.empty());
        Check(block->data.data() >= message.data() &&
              block->data.data() + block->data.size() + 2 == message.data() + message.size());
        Check(!block->checksumOk || block->checksum == tonarch::kUncheckedChecksum ||
              block->checksum == tonarch::BlockChecksum(block->data));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const auto layout = tonarch::WalkSysExFile(bytes);
    std::size_t after = 0;
    for (const auto& message : layout.messages) {
        Check(message.offset >= after && message.length >= 2 &&
              message.offset + message.length <= size);
        const auto span = bytes.subspan(message.offset, message.length);
        Check(span.front() == 0xF0 && span.back() == 0xF7);
        for (std::size_t i = 1; i + 1 < span.size(); ++i) {
            Check(span[i] != 0xF0 && span[i] != 0xF7);
        }
        after = message.offset + message.length;
        CheckMessage(span);
    }
    for (const auto& damage : layout.damage) {
        Check(damage.offset < size ||
              (damage.offset == size && damage.kind == tonarch::SysExDamage::kIncomplete));
    }
    return 0;
}
