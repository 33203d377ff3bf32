/*
 * Keeps a 128-bit FNV-1a state in two 64-bit halves. The constructor starts from the offset basis
 * and adds the kind. Add and AddNumber feed bytes through Mix, and Hex prints the state, high half
 * first.
 */
#include "library/sounds/SoundFingerprint.h"

#include <initializer_list>

namespace tonarch {
namespace {

// The 128-bit FNV offset basis and prime (2^88 + 0x13B), held as two 64-bit halves.
constexpr std::uint64_t kBasisHigh = 0x6c62272e07bb0142ULL;
constexpr std::uint64_t kBasisLow = 0x62b821756295c58dULL;
constexpr std::uint64_t kPrimeLow = 0x13BULL;
constexpr int kPrimeHighShift = 24;  // the prime's 2^88 is 2^24 in the high half

}  // namespace

SoundFingerprint::SoundFingerprint(std::string_view kind) : high_(kBasisHigh), low_(kBasisLow) {
    Add({reinterpret_cast<const std::uint8_t*>(kind.data()), kind.size()});
}

void SoundFingerprint::Mix(std::uint8_t byte) {
    // FNV-1a order: the byte goes in before the multiply.
    low_ ^= byte;
    // (high, low) * (2^88 + 0x13B) modulo 2^128.
    const std::uint64_t lowLow = low_ & 0xFFFFFFFFULL;
    const std::uint64_t lowHigh = low_ >> 32;
    // The low half is split into 32-bit halves so each product by 0x13B fits in 64 bits; carry is
    // what the low half's product spills into the high half.
    const std::uint64_t productLow = lowLow * kPrimeLow;
    const std::uint64_t productMid = lowHigh * kPrimeLow + (productLow >> 32);
    const std::uint64_t newLow = (productMid << 32) | (productLow & 0xFFFFFFFFULL);
    const std::uint64_t carry = productMid >> 32;
    // low_ still holds the old low half here. Its 2^88 share moves it 24 bits up into the high
    // half, where bits past 64 fall away modulo 2^128.
    high_ = high_ * kPrimeLow + carry + (low_ << kPrimeHighShift);
    low_ = newLow;
}

void SoundFingerprint::Add(std::span<const std::uint8_t> part) {
    AddNumber(static_cast<std::int64_t>(part.size()));
    for (const std::uint8_t byte : part) {
        Mix(byte);
    }
}

void SoundFingerprint::AddNumber(std::int64_t number) {
    auto bits = static_cast<std::uint64_t>(number);
    // Eight bytes, lowest first; a negative number goes in as its two's complement.
    for (int i = 0; i < 8; ++i) {
        Mix(static_cast<std::uint8_t>(bits & 0xFF));
        bits >>= 8;
    }
}

std::string SoundFingerprint::Hex() const {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const std::uint64_t half : {high_, low_}) {
        for (int shift = 60; shift >= 0; shift -= 4) {
            hex.push_back(kDigits[(half >> shift) & 0xF]);
        }
    }
    return hex;
}

}  // namespace tonarch
