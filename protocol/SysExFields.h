#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tonarch {

// Read access to the fields of one complete SysEx message. Positions count from 0 at 0xF0; a
// field is readable only when it lies wholly before the closing 0xF7, and reads outside that
// give 0, so no decoder can look past the bytes it was given.
class SysExFields {
public:
    // message: from 0xF0 to its first 0xF7 (see CompleteSysEx).
    explicit SysExFields(std::span<const std::uint8_t> message) : message_(message) {}

    // Index of the closing 0xF7: the number of bytes before it.
    std::size_t DataEnd() const { return message_.empty() ? 0 : message_.size() - 1; }
    bool Has(std::size_t pos, std::size_t count) const {
        return pos <= DataEnd() && count <= DataEnd() - pos;
    }
    // Numbers ignore the high bit of their bytes, as a module never sets it inside a message.
    std::uint8_t Byte(std::size_t pos) const;
    int Value14(std::size_t pos) const;
    // Up to maxCount bytes from pos, as far as they arrived, converted from Windows-1252.
    std::string Text(std::size_t pos, std::size_t maxCount) const;
    // The bytes from pos up to the closing 0xF7.
    std::span<const std::uint8_t> Rest(std::size_t pos) const;

private:
    std::span<const std::uint8_t> message_;
};

// A complete module message F0 18 0F dd 55 command ... F7 of at least minLength bytes.
std::optional<SysExFields> OpenModuleMessage(std::span<const std::uint8_t> bytes,
                                             std::uint8_t command, std::size_t minLength);

// A complete universal message F0 kind dd subId1 subId2 ... F7 of at least minLength bytes.
std::optional<SysExFields> OpenUniversalMessage(std::span<const std::uint8_t> bytes,
                                                std::uint8_t kind, std::uint8_t subId1,
                                                std::uint8_t subId2, std::size_t minLength);

std::string WithoutTrailingSpaces(std::string text);

}  // namespace tonarch
