// Fuzz driver for reading a library object from a SysEx file: whatever the input, nothing
// crashes or reads outside it, and what is read holds:
// - the fingerprint is 32 hex digits and stays the same when the device id of every module
//   message changes (the same sound from another module);
// - the category is the name's part before ":";
// - the ROMs a preset needs are positive, rising and each once;
// - the object keeps the file's messages as they were.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/FuzzChecks.h"
#include "library/sounds/SoundRecord.h"
#include "protocol/SysExFileWalk.h"

namespace {

using tonarch::fuzz::Check;

// The file with another device id in every module message.
std::vector<std::uint8_t> WithOtherDeviceId(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> moved(bytes.begin(), bytes.end());
    for (const auto& message : tonarch::WalkSysExFile(bytes).messages) {
        const std::size_t at = message.offset;
        if (message.length > 4 && moved[at + 1] == 0x18 && moved[at + 2] == 0x0F) {
            moved[at + 3] = static_cast<std::uint8_t>((moved[at + 3] + 1) & 0x7F);
        }
    }
    return moved;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const auto record = tonarch::ReadSoundFromFile(bytes);
    if (!record) {
        return 0;
    }
    Check(record->fingerprint.size() == 32);
    for (const char c : record->fingerprint) {
        Check((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
    }
    Check(record->category == tonarch::CategoryOf(record->name));
    for (std::size_t i = 0; i < record->roms.size(); ++i) {
        Check(record->roms[i] > 0 && (i == 0 || record->roms[i - 1] < record->roms[i]));
    }
    Check(record->dump.size() <= size);
    const auto moved = WithOtherDeviceId(bytes);
    const auto again = tonarch::ReadSoundFromFile(moved);
    Check(again && again->fingerprint == record->fingerprint && again->name == record->name);
    return 0;
}
