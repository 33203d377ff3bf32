#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tonarch {

// Builds a fingerprint from the parts of a dump that make up the sound: a 128-bit FNV-1a hash,
// written as 32 hex digits. Each part is added with its length, so that no two different lists
// of parts give the same stream of bytes.
class SoundFingerprint {
public:
    explicit SoundFingerprint(std::string_view kind);
    void Add(std::span<const std::uint8_t> part);
    void AddNumber(std::int64_t number);
    std::string Hex() const;

private:
    void Mix(std::uint8_t byte);

    std::uint64_t high_;
    std::uint64_t low_;
};

}  // namespace tonarch
